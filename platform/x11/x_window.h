// One top-level window of the layer on the X server: the X window with its
// hints, and the picture shown in it, kept in the server's pixel format (in
// shared memory when the server offers MIT-SHM) so that a new picture sends
// only the rows that changed and an exposure is redrawn without the program.
// Used only on the presenter's thread.
#pragma once

#include <win/display.h>
#include <win/gdi_surface.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace winplat::x11 {

struct Atoms {
  Atom wm_protocols, wm_delete_window, net_wm_name, utf8_string, net_wm_icon, net_wm_pid, net_wm_window_type,
      type_normal, type_dialog, type_popup_menu, type_dropdown_menu, type_tooltip, net_wm_state, state_modal,
      wm_state, net_supporting_wm_check, state_above;
  void Load(Display* display);
};

struct XContext {
  Display* display = nullptr;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool shm = false;
  Atoms atoms{};
  XIM input_method = nullptr;
  std::vector<unsigned long> icon;  // _NET_WM_ICON: width, height, ARGB...
  std::string app_class;
  // A window manager runs: it draws the captions and borders of the windows
  // it manages, which then show the program's picture without its own.
  bool managed = false;
  // The connection to the server was lost: nothing may be sent on it again
  // (Xlib would wait for ever for the answers); only our own memory is freed.
  bool lost = false;
};

class XWindow {
 public:
  XWindow(XContext& x, const TopLevelWindow& state, Window owner);
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  Window id() const { return window_; }
  XIC input_context() const { return input_context_; }
  const TopLevelWindow& state() const { return state_; }
  bool popup() const { return popup_; }
  bool mapped() const { return mapped_; }

  // Follows the layer's state: title, place, size, shown or hidden,
  // minimised, modal.
  void Follow(const TopLevelWindow& state, Window owner);
  // What the server shows of a picture the layer composed: all of it, or
  // without the window's own caption and border where the window manager
  // draws its own.
  RgbImage ShownPart(const RgbImage& composed) const;
  // The layer's place and size of the window for the server's (which leave
  // out the window's own frame under a window manager).
  POINT LayerPlace(int x, int y) const { return POINT{x - inset_.left, y - inset_.top}; }
  POINT LayerPoint(int x, int y) const { return POINT{x + inset_.left, y + inset_.top}; }
  SIZE LayerSize(int width, int height) const {
    return SIZE{width + inset_.left + inset_.right, height + inset_.top + inset_.bottom};
  }
  // Shows a new picture (a ShownPart), sending only the rows that differ
  // from the shown one.
  void Show(const RgbImage& picture);
  // Draws part of the shown picture again (an exposure).
  void Redraw(int x, int y, int width, int height);
  // The size the server last gave the window.
  void ServerSize(int width, int height) { server_width_ = width, server_height_ = height; }
  int server_width() const { return server_width_; }
  int server_height() const { return server_height_; }
  // Whether the window was raised (mapped or activated) since last asked.
  bool TakeRaised() { return std::exchange(raised_, false); }
  // The server mapped or unmapped the window.
  void Viewable(bool viewable);
  // The window manager minimised the window (true) or brought it back:
  // true when the layer is to be told, that is when its window is not
  // already so.
  bool ServerIconified(bool iconic);
  // The server has the window at x, y of the screen (the user or a window
  // manager moved it): true when the layer is to be told, that is when
  // neither the layer's place nor the last one told is that place. Until the
  // layer's state comes with a place told, Follow sends no move of its own.
  bool ServerMoved(int x, int y);

 private:
  void SetTitle(const std::string& title);
  void SetStates(bool modal, bool above);
  bool Allocate(int width, int height);
  void Release();
  void Put(int x, int y, int width, int height);
  void TakeFocus();
  // The part of the layer's window the server shows, on the screen.
  RECT ShownRect(const RECT& rect) const;

  XContext& x_;
  TopLevelWindow state_;
  Window window_ = 0;
  XIC input_context_ = nullptr;
  bool popup_ = false;
  bool mapped_ = false;
  bool modal_ = false;
  bool above_ = false;
  bool raised_ = false;
  bool viewable_ = false;
  bool wants_focus_ = false;
  bool iconic_ = false;  // minimised by the window manager or for the layer
  // The window's own frame, left out of what the server shows (all 0 on a
  // bare server and for popups).
  RECT inset_{};
  int server_width_ = 0;
  int server_height_ = 0;
  // Places the server gave the window and the layer was told of but has not
  // taken yet, oldest first.
  std::deque<POINT> told_places_;
  // The shown picture in the server's format, and the image over it.
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* pixels_ = nullptr;
  std::vector<std::uint32_t> local_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  bool attached_ = false;
  bool has_picture_ = false;
};

}  // namespace winplat::x11
