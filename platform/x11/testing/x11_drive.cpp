// Test helper: drives an X server as a user would and reads what it shows,
// so the display tests themselves link nothing of X. Commands:
//   find TITLE TIMEOUT_MS       waits for a shown top-level window with that
//                               title; prints "ID X Y WIDTH HEIGHT OWNER_ID"
//   shot ID FILE.ppm            the window's picture as read from the server
//   close ID                    the window manager's close (WM_DELETE_WINDOW)
//   move X Y | click X Y        pointer moves / left clicks at a screen point
//   click X Y HOW               HOW: "double" clicks twice at once, "Ctrl" or
//                               "Shift" clicks with that key held
//   key KEY...                  keys pressed and let go in turn; "Alt+s" holds
//                               Alt (also Ctrl+, Shift+); names are keysyms
//   type TEXT                   types the text
//   list                        every shown top-level window, bottom first
//   focus ID TIMEOUT_MS         waits until the window has the keyboard
//                               focus; prints the focused window's id
//   away                        the keyboard leaves every window for the
//                               desktop, as when the user turns to another
//                               program
//   give ID                     gives the window the keyboard, as a window
//                               manager does when the user turns to it
//   free TIMEOUT_MS             waits until no program holds the pointer
//                               (this helper can take it and let it go)
//   place ID X Y                moves the window on the screen, as a user
//                               does without a window manager
//   report ID X Y               a window manager's report that the window
//                               now sits at X Y on the screen (a synthetic
//                               ConfigureNotify), the window itself unmoved
//   drag X Y TO_X TO_Y          presses the left button at X Y, moves to
//                               TO_X TO_Y in steps and lets go
//   manager TIMEOUT_MS          waits until a window manager runs
//   decor ID                    what a window manager gave the window:
//                               "FRAMED LEFT RIGHT TOP BOTTOM" (FRAMED 1 when
//                               it is inside a frame of the manager's, then
//                               _NET_FRAME_EXTENTS) and "ICON_W ICON_H
//                               ICON_OPAQUE" (its _NET_WM_ICON's size and
//                               how many of its pixels are not see-through)
//   iconify ID                  asks the window manager to minimise it
// Under a window manager the windows found are the programs' own windows
// inside the manager's frames, with their places on the screen.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

Display* d = nullptr;

// A window may go while it is looked at (a dialog closing during "list"):
// the request about it fails, and the window is passed over. Xlib's default
// handler would end this helper instead.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

std::string TitleOf(Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False, utf8, &actual, &format,
                         &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

struct Found {
  Window id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  Window owner = 0;
  std::string title;
};

bool HasProperty(Window w, const char* name) {
  Atom actual;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, AnyPropertyType,
                                      &actual, &format, &count, &after, &data) == Success &&
                   actual != None;
  if (data) XFree(data);
  return has;
}

// The program's window in a window manager's frame: the one the manager
// gave a WM_STATE, found below the frame (0: none there).
Window ClientIn(Window frame, int depth) {
  if (HasProperty(frame, "WM_STATE")) return frame;
  if (depth == 0) return 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, frame, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = ClientIn(children[i], depth - 1);
  }
  if (children) XFree(children);
  return found;
}

std::vector<Found> Shown() {
  std::vector<Found> out;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    Found f;
    f.id = children[i];
    if (const Window client = ClientIn(children[i], 3); client && client != children[i]) {
      Window child;
      if (!XGetWindowAttributes(d, client, &a) || a.map_state != IsViewable ||
          !XTranslateCoordinates(d, client, DefaultRootWindow(d), 0, 0, &a.x, &a.y, &child)) {
        continue;
      }
      f.id = client;
    }
    f.x = a.x;
    f.y = a.y;
    f.width = a.width;
    f.height = a.height;
    XGetTransientForHint(d, f.id, &f.owner);
    f.title = TitleOf(f.id);
    out.push_back(f);
  }
  if (children) XFree(children);
  return out;
}

void Sync() {
  XSync(d, False);
}

void Modifier(const char* name, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XStringToKeysym(name)), down, CurrentTime);
}

bool Key(const std::string& spec) {
  std::vector<const char*> held;
  std::string rest = spec;
  for (;;) {
    if (rest.rfind("Alt+", 0) == 0)
      held.push_back("Alt_L"), rest = rest.substr(4);
    else if (rest.rfind("Ctrl+", 0) == 0)
      held.push_back("Control_L"), rest = rest.substr(5);
    else if (rest.rfind("Shift+", 0) == 0)
      held.push_back("Shift_L"), rest = rest.substr(6);
    else
      break;
  }
  KeySym sym = XStringToKeysym(rest.c_str());
  if (sym == NoSymbol) return false;
  KeyCode code = XKeysymToKeycode(d, sym);
  if (!code) return false;
  // An upper-case letter or a shifted sign needs Shift on the server's map.
  if (XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym)
    held.push_back("Shift_L");
  for (const char* m : held) Modifier(m, true);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) Modifier(*it, false);
  Sync();
  return true;
}

std::string KeysymName(char c) {
  switch (c) {
    case ' ':
      return "space";
    case '.':
      return "period";
    case '/':
      return "slash";
    case '-':
      return "minus";
    case '_':
      return "underscore";
    case '$':
      return "dollar";
    case ':':
      return "colon";
    default:
      return std::string(1, c);
  }
}

int Shot(Window w, const char* path) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return 1;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>((p >> 16) & 0xFF),
                                    static_cast<unsigned char>((p >> 8) & 0xFF),
                                    static_cast<unsigned char>(p & 0xFF)};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  XDestroyImage(image);
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open the display\n");
    return 3;
  }
  XSetErrorHandler(&IgnoreError);
  const std::string command = argv[1];
  int status = 0;
  if (command == "find" && argc == 4) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[3]));
    status = 1;
    while (status && std::chrono::steady_clock::now() < end) {
      for (const Found& f : Shown()) {
        if (f.title == argv[2]) {
          std::printf("%lu %d %d %d %d %lu\n", f.id, f.x, f.y, f.width, f.height, f.owner);
          status = 0;
          break;
        }
      }
      if (status) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } else if (command == "focus" && argc == 4) {
    const Window wanted = std::strtoul(argv[2], nullptr, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[3]));
    Window focus = 0;
    for (;;) {
      int revert = 0;
      XGetInputFocus(d, &focus, &revert);
      if (focus == wanted || std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::printf("%lu\n", focus);
    status = focus == wanted ? 0 : 1;
  } else if (command == "list") {
    for (const Found& f : Shown()) {
      std::printf("%lu %d %d %d %d %lu %s\n", f.id, f.x, f.y, f.width, f.height, f.owner, f.title.c_str());
    }
  } else if (command == "shot" && argc == 4) {
    status = Shot(std::strtoul(argv[2], nullptr, 0), argv[3]);
  } else if (command == "close" && argc == 3) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::strtoul(argv[2], nullptr, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    status = XSendEvent(d, e.xclient.window, False, NoEventMask, &e) ? 0 : 1;
    Sync();
  } else if ((command == "move" && argc == 4) || (command == "click" && (argc == 4 || argc == 5))) {
    const std::string how = argc == 5 ? argv[4] : "";
    const char* held = how == "Ctrl" ? "Control_L" : how == "Shift" ? "Shift_L" : nullptr;
    if (argc == 5 && !held && how != "double") return 2;
    XTestFakeMotionEvent(d, DefaultScreen(d), std::atoi(argv[2]), std::atoi(argv[3]), CurrentTime);
    if (held) Modifier(held, true);
    for (int i = 0; command == "click" && i < (how == "double" ? 2 : 1); ++i) {
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    if (held) Modifier(held, false);
    Sync();
  } else if (command == "away" && argc == 2) {
    XSetInputFocus(d, DefaultRootWindow(d), RevertToPointerRoot, CurrentTime);
    Sync();
  } else if (command == "give" && argc == 3) {
    XSetInputFocus(d, std::strtoul(argv[2], nullptr, 0), RevertToPointerRoot, CurrentTime);
    Sync();
  } else if (command == "free" && argc == 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
    status = 1;
    for (;;) {
      if (XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                       None, CurrentTime) == GrabSuccess) {
        XUngrabPointer(d, CurrentTime);
        Sync();
        status = 0;
        break;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else if (command == "place" && argc == 5) {
    XMoveWindow(d, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]));
    Sync();
  } else if (command == "report" && argc == 5) {
    const Window w = std::strtoul(argv[2], nullptr, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XEvent e{};
    e.xconfigure.type = ConfigureNotify;
    e.xconfigure.event = w;
    e.xconfigure.window = w;
    e.xconfigure.x = std::atoi(argv[3]);
    e.xconfigure.y = std::atoi(argv[4]);
    e.xconfigure.width = a.width;
    e.xconfigure.height = a.height;
    e.xconfigure.border_width = a.border_width;
    status = XSendEvent(d, w, False, StructureNotifyMask, &e) ? 0 : 1;
    Sync();
  } else if (command == "drag" && argc == 6) {
    const int x0 = std::atoi(argv[2]), y0 = std::atoi(argv[3]), x1 = std::atoi(argv[4]),
              y1 = std::atoi(argv[5]);
    XTestFakeMotionEvent(d, DefaultScreen(d), x0, y0, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    Sync();
    for (int step = 1; step <= 10; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      XTestFakeMotionEvent(d, DefaultScreen(d), x0 + (x1 - x0) * step / 10, y0 + (y1 - y0) * step / 10,
                           CurrentTime);
      Sync();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Sync();
  } else if (command == "manager" && argc == 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
    status = 1;
    while (status && std::chrono::steady_clock::now() < end) {
      if (HasProperty(DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK")) {
        status = 0;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  } else if (command == "decor" && argc == 3) {
    const Window w = std::strtoul(argv[2], nullptr, 0);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 1;
    if (children) XFree(children);
    long extents[4] = {};
    Atom actual;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &actual, &format, &n, &after, &data) == Success &&
        data) {
      for (unsigned long i = 0; i < n && i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
      XFree(data);
    }
    long icon_width = 0, icon_height = 0, opaque = 0;
    data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                           &actual, &format, &n, &after, &data) == Success &&
        data) {
      const long* icon = reinterpret_cast<long*>(data);
      if (n >= 2 && static_cast<unsigned long>(icon[0] * icon[1]) + 2 <= n) {
        icon_width = icon[0];
        icon_height = icon[1];
        for (long i = 0; i < icon_width * icon_height; ++i) opaque += (icon[2 + i] >> 24 & 0xFF) != 0;
      }
      XFree(data);
    }
    std::printf("%d %ld %ld %ld %ld\n%ld %ld %ld\n", parent != root ? 1 : 0, extents[0], extents[1],
                extents[2], extents[3], icon_width, icon_height, opaque);
  } else if (command == "iconify" && argc == 3) {
    status = XIconifyWindow(d, std::strtoul(argv[2], nullptr, 0), DefaultScreen(d)) ? 0 : 1;
    Sync();
  } else if (command == "key" && argc >= 3) {
    for (int i = 2; i < argc && !status; ++i) status = Key(argv[i]) ? 0 : 1;
  } else if (command == "type" && argc == 3) {
    for (const char* c = argv[2]; *c && !status; ++c) status = Key(KeysymName(*c)) ? 0 : 1;
  } else {
    status = 2;
  }
  XCloseDisplay(d);
  return status;
}
