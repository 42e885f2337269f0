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
//   list                        every shown top-level window
//   focus ID TIMEOUT_MS         waits until the window has the keyboard
//                               focus; prints the focused window's id
//   away                        the keyboard leaves every window for the
//                               desktop, as when the user turns to another
//                               program
//   free TIMEOUT_MS             waits until no program holds the pointer
//                               (this helper can take it and let it go)
//   place ID X Y                moves the window on the screen, as a user
//                               does without a window manager
//   report ID X Y               a window manager's report that the window
//                               now sits at X Y on the screen (a synthetic
//                               ConfigureNotify), the window itself unmoved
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
