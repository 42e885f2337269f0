/*
 * Holds the process-wide tables behind the window calls: classes keyed by lower-cased name, and
 * windows keyed by handle. One mutex, reached through UserLock, orders access to both. Functions
 * whose names end in Locked expect the caller to hold it already, while the others take it
 * themselves, so they must not be called with it held. Class calls copy an entry out under the
 * lock and use the copy afterwards.
 */
#include "user_state.h"

#include <win/gdi.h>

#include <win/mdi.h>

#include <win/errors.h>
#include <win/handle_registry.h>

#include <algorithm>
#include <cctype>
#include "../core/copy_out.h"

namespace winplat::user {
namespace {

struct Tables {
  std::mutex mutex;
  std::map<std::string, WindowClass> classes;  // key: lower-case name
};

using WindowHandles = HandleTable<HandleKind::window, HWND, Window>;

Tables& T() {
  static Tables* tables = new Tables;  // outlives static destructors
  return *tables;
}

// "ListBox" and "LISTBOX" both give "listbox", so lookups ignore case. Null gives the empty key,
// which RegisterClassA refuses to add. The cast to unsigned char is needed because tolower is
// undefined for most negative values.
std::string ClassKey(LPCSTR name) {
  std::string key = name ? name : "";
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

std::mutex& UserLock() {
  return T().mutex;
}

std::vector<Window*> WindowsLocked() {
  return WindowHandles::Objects();
}

// The shared pointer from Find ends with this statement, so the raw pointer does not keep the
// window alive. Use it only while the lock is held, and look the handle up again after any unlock.
Window* FindWindowLocked(HWND hwnd) {
  return WindowHandles::Find(hwnd).get();
}

Window* LookupLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// A null handle means the calling thread's own queue.
std::shared_ptr<ThreadQueue> QueueForWindow(HWND hwnd) {
  if (!hwnd) return CurrentQueue();
  auto queue = WindowQueue(hwnd);
  if (!queue) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return queue;
}

// The shared pointer lets the caller go on using the queue after the lock is released.
std::shared_ptr<ThreadQueue> WindowQueue(HWND hwnd) {
  std::lock_guard lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w ? w->queue : nullptr;
}

HWND AddWindowLocked(std::shared_ptr<Window> window) {
  return WindowHandles::Add(std::move(window), HandleLife::removable,
                            [](Window& w, HWND handle) { w.handle = handle; });
}

// Hands ownership to the caller, who can still finish work on the object once its handle no longer
// resolves.
std::shared_ptr<Window> RemoveWindowLocked(HWND hwnd) {
  return WindowHandles::Remove(hwnd);
}

// Leaves *out untouched when the class is unknown.
bool FindClassLocked(LPCSTR name, WindowClass* out) {
  auto& classes = T().classes;
  auto it = classes.find(ClassKey(name));
  if (it == classes.end()) return false;
  *out = it->second;
  return true;
}

void RegisterBuiltInClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct BuiltIn {
      const char* name;
      WNDPROC proc;
      int background;  // a system colour, or -1
    };
    const BuiltIn built_in[] = {
        {WC_DIALOG, DefDlgProcA, COLOR_BTNFACE},
        {kBoxTextClass, BoxTextProc, COLOR_BTNFACE},
        {kBoxButtonClass, BoxButtonProc, -1},
        {kMdiClientClassName, MdiClientProc, COLOR_APPWORKSPACE},
    };
    // Fetched before locking, so ControlClasses runs without the mutex held.
    const std::vector<ControlClass> controls = ControlClasses();
    std::lock_guard lock(UserLock());
    for (const BuiltIn& b : built_in) {
      WindowClass cls;
      cls.name = b.name;
      cls.proc = b.proc;
      // A system colour's index plus one stands for its brush.
      if (b.background >= 0)
        cls.background = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(b.background + 1));
      // emplace keeps an entry that is already there, so the first class under a key wins.
      T().classes.emplace(ClassKey(b.name), std::move(cls));
    }
    for (const ControlClass& c : controls) {
      WindowClass cls;
      cls.name = c.name;
      cls.proc = c.proc;
      T().classes.emplace(ClassKey(c.name), std::move(cls));
    }
  });
}

}  // namespace winplat::user

using namespace winplat::user;

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Must come before the lock, which it takes itself. It also makes the built-in names count as
  // taken in the check below.
  RegisterBuiltInClasses();
  std::lock_guard lock(UserLock());
  auto& classes = T().classes;
  std::string key = ClassKey(wc->lpszClassName);
  if (classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  WindowClass cls;
  cls.name = wc->lpszClassName;
  cls.proc = wc->lpfnWndProc;
  cls.style = wc->style;
  cls.wnd_extra = wc->cbWndExtra;
  cls.instance = wc->hInstance;
  cls.background = wc->hbrBackground;
  classes.emplace(key, std::move(cls));
  // An atom: any nonzero value; it is not used to name the class here.
  return static_cast<ATOM>(0xC000 + classes.size());
}

// The instance plays no part: the name alone picks the class.
extern "C" BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE) {
  std::lock_guard lock(UserLock());
  std::string key = ClassKey(class_name);
  for (Window* window : WindowsLocked()) {
    if (ClassKey(window->class_name.c_str()) == key) {
      SetLastError(ERROR_ACCESS_DENIED);  // windows of the class still exist
      return FALSE;
    }
  }
  if (T().classes.erase(key) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  return TRUE;
}

// A null wc turns this into a plain test for existence. The name handed back is the caller's own
// pointer, so nothing points into the table.
extern "C" BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR class_name, LPWNDCLASSA wc) {
  RegisterBuiltInClasses();
  WindowClass cls;
  {
    std::lock_guard lock(UserLock());
    if (!FindClassLocked(class_name, &cls)) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return FALSE;
    }
  }
  if (wc) {
    *wc = WNDCLASSA{};
    wc->style = cls.style;
    wc->lpfnWndProc = cls.proc;
    wc->cbWndExtra = cls.wnd_extra;
    wc->hInstance = cls.instance;
    wc->hbrBackground = cls.background;
    wc->lpszClassName = class_name;
  }
  return TRUE;
}

extern "C" int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  std::string name;
  {
    std::lock_guard lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    name = w->class_name;
  }
  // Tested before the cast, which would turn a negative size into a huge one.
  if (size <= 0) return 0;
  return static_cast<int>(winplat::CopyOutCut(name, buffer, static_cast<std::size_t>(size)));
}
