// Internal state of the window and message core: per-thread queues, the
// window table and the one lock that guards window state.
//
// Locks: UserLock() guards the window table and every Window's fields. Each
// ThreadQueue has its own mutex for its queue. UserLock may be taken before a
// queue's mutex, never the other way round, and neither is held while a
// window procedure, hook or extension runs.
#pragma once

#include "frame_geometry.h"

#include <win/user.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winplat::user {

struct ThreadQueue;

struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  std::shared_ptr<ThreadQueue> sender;  // null for a notification nobody waits for
  // Guarded by sender->mutex.
  LRESULT result = 0;
  bool done = false;
  bool delivered = false;  // a window procedure ran it
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period_ms;
  std::uint64_t due_ms;
  TIMERPROC proc;
};

struct ThreadQueue {
  explicit ThreadQueue(DWORD id) : thread_id(id) {}
  const DWORD thread_id;

  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by mutex.
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<Timer> timers;
  bool quit = false;
  int quit_code = 0;
  bool alive = true;
  std::uint64_t wake_seq = 0;  // moves on every change a waiting pump must see

  // Guarded by UserLock().
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;  // the window that takes the mouse while a button is held
  // Where a display last reported the pointer: the window whose client area
  // it is in, or null (on a frame, off the windows); unknown before any report.
  HWND pointer_over = nullptr;
  bool pointer_known = false;
  HWND leave_tracked = nullptr;  // the window to tell when the pointer leaves it (TrackMouseEvent)

  // Owner thread only: the sent messages being handled, innermost last; null
  // for a call made on this thread (ReplyMessage has nothing to answer).
  std::vector<std::shared_ptr<SentMessage>> handling;
  DWORD message_time = 0;
  // Something of this thread's windows may look different since a display
  // last took their pictures (set by every window procedure call).
  std::atomic<bool> display_changed{true};

  // Wakes a pump waiting on this queue.
  void Wake();
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
std::shared_ptr<ThreadQueue> FindQueue(DWORD thread_id);
// A queue made for a thread before it runs (CreateThread), which the thread
// then adopts as its own, so messages can be posted to it at once.
std::shared_ptr<ThreadQueue> MakeQueue(DWORD thread_id);
void AdoptQueue(std::shared_ptr<ThreadQueue> queue);
std::vector<std::shared_ptr<ThreadQueue>> AllQueues();
// Ends the calling thread's user state: its windows are destroyed,
// waiting senders get 0, its hooks are removed. Runs when a thread ends.
void ShutdownCurrentThread();
void RetireQueue(const std::shared_ptr<ThreadQueue>& queue);

// Answers a sent message once; later answers are ignored.
void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result);
// Takes the calling thread's next message, waiting up to wait_ms.
bool Retrieve(MSG* msg, HWND filter, UINT low, UINT high, bool remove, DWORD wait_ms);
// Runs the messages sent to this thread that are waiting.
void ProcessIncomingSent(const std::shared_ptr<ThreadQueue>& queue);

struct WindowClass {
  std::string name;
  WNDPROC proc = nullptr;
  UINT style = 0;
  int wnd_extra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  DWORD thread_id = 0;
  std::string class_name;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  DWORD style = 0;
  DWORD ex_style = 0;
  LONG_PTR id = 0;
  LONG_PTR user_data = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  RECT rect{};          // parent's client coordinates (screen for top-level)
  SIZE client_size{};   // as the window last heard of it (WM_SIZE)
  bool sized = false;   // has had its first WM_SIZE
  std::uint64_t z = 0;  // stacking among siblings: the highest is on top
  std::map<int, LONG_PTR> extra;
  bool needs_paint = false;
  bool erase = false;
  RECT update{};
  bool dialog_ended = false;
  INT_PTR dialog_result = 0;
  ModalDialogInfo dialog;  // identity for the operator
  std::uint64_t activation = 0;
  bool destroying = false;
  HICON icons[2] = {};  // WM_SETICON's small and big icon
  std::map<std::string, std::shared_ptr<WindowExtension>> extensions;
};

std::mutex& UserLock();
HWND AddWindowLocked(std::shared_ptr<Window> window);
std::shared_ptr<Window> RemoveWindowLocked(HWND hwnd);
bool FindClassLocked(LPCSTR name, WindowClass* out);
// The dialog class and the two parts of a message box exist from the start.
void RegisterBuiltInClasses();
inline constexpr char kBoxTextClass[] = "ScandeskBoxText";
inline constexpr char kBoxButtonClass[] = "ScandeskBoxButton";
LRESULT CALLBACK BoxTextProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK BoxButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The window procedure of the "MDIClient" class.
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The control classes (controls/), registered with the built-in ones.
struct ControlClass {
  const char* name;
  WNDPROC proc;
};
std::vector<ControlClass> ControlClasses();
// Under UserLock: the live window or null.
Window* FindWindowLocked(HWND hwnd);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* LookupLocked(HWND hwnd);
// The queue of a window's thread, or the calling thread's for a null window;
// null (with the error set) for a window that does not exist.
std::shared_ptr<ThreadQueue> QueueForWindow(HWND hwnd);
// Copy of a field without holding the lock.
std::shared_ptr<ThreadQueue> WindowQueue(HWND hwnd);
// Every live window in creation order (under UserLock).
std::vector<Window*> WindowsLocked();

// Calls the window procedure (hooks first when the message was sent).
// Runs the window's procedure; *found (when given) tells whether the window
// still existed to run it.
LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool sent, bool sent_by_this_thread,
                   bool* found = nullptr);
void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result, bool delivered);
// Runs the WH_CALLWNDPROC hooks of the calling thread.
void RunCallWndProcHooks(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool sent_by_this_thread);
void RemoveThreadHooks(DWORD thread_id);
// Timers of a window that goes.
void RemoveWindowTimers(const std::shared_ptr<ThreadQueue>& queue, HWND hwnd);
// The next timer message due on this queue (under its mutex), and the time
// to wait for the next one (UINT64_MAX: none, or the clock is manual).
bool TakeDueTimerLocked(ThreadQueue& queue, HWND filter, UINT low, UINT high, bool remove, MSG* msg,
                        std::uint64_t* wait_ms);
// Key and button state follows the input messages taken from a queue.
void TrackInputMessage(const MSG& msg);
// Destroys every window of a thread: with messages when called on that
// thread, silently otherwise.
void DropThreadWindows(DWORD thread_id);

// A send on the window's own thread; a notification (no wait) to another
// thread. For state changes whose messages only inform the window.
void SendOrNotify(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The top-level window of a window (itself when it is top-level).
HWND RootLocked(HWND hwnd);
// Screen position of a window's client origin.
POINT ScreenOriginLocked(const Window& window);
inline constexpr int kDialogExtraBytes = 32;
#define ERROR_INVALID_INDEX 1413L

// Calls extension callbacks outside the lock.
void NotifyClientSize(HWND hwnd, int width, int height);

FrameLayout FrameLayoutLocked(const Window& w);
// The client area's size from the window's size and frame.
RECT ClientRectLocked(const Window& w);
// Where the client area's top-left corner is, in the coordinates of the
// window's place (its parent's client area; the screen for a top-level
// window): what WM_MOVE tells.
POINT ClientCornerLocked(const Window& w);
// Screen position of a window's top-left corner.
POINT WindowOriginLocked(const Window& window);
// After the frame changed (style, menu bar, scroll bars): when the client
// area's size changed, the surface follows and the window gets WM_SIZE.
void FrameChanged(HWND hwnd);
// The menu bar item shown highlighted (-1: none), and whether its popup is
// open, while a user moves through the menu bar.
int MenuBarHighlight(HWND hwnd, bool* open);
// Takes the keyboard to the menu bar of hwnd's top-level window (key: VK_MENU
// or VK_F10, or the letter of a bar item with Alt) and runs the menus until
// the user chooses or leaves; false when there is no menu bar to go to.
bool EnterMenuBar(HWND hwnd, int key);
// A click on the menu bar (a screen point) opens that item's popup and runs
// the menus; false when the point is on no item.
bool EnterMenuBarAt(HWND hwnd, POINT screen);
// The menu bar item of a window under a screen point, or -1.
int MenuBarItemAt(HWND frame, HMENU bar, POINT screen);
// The next stacking value: a window raised takes it.
std::uint64_t NextZ();
// Whether a top-level window stays above those that are not: WS_EX_TOPMOST
// itself or owned by a window that is.
bool IsTopmostLocked(const Window& w);
// Stacks a child window beneath its siblings (and a top-level window beneath
// the others); false when there is no such window.
bool LowerBeneathSiblings(HWND hwnd);
// The parts of the rectangles that lie outside `hole`.
std::vector<RECT> RectsOutside(const std::vector<RECT>& rects, const RECT& hole);

// Display input (win/display.h) travels as this message, posted to the
// top-level window; DispatchMessageA turns it into the user's messages on
// the window's thread and no window procedure ever sees it.
inline constexpr UINT kDisplayInputMessage = 0x03E7;
void HandleDisplayInput(const MSG& msg);
// Keys and text from a display become their messages when they are taken from
// the queue, not before: the focus they go to is the one the keys before them
// left (a Tab moves it, the letters after it follow).
bool IsKeyboardDisplayInput(const MSG& msg);
// The user turned from the program (a press outside it, the keyboard gone
// to another program): a menu loop ends on it.
bool IsCancelModesDisplayInput(const MSG& msg);
// What such input becomes (nothing when its window is gone).
std::vector<MSG> KeyboardInputMessages(const MSG& msg);
// A key-down whose character comes as display text: TranslateMessage makes
// no WM_CHAR of it (bit 25 of the key data, unused by key messages).
inline constexpr LPARAM kKeyTextFollows = LPARAM{1} << 25;
// Before a thread waits for messages: lets the display take its pictures.
void DisplayIdle(ThreadQueue& queue);

}  // namespace winplat::user
