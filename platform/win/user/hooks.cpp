/*
 * Keeps a process-wide list of WH_CALLWNDPROC hooks and runs those that belong to the current
 * thread. Setting and unhooking change the list and the handle registry together under one mutex.
 * A run copies the matching hooks into a chain on its own stack, drops the mutex and calls the
 * newest hook. CallNextHookEx then steps through that copy by way of the thread-local stack of
 * running chains.
 */
#include "user_state.h"

#include <win/errors.h>
#include <win/handle_registry.h>

#include <algorithm>
#include <atomic>

namespace winplat::user {
namespace {

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
  DWORD thread_id;
};

// The hooks in the order they were set; the registry gives their handles.
struct HookTable {
  // Not held while a hook procedure runs: a procedure may set or remove hooks, which takes this
  // non-recursive mutex again.
  std::mutex mutex;
  std::vector<std::shared_ptr<Hook>> hooks;  // oldest first
};

using HookHandles = winplat::HandleTable<winplat::HandleKind::hook, HHOOK, Hook>;

HookTable& Hooks() {
  static HookTable* table = new HookTable;
  return *table;
}

// The chain being run on this thread, so CallNextHookEx knows what is next
// even when a hook removed itself.
struct ChainCall {
  std::vector<std::shared_ptr<Hook>> chain;  // newest first
  std::size_t position;
};
// Innermost run last. A hook procedure that sends a message can start a second run before the
// first has finished.
thread_local std::vector<ChainCall*> running_chains;

LRESULT CallFrom(ChainCall& call, std::size_t index, int code, WPARAM wparam, LPARAM lparam) {
  if (index >= call.chain.size()) return 0;
  // Restoring the position lets a procedure call CallNextHookEx twice and reach the same hook each
  // time: hook 0 moves it to 1, and it is 0 again on return.
  std::size_t saved = call.position;
  call.position = index;
  LRESULT result = call.chain[index]->proc(code, wparam, lparam);
  call.position = saved;
  return result;
}

}  // namespace

void RunCallWndProcHooks(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool sent_by_this_thread) {
  ChainCall call{{}, 0};
  {
    HookTable& table = Hooks();
    std::lock_guard lock(table.mutex);
    if (table.hooks.empty()) return;
    const DWORD me = GetCurrentThreadId();
    for (auto it = table.hooks.rbegin(); it != table.hooks.rend(); ++it) {
      // The copied shared_ptr keeps a hook alive for this run even if it is unhooked meanwhile.
      if ((*it)->kind == WH_CALLWNDPROC && (*it)->thread_id == me) call.chain.push_back(*it);
    }
  }
  if (call.chain.empty()) return;
  CWPSTRUCT cwp{lparam, wparam, message, hwnd};
  running_chains.push_back(&call);
  CallFrom(call, 0, HC_ACTION, sent_by_this_thread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
  running_chains.pop_back();
}

void RemoveThreadHooks(DWORD thread_id) {
  HookTable& table = Hooks();
  std::lock_guard lock(table.mutex);
  std::erase_if(table.hooks, [&](const std::shared_ptr<Hook>& h) {
    if (h->thread_id != thread_id) return false;
    HookHandles::Remove(h->handle);
    return true;
  });
}

}  // namespace winplat::user

using namespace winplat::user;

extern "C" HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
  if (kind != WH_CALLWNDPROC || !proc) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (thread_id == 0 || module) {
    // System-wide hooks would need a module to inject; none exist here.
    SetLastError(ERROR_HOOK_NEEDS_HMOD);
    return nullptr;
  }
  // The thread's queue carries the hook's end: hooks go when the thread ends.
  if (thread_id == GetCurrentThreadId()) CurrentQueue();
  if (thread_id != GetCurrentThreadId() && !FindQueue(thread_id)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HookTable& table = Hooks();
  std::lock_guard lock(table.mutex);
  auto hook = std::make_shared<Hook>(Hook{nullptr, kind, proc, thread_id});
  // The callback stores the new handle in the hook, which RemoveThreadHooks later needs to take it
  // out of the registry.
  HookHandles::Add(hook, winplat::HandleLife::removable, [](Hook& h, HHOOK handle) { h.handle = handle; });
  table.hooks.push_back(hook);
  return hook->handle;
}

extern "C" BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  HookTable& table = Hooks();
  std::lock_guard lock(table.mutex);
  std::shared_ptr<Hook> removed = HookHandles::Remove(hook);
  if (!removed) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // Compares pointers, so just the entry that owned this handle goes.
  std::erase(table.hooks, removed);
  return TRUE;
}

extern "C" LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wparam, LPARAM lparam) {
  if (running_chains.empty()) return 0;
  ChainCall& call = *running_chains.back();
  return CallFrom(call, call.position + 1, code, wparam, lparam);
}
