// Platform-layer addition: what a display presenter needs from the window
// core, with nothing of any display system in it. The presenter learns which
// top-level windows a thread has and takes their composed pictures on that
// thread while it is idle (so it never reads a surface being drawn), and it
// hands user input to a window's own thread, where the core turns it into
// the window messages a user's input makes. Nothing here calls a window
// procedure on the presenter's thread.
#pragma once

#include <win/base_types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace winplat {

// A top-level window as a display shows it.
struct TopLevelWindow {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  RECT rect{};  // screen coordinates, the whole window
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string title;  // UTF-8
  bool visible = false;
  bool enabled = true;
  bool active = false;        // its thread's active window
  bool owner_enabled = true;  // false while a modal dialog (this one) holds its owner
  // Kept above every window that is not: WS_EX_TOPMOST, or owned by such a
  // window (as a box over the window is).
  bool topmost = false;
  std::uint64_t z = 0;  // the stacking among top-level windows: higher is above
  // How far the window's own border and caption reach in from each side
  // (left, top, right, bottom; all 0 without a caption): what a window
  // manager's decorations stand in for.
  RECT own_frame{};
};

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  // On a thread about to wait for messages after its windows may have
  // changed (a window procedure ran, or a window was drawn). Runs outside
  // every lock of the layer, on the thread that owns the windows.
  virtual void OnThreadIdle(DWORD thread_id) = 0;
  // The size in pixels of the screen the windows are shown on; any thread.
  virtual SIZE ScreenSize() const = 0;
};

// One sink at a time (the presenter); null removes it. While there is none the
// screen is taken to be 1920 by 1080 pixels (GetSystemMetrics).
void SetDisplaySink(std::shared_ptr<DisplaySink> sink);

// The top-level windows of a thread, hidden ones included, bottom first
// (topmost ones above the others).
std::vector<TopLevelWindow> TopLevelWindowsOfThread(DWORD thread_id);

// A popup of the program that holds the mouse now (a dropped list), or
// null. A display holds the pointer for it meanwhile, as for a menu loop, so
// that a press outside all the program's windows reaches it
// (DisplayInput::Kind::CancelModes) and closes it.
HWND PopupHoldingPointer();

// Input for a top-level window, queued in order with its thread's other
// messages and turned into window messages there when its turn comes.
struct DisplayInput {
  enum class Kind {
    Pointer,   // message: WM_MOUSEMOVE, WM_LBUTTONDOWN/UP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN/UP; x, y in the
               // window
    Wheel,     // delta: 120 a notch away from the user; x, y in the window
    Key,       // message: WM_KEYDOWN/UP or WM_SYSKEYDOWN/UP; vkey; text_follows: a Text input carries its
               // characters
    Text,      // text: one character in UTF-8 (WM_CHAR per byte), to the focus
    Activate,  // the display gave the window the keyboard
    Resize,    // the display sized the window: width, height
    Move,      // the display moved the window (the user, a window manager): x, y of its corner on the screen
    Leave,     // the pointer left the window
    CancelModes,  // the user turned from the program: a press outside all its windows while a menu loop
                  // held the pointer, or the keyboard went to another program. Open menus close, and so
                  // does a dropped list of the window's focus.
  };
  Kind kind = Kind::Pointer;
  UINT message = 0;
  int x = 0;
  int y = 0;
  int delta = 0;
  int vkey = 0;
  bool text_follows = false;
  std::string text;
  int width = 0;
  int height = 0;
};
// False when the window is gone (or the text is longer than one character).
bool PostDisplayInput(HWND top, const DisplayInput& input);

}  // namespace winplat
