// The presenter: a sink of the window core that takes each thread's pictures
// when it is idle, and one thread that owns the X connection, follows the
// top-level windows there, shows their pictures and posts the user's input
// back to the windows' threads. That thread never calls a window procedure.
#include "key_map.h"
#include "x_window.h"

#include <x11/presenter.h>

#include <win/cursor.h>
#include <win/display.h>
#include <win/input.h>
#include <win/menus.h>
#include <win/user_ext.h>
#include <win/window.h>

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include <algorithm>
#include <cstdlib>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace winplat::x11 {
namespace {

// What the windows' threads hand to the presenter's thread.
struct Scene {
  struct Change {
    TopLevelWindow state;
    RgbImage picture;
    bool has_state = false;
    bool picture_new = false;
    bool gone = false;
  };
  std::mutex mutex;
  std::map<HWND, Change> changes;  // guarded by mutex
  int wake_fd = -1;

  void Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_fd, &one, sizeof one);
  }
};

constexpr char kWatchKey[] = "x11.presenter";

// Tells the presenter when a window it may show is destroyed.
class DestroyWatch : public WindowExtension {
 public:
  explicit DestroyWatch(std::weak_ptr<Scene> scene) : scene_(std::move(scene)) {}
  void OnWindowDestroyed(HWND hwnd) override {
    std::shared_ptr<Scene> scene = scene_.lock();
    if (!scene) return;
    {
      std::lock_guard lock(scene->mutex);
      Scene::Change& change = scene->changes[hwnd];
      change.gone = true;
      change.picture = RgbImage{};
    }
    scene->Wake();
  }

 private:
  std::weak_ptr<Scene> scene_;
};

// Runs on each thread with windows when it goes idle: its top-level windows'
// state and composed pictures, taken while nothing of that thread draws.
class IdleSink : public DisplaySink {
 public:
  IdleSink(std::shared_ptr<Scene> scene, SIZE screen) : scene_(std::move(scene)), screen_(screen) {}

  SIZE ScreenSize() const override { return screen_; }

  void OnThreadIdle(DWORD thread_id) override {
    std::vector<TopLevelWindow> windows = TopLevelWindowsOfThread(thread_id);
    if (windows.empty()) return;
    for (TopLevelWindow& w : windows) {
      if (!GetWindowExtension(w.hwnd, kWatchKey)) {
        SetWindowExtension(w.hwnd, kWatchKey, std::make_shared<DestroyWatch>(scene_));
      }
      RgbImage picture;
      const bool composed = w.visible && ComposeWindow(w.hwnd, &picture);
      std::lock_guard lock(scene_->mutex);
      Scene::Change& change = scene_->changes[w.hwnd];
      if (change.gone) continue;
      change.state = std::move(w);
      change.has_state = true;
      if (composed) {
        change.picture = std::move(picture);
        change.picture_new = true;
      }
    }
    scene_->Wake();
  }

 private:
  std::shared_ptr<Scene> scene_;
  const SIZE screen_;
};

std::atomic<int> x_errors{0};
int CountError(Display*, XErrorEvent*) {
  x_errors.fetch_add(1);
  return 0;
}

// The connection of a presenter whose server went away.
std::atomic<Display*> abandoned_display{nullptr};

// Xlib's own message for a lost connection is left out: the program says it.
int QuietLostConnection(Display*) {
  return 0;
}

// True when the server can read our shared memory (it is on this machine).
bool SharedMemoryWorks(Display* d) {
  if (!XShmQueryExtension(d)) return false;
  XShmSegmentInfo info{};
  info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  if (info.shmid < 0) return false;
  info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
  shmctl(info.shmid, IPC_RMID, nullptr);
  if (info.shmaddr == reinterpret_cast<char*>(-1)) return false;
  const int before = x_errors.load();
  XShmAttach(d, &info);
  XSync(d, False);
  const bool works = x_errors.load() == before;
  if (works) XShmDetach(d, &info);
  XSync(d, False);
  shmdt(info.shmaddr);
  return works;
}

// The window a window's property of type WINDOW names (0: none).
Window WindowProperty(Display* d, Window w, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = reinterpret_cast<Window*>(data)[0];
    XFree(data);
  }
  return named;
}

// True when a window manager that follows the desktop conventions runs: the
// root names its check window, which names itself (a manager that ended
// leaves the root's property naming a window that is gone).
bool WindowManagerRuns(Display* d, const Atoms& atoms) {
  const Window check = WindowProperty(d, RootWindow(d, DefaultScreen(d)), atoms.net_supporting_wm_check);
  return check != 0 && WindowProperty(d, check, atoms.net_supporting_wm_check) == check;
}

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

class X11Presenter : public Presenter {
 public:
  X11Presenter(XContext context, std::string name, std::function<void()> on_lost)
      : x_(std::move(context)), name_(std::move(name)), on_lost_(std::move(on_lost)) {
    XSetIOErrorExitHandler(x_.display, &X11Presenter::ConnectionLost, this);
    scene_ = std::make_shared<Scene>();
    scene_->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    sink_ = std::make_shared<IdleSink>(
        scene_, SIZE{DisplayWidth(x_.display, x_.screen), DisplayHeight(x_.display, x_.screen)});
    thread_ = std::thread([this] {
      thread_id_.store(std::this_thread::get_id());
      Run();
      finished_.store(true);
    });
    SetDisplaySink(sink_);
  }

  ~X11Presenter() override {
    SetDisplaySink(nullptr);
    stop_.store(true);
    scene_->Wake();
    // The thread ends, or it stays where the lost connection stopped it.
    while (!finished_.load() && !lost_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (lost_.load()) {
      thread_.detach();
    } else {
      thread_.join();
    }
    x_.lost = lost_.load();
    windows_.clear();
    if (x_.lost) {
      // Kept reachable, not closed: closing talks to the server that is gone.
      abandoned_display.store(x_.display);
    } else {
      for (auto& [id, cursor] : cursors_) XFreeCursor(x_.display, cursor);
      if (x_.input_method) XCloseIM(x_.input_method);
      XCloseDisplay(x_.display);
    }
    close(scene_->wake_fd);
  }

  std::string DisplayName() const override { return name_; }

 private:
  // Xlib's exit handler of a lost connection, on the thread whose call
  // found it. Xlib's default ends the process there, with no clean-up; and
  // returning leaves Xlib's lock of the connection undone. So the program is
  // told, and the presenter's thread stays here, holding that lock, until the
  // process ends: nothing uses the connection again.
  static void ConnectionLost(Display*, void* presenter) {
    auto* self = static_cast<X11Presenter*>(presenter);
    if (std::this_thread::get_id() != self->thread_id_.load()) return;
    // The windows' threads stop composing pictures nobody shows.
    SetDisplaySink(nullptr);
    if (self->on_lost_) self->on_lost_();
    // The last use of the presenter here: it may go from now on.
    self->lost_.store(true);
    for (;;) pause();
  }

  void Run() {
    Display* d = x_.display;
    while (!stop_.load()) {
      if (!XPending(d)) {
        pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {scene_->wake_fd, POLLIN, 0}};
        // The cursor changes without any window changing; looked at a few
        // times a second.
        poll(fds, 2, 100);
        if (fds[1].revents & POLLIN) {
          std::uint64_t count;
          [[maybe_unused]] const ssize_t n = read(scene_->wake_fd, &count, sizeof count);
        }
      }
      while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        if (XFilterEvent(&event, None)) continue;
        Handle(event);
      }
      Apply();
      HoldPointerForMenus();
      FollowCursor();
      XFlush(d);
    }
  }

  XWindow* Find(Window id, HWND* hwnd) {
    auto it = by_id_.find(id);
    if (it == by_id_.end()) return nullptr;
    auto w = windows_.find(it->second);
    if (w == windows_.end()) return nullptr;
    *hwnd = it->second;
    return w->second.get();
  }

  // The X window of a window's owner, if it is shown.
  Window OwnerWindow(HWND owner) {
    auto it = owner ? windows_.find(owner) : windows_.end();
    return it == windows_.end() ? 0 : it->second->id();
  }

  void Apply() {
    std::map<HWND, Scene::Change> changes;
    {
      std::lock_guard lock(scene_->mutex);
      changes.swap(scene_->changes);
    }
    if (changes.empty()) return;
    for (auto& [hwnd, change] : changes) {
      auto it = windows_.find(hwnd);
      if (change.gone) {
        if (it != windows_.end()) {
          by_id_.erase(it->second->id());
          windows_.erase(it);
        }
        continue;
      }
      if (!change.has_state) continue;
      if (it == windows_.end()) {
        if (!change.state.visible) continue;  // made when first shown
        auto window = std::make_unique<XWindow>(x_, change.state, OwnerWindow(change.state.owner));
        if (auto c = cursors_.find(shown_cursor_); c != cursors_.end())
          XDefineCursor(x_.display, window->id(), c->second);
        by_id_[window->id()] = hwnd;
        it = windows_.emplace(hwnd, std::move(window)).first;
      } else {
        it->second->Follow(change.state, OwnerWindow(change.state.owner));
      }
      if (change.picture_new) {
        const RgbImage shown = it->second->ShownPart(change.picture);
        it->second->Show(shown);
        if (!pictures_folder_.empty()) KeepPicture(it->second->id(), shown);
      }
    }
    KeepTopmostAbove();
    // The pictures are on the server before the next input is read.
    XSync(x_.display, False);
  }

  // A window raised (shown, activated) goes over every other; those the
  // program keeps on top are raised again over it, in their own order (a
  // box over a topmost window stays over it). A window manager does the
  // same from their state.
  void KeepTopmostAbove() {
    bool raised = false;
    for (auto& [hwnd, window] : windows_) raised = window->TakeRaised() || raised;
    if (!raised) return;
    std::vector<XWindow*> topmost;
    for (auto& [hwnd, window] : windows_) {
      if (window->mapped() && window->state().topmost) topmost.push_back(window.get());
    }
    std::stable_sort(topmost.begin(), topmost.end(),
                     [](const XWindow* a, const XWindow* b) { return a->state().z < b->state().z; });
    for (XWindow* window : topmost) XRaiseWindow(x_.display, window->id());
  }

  // Tests compare what the server shows with the picture the layer composed:
  // the latest one of each window, named by its X window id.
  void KeepPicture(Window id, const RgbImage& picture) {
    char name[32];
    std::snprintf(name, sizeof name, "/0x%lx.png", static_cast<unsigned long>(id));
    const std::string path = pictures_folder_ + name;
    if (WritePng(picture, path + ".part")) std::rename((path + ".part").c_str(), path.c_str());
  }

  // The window a press outside all the program's windows goes to: the one
  // whose menu loop runs, or a dropped list.
  static HWND PointerHolder() {
    if (HWND loop = MenuLoopWindow()) return loop;
    return PopupHoldingPointer();
  }

  // While a menu loop runs or a dropped list is open the pointer is held
  // (owner_events: our own windows get their events as ever), so a press
  // anywhere else comes to the root here and closes them instead of
  // reaching another program.
  void HoldPointerForMenus() {
    const bool wanted = PointerHolder() != nullptr;
    if (wanted == pointer_held_) return;
    Display* d = x_.display;
    if (!wanted) {
      XUngrabPointer(d, CurrentTime);
      pointer_held_ = false;
      return;
    }
    // Another client holding it (a window manager's drag) is tried again
    // next time round.
    pointer_held_ = XGrabPointer(d, RootWindow(d, x_.screen), True,
                                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                 GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
  }

  void TellModesCancelled(HWND hwnd) {
    DisplayInput input;
    input.kind = DisplayInput::Kind::CancelModes;
    Post(hwnd, input);
  }

  // True when the keyboard is in one of our windows.
  bool KeyboardIsOurs() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_.display, &focus, &revert);
    return by_id_.count(focus) != 0;
  }

  void FollowCursor() {
    const auto id = reinterpret_cast<std::uintptr_t>(GetCursor());
    if (id == shown_cursor_) return;
    shown_cursor_ = id;
    unsigned shape = XC_left_ptr;
    switch (id) {
      case 32513:
        shape = XC_xterm;
        break;
      case 32514:
      case 32650:
        shape = XC_watch;
        break;
      case 32515:
        shape = XC_crosshair;
        break;
      default:
        break;
    }
    auto c = cursors_.find(id);
    if (c == cursors_.end()) c = cursors_.emplace(id, XCreateFontCursor(x_.display, shape)).first;
    for (auto& [hwnd, window] : windows_) XDefineCursor(x_.display, window->id(), c->second);
  }

  void Post(HWND hwnd, const DisplayInput& input) { PostDisplayInput(hwnd, input); }

  // Pointer input at x, y of the server's window: the layer's window may
  // reach further (its own caption and border under a window manager).
  void Pointer(HWND hwnd, const XWindow* window, UINT message, int x, int y) {
    const POINT at = window->LayerPoint(x, y);
    DisplayInput input;
    input.kind = DisplayInput::Kind::Pointer;
    input.message = message;
    input.x = at.x;
    input.y = at.y;
    Post(hwnd, input);
  }

  // A captioned window the user or a window manager moved: the layer's
  // rectangle follows, so what opens over it opens where it now is. Popups
  // move only when the program moves them.
  void FollowMove(HWND hwnd, XWindow* window, const XConfigureEvent& configure) {
    int x = configure.x, y = configure.y;
    if (!configure.send_event) {
      // A real event is relative to the parent, which a window manager may
      // have made its frame; a window manager's own report is on the root.
      Window child = 0;
      if (!XTranslateCoordinates(x_.display, window->id(), RootWindow(x_.display, x_.screen), 0, 0, &x, &y,
                                 &child)) {
        return;
      }
    }
    const POINT place = window->LayerPlace(x, y);
    if (!window->ServerMoved(place.x, place.y)) return;
    DisplayInput input;
    input.kind = DisplayInput::Kind::Move;
    input.x = place.x;
    input.y = place.y;
    Post(hwnd, input);
  }

  // Whether the window manager keeps the window as an icon (ICCCM WM_STATE).
  bool Iconic(Window id) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(x_.display, id, x_.atoms.wm_state, 0, 2, False, x_.atoms.wm_state, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      iconic = format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
      XFree(data);
    }
    return iconic;
  }

  // The window manager minimised a window or brought it back (its own
  // buttons, keys or task list): the layer's window follows as after the
  // program's own minimise or restore.
  void FollowIconified(HWND hwnd, XWindow* window, bool iconic) {
    if (!x_.managed || window->popup() || !window->mapped()) return;
    if (window->ServerIconified(iconic))
      PostMessageA(hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, 0);
  }

  void Handle(XEvent& event) {
    HWND hwnd = nullptr;
    if (event.xany.window == RootWindow(x_.display, x_.screen)) {
      // Only the held pointer brings events of the root: a press outside.
      if (event.type == ButtonPress && pointer_held_) {
        if (HWND holder = PointerHolder()) TellModesCancelled(holder);
      }
      return;
    }
    XWindow* window = Find(event.xany.window, &hwnd);
    if (!window) return;
    Display* d = x_.display;
    switch (event.type) {
      case Expose:
        window->Redraw(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
        break;
      case MapNotify:
        window->Viewable(true);
        FollowIconified(hwnd, window, false);
        break;
      case UnmapNotify:
        window->Viewable(false);
        if (Iconic(window->id())) FollowIconified(hwnd, window, true);
        break;
      case ConfigureNotify: {
        window->ServerSize(event.xconfigure.width, event.xconfigure.height);
        const SIZE size = window->LayerSize(event.xconfigure.width, event.xconfigure.height);
        const RECT& r = window->state().rect;
        if (!window->popup() && (size.cx != r.right - r.left || size.cy != r.bottom - r.top)) {
          DisplayInput input;
          input.kind = DisplayInput::Kind::Resize;
          input.width = size.cx;
          input.height = size.cy;
          Post(hwnd, input);
        }
        if (!window->popup()) FollowMove(hwnd, window, event.xconfigure);
        break;
      }
      case ClientMessage:
        if (event.xclient.message_type == x_.atoms.wm_protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == x_.atoms.wm_delete_window) {
          // The window manager's close; a window that takes no input (a
          // modal dialog is over it) is not closed under the dialog.
          if (window->state().enabled) PostMessageA(hwnd, WM_CLOSE, 0, 0);
        }
        break;
      case FocusIn:
        if (window->input_context()) XSetICFocus(window->input_context());
        if (event.xfocus.detail != NotifyPointer && !window->popup()) {
          DisplayInput input;
          input.kind = DisplayInput::Kind::Activate;
          Post(hwnd, input);
        }
        break;
      case FocusOut:
        if (window->input_context()) XUnsetICFocus(window->input_context());
        // The keyboard went to another program: menus and dropped lists
        // close, as on deactivation. A move between our windows keeps them.
        if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
            event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer &&
            !KeyboardIsOurs()) {
          TellModesCancelled(hwnd);
        }
        break;
      case MotionNotify: {
        // Only the latest place of a burst of moves.
        while (XCheckTypedWindowEvent(d, event.xany.window, MotionNotify, &event)) {
        }
        Pointer(hwnd, window, WM_MOUSEMOVE, event.xmotion.x, event.xmotion.y);
        break;
      }
      case LeaveNotify: {
        // Windows that follow the pointer (a toolbar's raised button and
        // its tip) learn that it went.
        DisplayInput input;
        input.kind = DisplayInput::Kind::Leave;
        Post(hwnd, input);
        break;
      }
      case ButtonPress: {
        const XButtonEvent& b = event.xbutton;
        if (b.button == Button4 || b.button == Button5) {
          DisplayInput input;
          input.kind = DisplayInput::Kind::Wheel;
          const POINT at = window->LayerPoint(b.x, b.y);
          input.x = at.x;
          input.y = at.y;
          input.delta = b.button == Button4 ? 120 : -120;
          Post(hwnd, input);
        } else if (b.button == Button1) {
          // A second press within the double-click time and near the first
          // on the screen is a double click (a window that moved between
          // them does not make one of two presses apart).
          const bool double_click =
              last_press_window_ == b.window && b.time - last_press_time_ <= GetDoubleClickTime() &&
              std::abs(b.x_root - last_press_x_) <= 4 && std::abs(b.y_root - last_press_y_) <= 4;
          Pointer(hwnd, window, double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, b.x, b.y);
          last_press_window_ = double_click ? 0 : b.window;
          last_press_time_ = b.time;
          last_press_x_ = b.x_root;
          last_press_y_ = b.y_root;
        } else if (b.button == Button3) {
          Pointer(hwnd, window, WM_RBUTTONDOWN, b.x, b.y);
        }
        break;
      }
      case ButtonRelease:
        if (event.xbutton.button == Button1)
          Pointer(hwnd, window, WM_LBUTTONUP, event.xbutton.x, event.xbutton.y);
        if (event.xbutton.button == Button3)
          Pointer(hwnd, window, WM_RBUTTONUP, event.xbutton.x, event.xbutton.y);
        break;
      case KeyPress:
      case KeyRelease:
        Key(hwnd, window, event.xkey);
        break;
      default:
        break;
    }
  }

  void Key(HWND hwnd, XWindow* window, XKeyEvent& key) {
    const bool press = key.type == KeyPress;
    char buffer[64] = {};
    KeySym sym = NoSymbol;
    int length = 0;
    if (press && window->input_context()) {
      Status status = 0;
      length = Xutf8LookupString(window->input_context(), &key, buffer, sizeof buffer - 1, &sym, &status);
      if (status == XBufferOverflow) length = 0;
      if (status != XLookupKeySym && status != XLookupBoth) sym = status == XLookupChars ? NoSymbol : sym;
    } else {
      length = XLookupString(&key, buffer, sizeof buffer - 1, &sym, nullptr);
    }
    length = std::max(0, std::min<int>(length, sizeof buffer - 1));
    const std::string text(buffer, static_cast<std::size_t>(length));
    const int vkey = VirtualKeyOf(sym);
    const bool alt = (key.state & Mod1Mask) || vkey == VK_MENU;
    const bool control = (key.state & ControlMask) != 0;
    bool printable = press && !text.empty() && !alt && !control;
    for (unsigned char c : text) {
      if (c < 0x20 || c == 0x7F) printable = false;
    }
    if (vkey) {
      DisplayInput input;
      input.kind = DisplayInput::Kind::Key;
      const bool system = alt || vkey == VK_F10;
      input.message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      input.vkey = vkey;
      input.text_follows = printable;
      Post(hwnd, input);
    }
    if (printable) {
      for (const std::string& character : Characters(text)) {
        DisplayInput input;
        input.kind = DisplayInput::Kind::Text;
        input.text = character;
        Post(hwnd, input);
      }
    }
  }

  XContext x_;
  std::string name_;
  std::function<void()> on_lost_;
  std::atomic<std::thread::id> thread_id_{};
  std::atomic<bool> lost_{false};
  std::atomic<bool> finished_{false};
  std::shared_ptr<Scene> scene_;
  std::shared_ptr<IdleSink> sink_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  // The presenter's thread only.
  std::map<HWND, std::unique_ptr<XWindow>> windows_;
  std::map<Window, HWND> by_id_;
  std::map<std::uintptr_t, Cursor> cursors_;
  std::uintptr_t shown_cursor_ = 0;
  bool pointer_held_ = false;
  const std::string pictures_folder_ = [] {
    const char* folder = std::getenv("SCANDESK_DISPLAY_PICTURES");
    return std::string(folder ? folder : "");
  }();
  Window last_press_window_ = 0;
  Time last_press_time_ = 0;
  int last_press_x_ = 0;
  int last_press_y_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> StartPresenter(const PresenterOptions& options, std::string* why_not) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Presenter> {
    if (why_not) *why_not = why;
    return nullptr;
  };
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return fail("DISPLAY is not set");
  XContext x;
  x.display = XOpenDisplay(nullptr);
  if (!x.display) return fail(std::string("cannot open display ") + name);
  XSetErrorHandler(&CountError);
  XSetIOErrorHandler(&QuietLostConnection);
  x.screen = DefaultScreen(x.display);
  x.visual = DefaultVisual(x.display, x.screen);
  x.depth = DefaultDepth(x.display, x.screen);
  // Pictures go as 32-bit pixels 0x00RRGGBB.
  int formats_count = 0;
  bool bits32 = false;
  if (XPixmapFormatValues* formats = XListPixmapFormats(x.display, &formats_count)) {
    for (int i = 0; i < formats_count; ++i) {
      if (formats[i].depth == x.depth && formats[i].bits_per_pixel == 32) bits32 = true;
    }
    XFree(formats);
  }
  if ((x.depth != 24 && x.depth != 32) || !bits32 || x.visual->red_mask != 0xFF0000 ||
      x.visual->green_mask != 0xFF00 || x.visual->blue_mask != 0xFF) {
    XCloseDisplay(x.display);
    return fail(std::string("display ") + name + " has no 24-bit true-colour visual");
  }
  x.shm = SharedMemoryWorks(x.display);
  x.atoms.Load(x.display);
  x.managed = WindowManagerRuns(x.display, x.atoms);
  XSetLocaleModifiers("");
  x.input_method = XOpenIM(x.display, nullptr, nullptr, nullptr);
  x.app_class = options.app_class;
  if (options.icon_width > 0 && options.icon_height > 0 &&
      options.icon_argb.size() == static_cast<std::size_t>(options.icon_width) * options.icon_height) {
    x.icon.push_back(static_cast<unsigned long>(options.icon_width));
    x.icon.push_back(static_cast<unsigned long>(options.icon_height));
    for (std::uint32_t argb : options.icon_argb) x.icon.push_back(argb);
  }
  std::string display_name = DisplayString(x.display);
  return std::make_unique<X11Presenter>(std::move(x), std::move(display_name), options.on_display_lost);
}

}  // namespace winplat::x11
