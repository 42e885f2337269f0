// The window core's side of a display presenter: the top-level windows it
// shows, the idle moment when it takes their pictures, and user input turned
// into window messages on the window's own thread.
#include "user_state.h"

#include <win/display.h>
#include <win/input.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

namespace winplat {
namespace user {
namespace {

// Held only to copy or replace the pointer. DisplayIdle and GetSystemMetrics call the sink through
// a copy, after this lock is released.
std::mutex sink_mutex;
// The slot is allocated once and never freed, so a thread that still asks for it while static
// objects are torn down at exit finds it intact.
std::shared_ptr<DisplaySink>& SinkSlot() {
  static auto* sink = new std::shared_ptr<DisplaySink>;
  return *sink;
}

// Returns a copy: the caller's reference keeps the sink alive through its call even when
// SetDisplaySink replaces it on another thread meanwhile.
std::shared_ptr<DisplaySink> Sink() {
  std::lock_guard lock(sink_mutex);
  return SinkSlot();
}

// The kind of an input, in the low 8 bits of the message's wParam; readers mask with 0xFF, so
// values must stay below 256. Pointer and key kinds carry a window message from bit 8 up:
// WM_LBUTTONDOWN (0x0201) as pointer input gives 0x020101.
enum : WPARAM {
  kPointer = 1,
  kWheel,
  kKey,
  kKeyText,
  kText,
  kActivate,
  kResize,
  kLeave,
  kMove,
  kCancelModes
};

// Where keys go: the thread's focus when it lies in `top`, else `top`.
HWND KeyTarget(HWND top) {
  std::lock_guard lock(UserLock());
  const Window* w = FindWindowLocked(top);
  if (!w) return nullptr;
  HWND focus = w->queue->focus;
  // One thread may own several top-level windows but has one focus, so a focus that lies in
  // another of them, or whose window is gone, does not count.
  if (focus && FindWindowLocked(focus) && RootLocked(focus) == top) return focus;
  return top;
}

// Undoes the packing in PostDisplayInput, first character in the lowest byte: 0xA9C3 gives the
// bytes C3, A9. A zero byte ends the text, so no length has to travel with it.
std::string UnpackText(LPARAM packed) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((static_cast<std::uint64_t>(packed) >> (8 * i)) & 0xFF);
    if (!c) break;
    text += c;
  }
  return text;
}

// Two numbers in one LPARAM, as display input carries a size or a place.
LPARAM PackPair(int low, int high) {
  // Going through 32-bit unsigned keeps the sign bits of a negative low number out of the high
  // half: PackPair(-1, 2) is 0x00000002FFFFFFFF.
  return static_cast<LPARAM>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                             static_cast<std::uint32_t>(low));
}

int LowOfPair(LPARAM packed) {
  return static_cast<int>(static_cast<std::uint32_t>(packed));
}

int HighOfPair(LPARAM packed) {
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 32));
}

}  // namespace

void DisplayIdle(ThreadQueue& queue) {
  // The flag is cleared before the sink is told, so a change made while the sink works sets it
  // again and is shown at the next idle moment.
  if (!queue.display_changed.exchange(false)) return;
  if (std::shared_ptr<DisplaySink> sink = Sink()) sink->OnThreadIdle(queue.thread_id);
}

bool IsCancelModesDisplayInput(const MSG& msg) {
  // The message number has to be tested along with the kind, as another message's wParam may hold
  // the same low byte.
  return msg.message == kDisplayInputMessage && (msg.wParam & 0xFF) == kCancelModes;
}

bool IsKeyboardDisplayInput(const MSG& msg) {
  const WPARAM kind = msg.wParam & 0xFF;
  // Pointer input too: a click keeps its place between the keys around it.
  return msg.message == kDisplayInputMessage &&
         (kind == kKey || kind == kKeyText || kind == kText || kind == kPointer);
}

// Gives the messages an input stands for without posting them. It expects input that
// IsKeyboardDisplayInput accepts: any kind other than pointer and text is treated as a key. For
// keys and text the list is empty when the window is gone.
std::vector<MSG> KeyboardInputMessages(const MSG& msg) {
  std::vector<MSG> messages;
  if ((msg.wParam & 0xFF) == kPointer) {
    // Coordinates travel as 16 bits each; the cast to short restores the sign, so 0xFFFB is -5 and
    // not 65531.
    messages =
        PointerMessages(msg.hwnd, static_cast<UINT>(msg.wParam >> 8), static_cast<short>(LOWORD(msg.lParam)),
                        static_cast<short>(HIWORD(msg.lParam)));
    for (MSG& m : messages) {
      // The messages take the time and place of the input they came from, not those of the moment
      // it is translated.
      m.time = msg.time;
      m.pt = msg.pt;
    }
    return messages;
  }
  // The target is looked up now, not when the input was posted, so keys follow a focus that
  // earlier input has moved.
  HWND target = KeyTarget(msg.hwnd);
  if (!target) return messages;
  const WPARAM kind = msg.wParam & 0xFF;
  if (kind == kText) {
    for (char c : UnpackText(msg.lParam)) {
      // Without the cast a byte from 0x80 up could be sign-extended where char is signed, and 0xE9
      // would no longer arrive as 0xE9.
      messages.push_back(MSG{target, WM_CHAR, static_cast<unsigned char>(c), 1, msg.time, msg.pt});
    }
    return messages;
  }
  const UINT message = static_cast<UINT>(msg.wParam >> 8);
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  // Bit 0 is a repeat count of one. A release also sets bits 30 and 31, the key having been down
  // and now going up, as Windows does in its key messages.
  LPARAM data = 1 | (up ? static_cast<LPARAM>(0xC0000000u) : 0);
  if (kind == kKeyText) data |= kKeyTextFollows;
  messages.push_back(MSG{target, message, static_cast<WPARAM>(msg.lParam), data, msg.time, msg.pt});
  return messages;
}

// The window may have changed or gone since the input was posted, so moves and sizes are compared
// with its present rectangle. For a window that is gone that rectangle stays empty, and
// SetWindowPos changes nothing.
void HandleDisplayInput(const MSG& msg) {
  HWND top = msg.hwnd;
  const WPARAM kind = msg.wParam & 0xFF;
  const UINT message = static_cast<UINT>(msg.wParam >> 8);
  const LPARAM lparam = msg.lParam;
  switch (kind) {
    case kPointer:
      PostPointer(top, message, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      break;
    case kWheel: {
      // The wheel turns what has the keyboard, as on the desktop.
      RECT r{};
      GetWindowRect(top, &r);
      // WM_MOUSEWHEEL carries screen coordinates, so the window's corner is added to the place
      // within it.
      const int x = r.left + static_cast<short>(LOWORD(lparam));
      const int y = r.top + static_cast<short>(HIWORD(lparam));
      const int delta = HighOfPair(lparam);
      if (HWND target = KeyTarget(top)) {
        // The delta is the signed high word of wParam: -120 goes in as 0xFF88. The low word, for
        // keys held down, is left at 0.
        PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                     MAKELPARAM(x, y));
      }
      break;
    }
    case kKey:
    case kKeyText:
    case kText:
      // Taken from the queue by a filter that let the input itself through.
      for (const MSG& real : KeyboardInputMessages(msg))
        PostMessageA(real.hwnd, real.message, real.wParam, real.lParam);
      break;
    case kActivate:
      // A window that takes no input (one with a modal dialog over it) stays
      // as it is; the dialog keeps the keyboard.
      if (IsWindowVisible(top) && IsWindowEnabled(top) && GetActiveWindow() != top) SetActiveWindow(top);
      break;
    case kResize: {
      const int width = LowOfPair(lparam), height = HighOfPair(lparam);
      RECT r{};
      GetWindowRect(top, &r);
      // A size the window has already is dropped, so a display that reports back a size set from
      // this side does not start another round of messages.
      if (width > 0 && height > 0 && (width != r.right - r.left || height != r.bottom - r.top)) {
        SetWindowPos(top, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case kLeave:
      PostPointerLeft(top);
      break;
    case kCancelModes:
      // Outside a menu loop (which takes this itself): what the keyboard is
      // in gives up its mode, as a dropped list does.
      if (HWND target = KeyTarget(top)) SendMessageA(target, WM_CANCELMODE, 0, 0);
      break;
    case kMove: {
      // Where the display has the window already: the layer only follows.
      const int x = LowOfPair(lparam), y = HighOfPair(lparam);
      RECT r{};
      GetWindowRect(top, &r);
      if (x != r.left || y != r.top) {
        SetWindowPos(top, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace user

void SetDisplaySink(std::shared_ptr<DisplaySink> sink) {
  {
    std::lock_guard lock(user::sink_mutex);
    user::SinkSlot() = std::move(sink);
  }
  // Every thread shows its windows to the new sink when it next waits.
  for (const auto& queue : user::AllQueues()) {
    // Set only after the slot holds the new sink: a thread that cleared its flag earlier would
    // have shown its windows to the old one.
    queue->display_changed.store(true);
    // A thread already waiting would not look at the flag until something else arrived.
    queue->Wake();
  }
}

// Takes a snapshot under the lock, so the caller can go through the windows without holding it.
// The result runs from back to front.
std::vector<TopLevelWindow> TopLevelWindowsOfThread(DWORD thread_id) {
  using namespace user;
  std::vector<TopLevelWindow> windows;
  {
    std::lock_guard lock(UserLock());
    for (Window* w : WindowsLocked()) {
      if ((w->style & WS_CHILD) || w->thread_id != thread_id || w->destroying) continue;
      TopLevelWindow t;
      t.hwnd = w->handle;
      t.owner = w->owner;
      t.rect = w->rect;
      t.style = w->style;
      t.ex_style = w->ex_style;
      t.title = w->text;
      t.visible = (w->style & WS_VISIBLE) != 0;
      t.enabled = !(w->style & WS_DISABLED);
      t.active = w->queue && w->queue->active == w->handle;
      // The owner's handle may outlive its window; owner_enabled then keeps its default.
      if (const Window* owner = w->owner ? FindWindowLocked(w->owner) : nullptr) {
        t.owner_enabled = !(owner->style & WS_DISABLED);
      }
      t.topmost = IsTopmostLocked(*w);
      t.z = w->z;
      // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a test
      // for any bit would take a plain border for a caption.
      if ((w->style & WS_CAPTION) == WS_CAPTION) {
        const FrameLayout frame = FrameLayoutLocked(*w);
        // These are the widths of the frame's four sides, not a place. With a border of 4 and a
        // caption 18 high they are 4, 22, 4, 4.
        t.own_frame = RECT{frame.border, frame.caption.bottom, frame.border, frame.border};
      }
      windows.push_back(std::move(t));
    }
  }
  // Topmost windows come last whatever their z: a topmost window with z 2 follows a normal one
  // with z 5.
  std::stable_sort(windows.begin(), windows.end(), [](const TopLevelWindow& a, const TopLevelWindow& b) {
    return a.topmost != b.topmost ? b.topmost : a.z < b.z;
  });
  return windows;
}

HWND PopupHoldingPointer() {
  using namespace user;
  const auto queues = AllQueues();
  std::lock_guard lock(UserLock());
  for (const auto& queue : queues) {
    const Window* w = queue->capture ? FindWindowLocked(queue->capture) : nullptr;
    // A child or a hidden window that has the capture does not count; the search goes on with the
    // next thread.
    if (w && !(w->style & WS_CHILD) && (w->style & WS_POPUP) && (w->style & WS_VISIBLE)) return w->handle;
  }
  return nullptr;
}

bool PostDisplayInput(HWND top, const DisplayInput& input) {
  using namespace user;
  using Kind = DisplayInput::Kind;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  switch (input.kind) {
    case Kind::Pointer:
      wparam = kPointer | (static_cast<WPARAM>(input.message) << 8);
      lparam = MAKELPARAM(input.x, input.y);
      break;
    case Kind::Wheel:
      wparam = kWheel;
      // Three numbers share the LPARAM: x in bits 0 to 15, y in 16 to 31, the delta above. 10, 20
      // and 120 give 0x000000780014000A. The 16-bit casts keep a negative x from overwriting y.
      lparam = PackPair(static_cast<std::uint16_t>(input.x) |
                            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(input.y)) << 16),
                        input.delta);
      break;
    case Kind::Key:
      wparam = (input.text_follows ? kKeyText : kKey) | (static_cast<WPARAM>(input.message) << 8);
      lparam = input.vkey;
      break;
    case Kind::Text: {
      // UnpackText reads four bytes at most, so longer text is refused rather than cut.
      if (input.text.empty() || input.text.size() > 4) return false;
      std::uint64_t packed = 0;
      for (std::size_t i = 0; i < input.text.size(); ++i) {
        packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(input.text[i])) << (8 * i);
      }
      wparam = kText;
      lparam = static_cast<LPARAM>(packed);
      break;
    }
    case Kind::Activate:
      wparam = kActivate;
      break;
    case Kind::Resize:
      wparam = kResize;
      lparam = PackPair(input.width, input.height);
      break;
    case Kind::Leave:
      wparam = kLeave;
      break;
    case Kind::Move:
      wparam = kMove;
      lparam = PackPair(input.x, input.y);
      break;
    case Kind::CancelModes:
      wparam = kCancelModes;
      break;
  }
  return PostMessageA(top, kDisplayInputMessage, wparam, lparam) != FALSE;
}

RECT KeptOnScreen(const RECT& window) {
  // In 64 bits: a rectangle read from a file may hold any values.
  const std::int64_t width = std::int64_t{window.right} - window.left;
  const std::int64_t height = std::int64_t{window.bottom} - window.top;
  // The far edge is fitted first, then the near one. On a screen 1920 wide, a window 400 wide at
  // 1800 moves to 1520. One wider than the screen gets a negative place from the inner step and
  // ends at 0, so its top-left corner stays in view.
  const std::int64_t x =
      std::max<std::int64_t>(0, std::min<std::int64_t>(window.left, GetSystemMetrics(SM_CXSCREEN) - width));
  const std::int64_t y =
      std::max<std::int64_t>(0, std::min<std::int64_t>(window.top, GetSystemMetrics(SM_CYSCREEN) - height));
  // A rectangle from the lowest to the highest LONG has a width of 4294967295; placed at 0, its
  // right edge is cut to 2147483647.
  const auto clamp = [](std::int64_t v) {
    return static_cast<LONG>(
        std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  return RECT{clamp(x), clamp(y), clamp(x + width), clamp(y + height)};
}

namespace {

POINT TopLeftKeptOnScreen(int x, int y, int width, int height) {
  const RECT kept = KeptOnScreen(RECT{x, y, x + width, y + height});
  return POINT{kept.left, kept.top};
}

}  // namespace

POINT CentredOver(HWND owner, int width, int height) {
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // When the owner is gone the call fails and leaves the screen's rectangle in place, so the
  // window is centred on the screen.
  if (owner) GetWindowRect(owner, &over);
  // Over an owner from 100 to 500, a window 200 wide starts at 100 + (400 - 200) / 2 = 200. One
  // wider than its owner hangs over both sides evenly, as far as the screen allows.
  return TopLeftKeptOnScreen(over.left + (over.right - over.left - width) / 2,
                             over.top + (over.bottom - over.top - height) / 2, width, height);
}

POINT PlacedUnder(const RECT& anchor, SIZE size) {
  int y = anchor.bottom;
  // On a screen 1080 high, a list 100 high under an anchor from 1040 to 1060 would end at 1160, so
  // it goes above, at 940. Where neither side has room it stays below and is then pushed up over
  // the anchor.
  if (y + size.cy > GetSystemMetrics(SM_CYSCREEN) && anchor.top - size.cy >= 0) y = anchor.top - size.cy;
  return TopLeftKeptOnScreen(anchor.left, y, size.cx, size.cy);
}

}  // namespace winplat

extern "C" int WINAPI GetSystemMetrics(int index) {
  // Without a display the windows are laid out for a common desktop screen.
  SIZE screen{1920, 1080};
  if (std::shared_ptr<winplat::DisplaySink> sink = winplat::user::Sink()) {
    const SIZE shown = sink->ScreenSize();
    // Both sides must be known; otherwise the default is used for both, never mixed with one side
    // of the sink's.
    if (shown.cx > 0 && shown.cy > 0) screen = shown;
  }
  switch (index) {
    case SM_CXSCREEN:
      return screen.cx;
    case SM_CYSCREEN:
      return screen.cy;
    default:
      return 0;
  }
}
