// Helpers of the control tests: a parent window that records what its
// controls tell it, and controls made inside it.
#pragma once

#include "../user/test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace controltest {

// One WM_COMMAND or WM_NOTIFY (or scroll message) that reached the parent.
struct Heard {
  UINT message = 0;
  int id = 0;
  int code = 0;  // notification code (WM_NOTIFY: the header's code as int; scroll: the scroll code)
  HWND from = nullptr;
  int position = 0;  // scroll messages: the high word of wParam
  bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{msg " << h.message << " id " << h.id << " code " << h.code << " pos " << h.position << "}";
}

// A top-level window whose procedure records the notifications of its
// children. `answer_notify` may answer a WM_NOTIFY (TCN_SELCHANGING veto ...).
class Parent {
 public:
  explicit Parent(DWORD style = WS_OVERLAPPEDWINDOW) {
    hwnd_ = usertest::MakeWindow(
        [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
          switch (message) {
            case WM_COMMAND:
              heard.push_back(
                  {WM_COMMAND, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam), 0});
              if (on_command) on_command(LOWORD(wparam), HIWORD(wparam));
              return 0;
            case WM_NOTIFY: {
              auto* header = reinterpret_cast<NMHDR*>(lparam);
              heard.push_back({WM_NOTIFY, static_cast<int>(header->idFrom), static_cast<int>(header->code),
                               header->hwndFrom, 0});
              return answer_notify ? answer_notify(header) : 0;
            }
            case WM_HSCROLL:
            case WM_VSCROLL:
              heard.push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(lparam)), LOWORD(wparam),
                               reinterpret_cast<HWND>(lparam), static_cast<short>(HIWORD(wparam))});
              return 0;
            default:
              return DefWindowProcA(hwnd, message, wparam, lparam);
          }
        },
        nullptr, style, 0, "parent", RECT{0, 0, 400, 300});
  }
  ~Parent() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;

  HWND hwnd() const { return hwnd_; }

  HWND Make(const char* class_name, DWORD style, int id, const char* text = "",
            RECT rect = {10, 10, 110, 40}) {
    return CreateWindowExA(0, class_name, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }

  // The notifications heard with the given message, or all of them.
  std::vector<Heard> Take() {
    std::vector<Heard> taken;
    taken.swap(heard);
    return taken;
  }
  std::vector<int> CodesOf(UINT message) const {
    std::vector<int> codes;
    for (const Heard& h : heard) {
      if (h.message == message) codes.push_back(h.code);
    }
    return codes;
  }

  std::vector<Heard> heard;
  std::function<LRESULT(NMHDR*)> answer_notify;
  std::function<void(int id, int code)> on_command;

 private:
  HWND hwnd_ = nullptr;
};

inline std::string TextOf(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Where a test puts the parent of a control whose popup (a tip, a dropped
// list) must stay on the screen: with room all round, and so near the
// screen's bottom right corner that the popup fits neither under nor right.
struct ParentPlace {
  const char* name;
  POINT place;
  bool near_edges;
};
inline std::vector<ParentPlace> RoomAndNearTheScreensCorner() {
  return {{"room everywhere", {100, 100}, false},
          {"near the bottom right corner",
           {GetSystemMetrics(SM_CXSCREEN) - 100, GetSystemMetrics(SM_CYSCREEN) - 60},
           true}};
}

inline WPARAM W(int value) {
  return static_cast<WPARAM>(static_cast<INT_PTR>(value));
}
inline LPARAM L(const char* text) {
  return reinterpret_cast<LPARAM>(text);
}

}  // namespace controltest
