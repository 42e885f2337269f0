#include <windows.h>

#include <win/handle_registry.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using winplat::HandleKind;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK PassHook(int code, WPARAM wparam, LPARAM lparam) {
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

const char* TestClass() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "HandleRegistryTest";
    return RegisterClassA(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return "HandleRegistryTest";
}

// One kind of handle as a caller sees it: how to make one, whether a value is
// a live handle of this kind, and how to give it back.
struct Kind {
  HandleKind kind;
  const char* name;
  std::function<void*()> make;
  std::function<bool(void*)> live;
  std::function<bool(void*)> destroy;
};

std::vector<Kind> Kinds() {
  static ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', 100}};
  return {
      {HandleKind::kernel, "event",
       [] { return static_cast<void*>(CreateEventA(nullptr, TRUE, FALSE, nullptr)); },
       [](void* h) { return winplat::LookupHandle(h) != nullptr; },
       [](void* h) { return CloseHandle(h) != FALSE; }},
      {HandleKind::window, "window",
       [] {
         return static_cast<void*>(CreateWindowExA(0, TestClass(), "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                                   nullptr, nullptr, nullptr));
       },
       [](void* h) { return IsWindow(static_cast<HWND>(h)) != FALSE; },
       [](void* h) { return DestroyWindow(static_cast<HWND>(h)) != FALSE; }},
      {HandleKind::menu, "menu", [] { return static_cast<void*>(CreatePopupMenu()); },
       [](void* h) { return IsMenu(static_cast<HMENU>(h)) != FALSE; },
       [](void* h) { return DestroyMenu(static_cast<HMENU>(h)) != FALSE; }},
      {HandleKind::accelerator, "accelerator table",
       [] { return static_cast<void*>(CreateAcceleratorTableA(keys, 1)); },
       [](void* h) { return CopyAcceleratorTableA(static_cast<HACCEL>(h), nullptr, 0) == 1; },
       [](void* h) { return DestroyAcceleratorTable(static_cast<HACCEL>(h)) != FALSE; }},
      {HandleKind::hook, "hook",
       [] {
         return static_cast<void*>(
             SetWindowsHookExA(WH_CALLWNDPROC, PassHook, nullptr, GetCurrentThreadId()));
       },
       [](void* h) {
         return winplat::handle_registry::Find(HandleKind::hook, reinterpret_cast<std::uintptr_t>(h)) !=
                nullptr;
       },
       [](void* h) { return UnhookWindowsHookEx(static_cast<HHOOK>(h)) != FALSE; }},
      {HandleKind::gdi, "brush", [] { return static_cast<void*>(CreateSolidBrush(RGB(1, 2, 3))); },
       [](void* h) { return GetObjectType(h) == OBJ_BRUSH; },
       [](void* h) { return DeleteObject(h) != FALSE; }},
      {HandleKind::gdi, "memory DC", [] { return static_cast<void*>(CreateCompatibleDC(nullptr)); },
       [](void* h) { return GetObjectType(h) == OBJ_MEMDC; },
       [](void* h) { return DeleteDC(static_cast<HDC>(h)) != FALSE; }},
  };
}

// Makes `count` handles of the kinds in turn on the calling thread, keeping a
// few of each alive at a time, and checks that no live handle is taken for
// one of another kind. Returns every value it was given.
std::vector<std::uintptr_t> MakeMixed(int count) {
  const std::vector<Kind> kinds = Kinds();
  std::vector<std::deque<void*>> alive(kinds.size());
  std::vector<std::uintptr_t> values;
  values.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) % kinds.size();
    void* handle = kinds[k].make();
    if (!handle) {
      ADD_FAILURE() << "no " << kinds[k].name << " at allocation " << i;
      break;
    }
    values.push_back(reinterpret_cast<std::uintptr_t>(handle));
    alive[k].push_back(handle);
    if (i % 101 == 0) {
      for (std::size_t other = 0; other < kinds.size(); ++other) {
        if (kinds[other].kind == kinds[k].kind) continue;
        EXPECT_FALSE(kinds[other].live(handle))
            << "a " << kinds[k].name << " taken for a " << kinds[other].name;
      }
    }
    if (alive[k].size() > 8) {
      EXPECT_TRUE(kinds[k].destroy(alive[k].front())) << kinds[k].name;
      EXPECT_FALSE(kinds[k].live(alive[k].front())) << "destroyed " << kinds[k].name << " still found";
      alive[k].pop_front();
    }
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    for (void* handle : alive[k]) EXPECT_TRUE(kinds[k].destroy(handle)) << kinds[k].name;
  }
  return values;
}

TEST(HandleRegistry, KindsNeverShareAValueAcrossThreads) {
  // 100,000 handles of mixed kinds made and destroyed on four threads at once
  // (each thread owns its windows and hooks): every value is new, so no two
  // kinds ever overlap and nothing is given out twice.
  constexpr int kThreads = 4;
  constexpr int kPerThread = 25'000;
  std::vector<std::vector<std::uintptr_t>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&made, t] { made[t] = MakeMixed(kPerThread); });
  for (auto& thread : threads) thread.join();

  // A loaded icon is shared and never freed: its one value is no other's.
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  for (const Kind& kind : Kinds()) EXPECT_FALSE(kind.live(icon)) << "an icon taken for a " << kind.name;

  std::set<std::uintptr_t> seen{reinterpret_cast<std::uintptr_t>(icon)};
  for (const auto& values : made) {
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kPerThread));
    for (std::uintptr_t value : values) {
      EXPECT_TRUE(seen.insert(value).second) << std::hex << "value 0x" << value << " given out twice";
      // Never a resource number, null or INVALID_HANDLE_VALUE.
      EXPECT_GE(value, 0x10000u);
      EXPECT_NE(value, reinterpret_cast<std::uintptr_t>(INVALID_HANDLE_VALUE));
    }
  }
}

}  // namespace
