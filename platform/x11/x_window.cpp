/*
 * Keeps one X window in step with a top-level window of the layer by comparing new input with what
 * it remembers and sending the difference. Follow compares the incoming state with the stored one
 * and turns changes into X requests; Show does the same for pixels, against a buffer that Redraw
 * later draws from. ServerMoved and ServerIconified record what the window manager did, so that
 * Follow does not send it back. Pictures are expected to be cut with ShownPart first, which uses
 * the same frame insets as the window's geometry.
 */
#include "x_window.h"

#include <win/window.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace winplat::x11 {
namespace {

// A picture's COLORREF (0x00BBGGRR) as a 32-bit TrueColor pixel 0x00RRGGBB.
inline std::uint32_t ServerPixel(COLORREF c) {
  // Swaps the outer bytes and leaves green in place: 0x00332211 (blue 33, green 22, red 11)
  // becomes 0x00112233.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Never below 1, even for an empty or inverted rectangle: X refuses a window of zero width or
// height with a BadValue error.
int WidthOf(const RECT& r) {
  return std::max<int>(1, r.right - r.left);
}
int HeightOf(const RECT& r) {
  return std::max<int>(1, r.bottom - r.top);
}

// Menus, lists and tips have no caption: the window manager leaves them be.
bool IsPopup(const TopLevelWindow& state) {
  return !(state.style & WS_CAPTION);
}

}  // namespace

// Interns the names in one round trip to the server. False as the only-if-exists argument makes
// the server create names it does not know yet, so no field is left at None.
void Atoms::Load(Display* display) {
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "_NET_WM_ICON",
                         "_NET_WM_PID",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                         "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                         "_NET_WM_WINDOW_TYPE_TOOLTIP",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_MODAL",
                         "WM_STATE",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_WM_STATE_ABOVE"};
  Atom atoms[std::size(names)];
  XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
  // Matched to names by position: the i-th field receives the i-th atom. A new atom goes at the
  // same index in both lists; a shift would give fields the wrong atoms, and a missing field would
  // let the loop read past the end.
  Atom* fields[] = {&wm_protocols, &wm_delete_window, &net_wm_name,        &utf8_string,
                    &net_wm_icon,  &net_wm_pid,       &net_wm_window_type, &type_normal,
                    &type_dialog,  &type_popup_menu,  &type_dropdown_menu, &type_tooltip,
                    &net_wm_state, &state_modal,      &wm_state,           &net_supporting_wm_check,
                    &state_above};
  for (std::size_t i = 0; i < std::size(names); ++i) *fields[i] = atoms[i];
}

// Creates the window unmapped and sets its hints before the closing Follow may map it, since a
// window manager reads them at mapping. The stored copy of the state has visible, active and
// minimised cleared, so that Follow sees those as changes; title, place and size already match
// there, which is why the title is set separately.
XWindow::XWindow(XContext& x, const TopLevelWindow& state, Window owner) : x_(x), state_(state) {
  // Shown, activated and minimised by Follow below, as any later change.
  state_.visible = false;
  state_.active = false;
  state_.style &= ~static_cast<DWORD>(WS_MINIMIZE);
  Display* d = x_.display;
  popup_ = IsPopup(state);
  // Needed before ShownRect, which subtracts it. With a frame of 4, 30, 4, 4 (left, top, right,
  // bottom), a layer rectangle 100,100 to 500,400 is shown as 104,130 to 496,396.
  if (x_.managed && !popup_) inset_ = state.own_frame;
  const RECT shown = ShownRect(state.rect);
  XSetWindowAttributes attributes{};
  // Override-redirect makes the server map and place a popup directly, without asking the window
  // manager.
  attributes.override_redirect = popup_ ? True : False;
  attributes.background_pixmap = None;  // the picture covers it all; no flash of a background
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
  attributes.colormap = DefaultColormap(d, x_.screen);
  window_ = XCreateWindow(d, RootWindow(d, x_.screen), shown.left, shown.top, WidthOf(shown), HeightOf(shown),
                          0, x_.depth, InputOutput, x_.visual,
                          CWOverrideRedirect | CWBackPixmap | CWEventMask | CWColormap, &attributes);
  // Recorded so that the Follow at the end finds the size unchanged and sends no resize.
  server_width_ = WidthOf(shown);
  server_height_ = HeightOf(shown);

  XClassHint class_hint{const_cast<char*>("scandesk"), const_cast<char*>(x_.app_class.c_str())};
  XSetClassHint(d, window_, &class_hint);
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(d, window_, &wm_hints);
  // Placed where the program puts it; a window manager's frame goes around
  // it there (static gravity), its caption where the program's own was.
  XSizeHints size_hints{};
  size_hints.flags = USPosition | USSize | PPosition | PSize | PWinGravity;
  size_hints.x = shown.left;
  size_hints.y = shown.top;
  size_hints.width = WidthOf(shown);
  size_hints.height = HeightOf(shown);
  size_hints.win_gravity = StaticGravity;
  // Without a sizing border the minimum and maximum are the same, which tells the window manager
  // not to offer resizing.
  if (!(state.style & WS_THICKFRAME)) {
    size_hints.flags |= PMinSize | PMaxSize;
    size_hints.min_width = size_hints.max_width = size_hints.width;
    size_hints.min_height = size_hints.max_height = size_hints.height;
  }
  XSetWMNormalHints(d, window_, &size_hints);
  XSetWMProtocols(d, window_, &x_.atoms.wm_delete_window, 1);
  // Xlib takes format 32 property data as an array of long, even where a long has 64 bits, so an
  // int would be read wrongly here. The icon's unsigned long items and the Atom values below
  // follow the same rule.
  const long pid = static_cast<long>(getpid());
  XChangeProperty(d, window_, x_.atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (!x_.icon.empty()) {
    XChangeProperty(d, window_, x_.atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(x_.icon.data()), static_cast<int>(x_.icon.size()));
  }
  // A popup counts as a tooltip when topmost and as a menu otherwise; a captioned window counts as
  // a dialog when it has an owner and as a normal window when it has none.
  Atom type = x_.atoms.type_normal;
  if (popup_) {
    type = (state.ex_style & WS_EX_TOPMOST) ? x_.atoms.type_tooltip : x_.atoms.type_popup_menu;
  } else if (state.owner) {
    type = x_.atoms.type_dialog;
  }
  XChangeProperty(d, window_, x_.atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  if (owner) XSetTransientForHint(d, window_, owner);
  if (x_.input_method) {
    input_context_ = XCreateIC(x_.input_method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                               XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    if (input_context_) {
      // The input method may need events beyond our own. XSelectInput replaces the whole mask, so
      // ours is joined with the filter's rather than left out.
      long filter = 0;
      XGetICValues(input_context_, XNFilterEvents, &filter, nullptr);
      XSelectInput(d, window_, attributes.event_mask | filter);
    }
  }
  SetTitle(state.title);
  Follow(state, owner);
}

// The input context refers to the window, so it goes first, then the image, then the window. After
// a lost connection the requests are skipped, while Release still frees the local memory.
XWindow::~XWindow() {
  if (input_context_ && !x_.lost) XDestroyIC(input_context_);
  Release();
  if (window_ && !x_.lost) XDestroyWindow(x_.display, window_);
}

// Writes the title twice: as UTF-8 in _NET_WM_NAME, and as WM_NAME for window managers that read
// just the older property.
void XWindow::SetTitle(const std::string& title) {
  Display* d = x_.display;
  XChangeProperty(d, window_, x_.atoms.net_wm_name, x_.atoms.utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XTextProperty text{};
  char* list[] = {const_cast<char*>(title.c_str())};
  // A positive result counts characters that could not be converted, and the text is still usable;
  // negative results are errors.
  if (Xutf8TextListToTextProperty(d, list, 1, XUTF8StringStyle, &text) >= Success) {
    XSetWMName(d, window_, &text);
    XFree(text.value);
  }
}

// Replaces the whole property, so both atoms are written together when both apply, and the
// property is removed when neither does. An unchanged pair sends nothing.
void XWindow::SetStates(bool modal, bool above) {
  if (modal == modal_ && above == above_) return;
  modal_ = modal;
  above_ = above;
  // Set before mapping: the window manager reads it then.
  std::vector<Atom> states;
  if (modal) states.push_back(x_.atoms.state_modal);
  if (above) states.push_back(x_.atoms.state_above);
  if (!states.empty()) {
    XChangeProperty(x_.display, window_, x_.atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
  } else {
    XDeleteProperty(x_.display, window_, x_.atoms.net_wm_state);
  }
}

// Moves each edge inwards by the frame, then keeps at least one pixel each way, in case the frame
// is larger than the window.
RECT XWindow::ShownRect(const RECT& rect) const {
  RECT shown{rect.left + inset_.left, rect.top + inset_.top, rect.right - inset_.right,
             rect.bottom - inset_.bottom};
  shown.right = std::max(shown.right, shown.left + 1);
  shown.bottom = std::max(shown.bottom, shown.top + 1);
  return shown;
}

// Copies the picture row by row without the frame. With insets 4, 30, 4, 4 a 400x300 picture gives
// 392x266, its first pixel taken from column 4 of row 30. A frame larger than the picture gives an
// empty result, which Show ignores.
RgbImage XWindow::ShownPart(const RgbImage& composed) const {
  if (inset_.left == 0 && inset_.top == 0 && inset_.right == 0 && inset_.bottom == 0) return composed;
  RgbImage part;
  part.width = std::max(0, composed.width - inset_.left - inset_.right);
  part.height = std::max(0, composed.height - inset_.top - inset_.bottom);
  part.pixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
  for (int y = 0; y < part.height; ++y) {
    const COLORREF* from =
        composed.pixels.data() + static_cast<std::size_t>(y + inset_.top) * composed.width + inset_.left;
    std::copy(from, from + part.width, part.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part.width);
  }
  return part;
}

// Each step compares the new state with state_, which is therefore replaced last. The modal and
// above hints come before mapping, and minimising and focus after it, since they depend on mapped_
// or on the window being shown.
void XWindow::Follow(const TopLevelWindow& state, Window owner) {
  Display* d = x_.display;
  if (state.title != state_.title) SetTitle(state.title);
  if (x_.managed && !popup_) inset_ = state.own_frame;
  const RECT shown = ShownRect(state.rect);
  bool moved = state.rect.left != state_.rect.left || state.rect.top != state_.rect.top;
  // The layer taking a place the server gave is no move of the program's:
  // sending it back would drag the window to where the user left it before.
  for (auto told = told_places_.begin(); told != told_places_.end(); ++told) {
    // Places told before the matching one are dropped too, as the layer has passed them. With
    // 10,10 then 20,20 then 30,30 waiting, a state at 20,20 leaves just 30,30 and sends no move.
    // The erase invalidates the iterator, so the loop must end here.
    if (told->x == state.rect.left && told->y == state.rect.top) {
      told_places_.erase(told_places_.begin(), told + 1);
      moved = false;
      break;
    }
  }
  // Compared with the server's last known size, not the layer's previous one: when the layer
  // catches up with a resize the server already made, nothing is sent.
  const bool sized = WidthOf(shown) != server_width_ || HeightOf(shown) != server_height_;
  if (moved) {
    XMoveResizeWindow(d, window_, shown.left, shown.top, WidthOf(shown), HeightOf(shown));
  } else if (sized) {
    // The place may be one the layer has not yet caught up with.
    XResizeWindow(d, window_, static_cast<unsigned>(WidthOf(shown)), static_cast<unsigned>(HeightOf(shown)));
  }
  if (moved || sized) {
    server_width_ = WidthOf(shown);
    server_height_ = HeightOf(shown);
  }
  // A dialog is modal while its owner takes no input.
  (void)owner;
  // Once the window is mapped the window manager owns this property, so it is written only while
  // unmapped.
  if (!mapped_) SetStates(state.owner && !popup_ && !state.owner_enabled, state.topmost && !popup_);
  if (state.visible && !mapped_) {
    XMapRaised(d, window_);
    mapped_ = true;
    raised_ = true;
  } else if (!state.visible && mapped_) {
    XUnmapWindow(d, window_);
    mapped_ = false;
    iconic_ = false;
  }
  // Minimised or restored by the program: the window manager keeps it as an
  // icon (or in its task list), or brings it back; a bare server has
  // nowhere to keep it, so it stays in view. Only a change of the layer's
  // state counts: one that has not yet caught up with the manager's own
  // minimise must not undo it.
  const bool minimised = (state.style & WS_MINIMIZE) != 0;
  const bool was_minimised = (state_.style & WS_MINIMIZE) != 0;
  // The last test skips what the window manager did itself. After the user minimises,
  // ServerIconified has set iconic_, so the layer's later minimised state differs from the old one
  // but matches iconic_, and no request goes out.
  if (x_.managed && !popup_ && mapped_ && minimised != was_minimised && minimised != iconic_) {
    if (minimised) {
      XIconifyWindow(d, window_, x_.screen);
    } else {
      XMapWindow(d, window_);
    }
    iconic_ = minimised;
  }
  // The program's active window has the keyboard (once the server shows it).
  if (state.active && !state_.active && state.visible && !popup_) {
    XRaiseWindow(d, window_);
    raised_ = true;
    wants_focus_ = true;
    TakeFocus();
  }
  // Drops a focus request still waiting for the window to become viewable, so that an inactive
  // window does not take the keyboard later.
  if (!state.active) wants_focus_ = false;
  state_ = state;
}

// Compares with the newest place told, or with the layer's own when none is waiting, so x and y
// must be layer coordinates, as LayerPlace gives. With the layer at 10,10, a first report of 50,50
// returns true and a repeat returns false.
bool XWindow::ServerMoved(int x, int y) {
  const POINT last = told_places_.empty() ? POINT{state_.rect.left, state_.rect.top} : told_places_.back();
  if (x == last.x && y == last.y) return false;
  told_places_.push_back(POINT{x, y});
  // A layer that never takes them (its window is going) keeps no long list.
  if (told_places_.size() > 64) told_places_.pop_front();
  return true;
}

// Notes the new condition before answering, so that Follow knows of it when the layer's state
// arrives.
bool XWindow::ServerIconified(bool iconic) {
  if (iconic == iconic_) return false;
  iconic_ = iconic;
  return ((state_.style & WS_MINIMIZE) != 0) != iconic;
}

void XWindow::Viewable(bool viewable) {
  viewable_ = viewable;
  TakeFocus();
}

// The server answers XSetInputFocus with BadMatch for a window that is not viewable, so the wish
// waits until Viewable reports it. It is cleared once sent, so each activation asks for focus
// once.
void XWindow::TakeFocus() {
  if (!wants_focus_ || !viewable_) return;
  XSetInputFocus(x_.display, window_, RevertToParent, CurrentTime);
  wants_focus_ = false;
}

// Prepares a buffer and an image of the given size, first in shared memory and, if a step there
// fails, in local_. Release resets the size fields, so they are set after it. On false there is no
// image to draw with.
bool XWindow::Allocate(int width, int height) {
  Release();
  Display* d = x_.display;
  width_ = width;
  height_ = height;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (x_.shm) {
    image_ = XShmCreateImage(d, x_.visual, static_cast<unsigned>(x_.depth), ZPixmap, nullptr, &shm_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image_) {
      shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (shm_.shmid >= 0) {
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
          shm_.readOnly = False;
          image_->data = shm_.shmaddr;
          attached_ = XShmAttach(d, &shm_) != 0;
          // Waits until the server has handled the attach. The segment is marked for removal next,
          // and a server that had not attached by then might no longer find it.
          XSync(d, False);
          // Gone once both sides let go.
          shmctl(shm_.shmid, IPC_RMID, nullptr);
          if (attached_) {
            pixels_ = reinterpret_cast<std::uint32_t*>(shm_.shmaddr);
            return true;
          }
          shmdt(shm_.shmaddr);
        } else {
          shmctl(shm_.shmid, IPC_RMID, nullptr);
        }
      }
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
  }
  local_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  // Rows are exactly width * 4 bytes, matching the width_ stride Show uses. The image points into
  // local_, which must not be resized while the image exists.
  image_ = XCreateImage(d, x_.visual, static_cast<unsigned>(x_.depth), ZPixmap, 0,
                        reinterpret_cast<char*>(local_.data()), static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 32, width * 4);
  pixels_ = local_.data();
  return image_ != nullptr;
}

// Detaches the server's side and waits for it before unmapping ours. It leaves the fields as if
// nothing had been allocated, so a second call does nothing more, and the next Show sends a whole
// picture.
void XWindow::Release() {
  if (attached_) {
    if (!x_.lost) {
      XShmDetach(x_.display, &shm_);
      XSync(x_.display, False);
    }
    shmdt(shm_.shmaddr);
    attached_ = false;
  }
  if (image_) {
    image_->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image_);
    image_ = nullptr;
  }
  pixels_ = nullptr;
  local_.clear();
  width_ = height_ = 0;
  has_picture_ = false;
}

// Copies a rectangle to the same place in the window. Apart from dropping empty sizes it does no
// clipping, so callers pass coordinates inside the picture.
void XWindow::Put(int x, int y, int width, int height) {
  if (!image_ || width <= 0 || height <= 0) return;
  if (attached_) {
    XShmPutImage(x_.display, window_, DefaultGC(x_.display, x_.screen), image_, x, y, x, y,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), False);
  } else {
    XPutImage(x_.display, window_, DefaultGC(x_.display, x_.screen), image_, x, y, x, y,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
}

void XWindow::Show(const RgbImage& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  // With no picture yet, or one of another size, the buffer says nothing about what the window
  // shows, so every row is sent in full.
  const bool whole = !has_picture_ || picture.width != width_ || picture.height != height_;
  if (whole && (picture.width != width_ || picture.height != height_ || !image_)) {
    if (!Allocate(picture.width, picture.height)) return;
  }
  // Rows that changed, sent as bands of consecutive rows, each cut to the
  // columns that changed in it.
  std::vector<std::uint32_t> row(static_cast<std::size_t>(picture.width));
  // The right edge and the flush end are exclusive. If rows 10 to 12 change in columns 5 to 8, 3
  // to 6 and 7 to 9, the unchanged row 13 flushes one band: columns 3 to 8 of those three rows.
  // Unchanged pixels inside it are sent too, correctly, as the buffer holds the full rows.
  int band_top = -1, band_left = picture.width, band_right = 0;
  auto flush = [&](int end) {
    if (band_top >= 0) Put(band_left, band_top, band_right - band_left, end - band_top);
    band_top = -1;
    band_left = picture.width;
    band_right = 0;
  };
  for (int y = 0; y < picture.height; ++y) {
    const COLORREF* from = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x) row[static_cast<std::size_t>(x)] = ServerPixel(from[x]);
    std::uint32_t* shown = pixels_ + static_cast<std::size_t>(y) * width_;
    int left = 0, right = picture.width;
    if (!whole) {
      while (left < right && shown[left] == row[static_cast<std::size_t>(left)]) ++left;
      while (right > left && shown[right - 1] == row[static_cast<std::size_t>(right - 1)]) --right;
    }
    if (left == right) {
      flush(y);
      continue;
    }
    // The buffer is updated before the band is flushed, because Put reads from it.
    std::memcpy(shown + left, row.data() + left, static_cast<std::size_t>(right - left) * 4);
    if (band_top < 0) band_top = y;
    band_left = std::min(band_left, left);
    band_right = std::max(band_right, right);
  }
  // Sends a band that reaches the bottom row, which no unchanged row below has closed.
  flush(picture.height);
  has_picture_ = true;
}

void XWindow::Redraw(int x, int y, int width, int height) {
  if (!has_picture_) return;
  // The far edges are worked out before x and y are raised to 0; otherwise a start of -5 with
  // width 20 would cover 20 columns instead of 15. They stop at the picture: in one 392 wide, 40
  // columns from 380 become 12.
  const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
  x = std::max(x, 0);
  y = std::max(y, 0);
  Put(x, y, x1 - x, y1 - y);
}

}  // namespace winplat::x11
