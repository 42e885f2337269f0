// Extension points of the window and message core for the layers above it:
// the drawing layer (a surface per window), the framework (pre-translation,
// dialog identity) and the operator (modal dialogs shown, idle, ended).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <win/base_types.h>
#include <win/messages.h>

namespace winplat {

// State another layer keeps per window, under a key of its own ("gdi.surface",
// "afx.wnd" ...). The window holds it until it is destroyed; the callbacks run
// on the thread that changed the window, outside every lock of this layer.
class WindowExtension {
 public:
  virtual ~WindowExtension() = default;
  // The client area got a new size (also once at creation).
  virtual void OnClientSizeChanged(HWND /*hwnd*/, int /*width*/, int /*height*/) {}
  // The window is being destroyed (after WM_NCDESTROY, or when its thread ended).
  virtual void OnWindowDestroyed(HWND /*hwnd*/) {}
};

// False for a window that does not exist. A null extension removes the key.
bool SetWindowExtension(HWND hwnd, const std::string& key, std::shared_ptr<WindowExtension> extension);
std::shared_ptr<WindowExtension> GetWindowExtension(HWND hwnd, const std::string& key);
template <class T>
std::shared_ptr<T> GetWindowExtensionAs(HWND hwnd, const std::string& key) {
  return std::dynamic_pointer_cast<T>(GetWindowExtension(hwnd, key));
}

// The top-left place of a window `width` by `height` pixels centred on the
// owner's window rectangle, or on the screen when there is no owner, moved in
// as far as it would pass an edge of the screen (its top-left corner on the
// screen when it is larger).
POINT CentredOver(HWND owner, int width, int height);

// A window's rectangle on the screen moved the least that keeps it on the
// screen; one larger than the screen goes to its top left corner.
RECT KeptOnScreen(const RECT& window);

// The top-left place of a popup `size` opened from `anchor` (screen
// coordinates: a menu bar's item, a combo box, a tool): under it at its left,
// or over it when it does not fit under but does over; moved in from the
// screen's right edge (not past its left) and kept on it.
POINT PlacedUnder(const RECT& anchor, SIZE size);

// Takes the window's update rectangle and erase flag and validates it, as
// BeginPaint does; false when nothing was to be painted.
bool TakePaintUpdate(HWND hwnd, RECT* update, bool* erase);

// The framework's pre-translation (its PreTranslateMessage chain). Every loop
// of this layer (modal loops, message boxes, the operator's pumps) calls it for
// each message taken from the queue before TranslateMessage and
// DispatchMessageA; true means consumed. Called on the pumping thread. The
// framework's own message loop calls PreTranslate() the same way.
using PreTranslateHandler = std::function<bool(MSG* msg)>;
void SetPreTranslateHandler(PreTranslateHandler handler);
bool PreTranslate(MSG* msg);

// Waits up to timeout_ms until the calling thread has a message (sent
// messages run meanwhile); false when none came.
bool WaitMessageTimeout(DWORD timeout_ms);

// Takes one message (waiting for it), pre-translates, translates and
// dispatches it. False when WM_QUIT came; the quit stays posted for the
// caller's outer loop to see.
bool PumpOneMessage();

// Runs the modal loop of a dialog window that the caller has created, until
// EndDialog ends it or the window is destroyed: disables the owner, shows the
// dialog when it is hidden, and enables the owner again at the end. Returns the EndDialog result (0 when the
// window was destroyed or WM_QUIT came; WM_QUIT stays posted). The caller destroys the window afterwards. An
// EndDialog that came before the loop (from the dialog's own initialisation) ends it at once, without showing
// it. Key messages that pre-translation leaves go through IsDialogMessageA of the dialog.
INT_PTR RunModalLoop(HWND dialog);

// Who a dialog is, for the operator: its template id and its class name
// (such as "CContDlg"); the framework sets them before the modal loop runs.
void SetDialogIdentity(HWND dialog, int template_id, const std::string& class_name);

// What the operator learns about a modal dialog or message box.
struct ModalDialogInfo {
  HWND hwnd = nullptr;
  DWORD thread_id = 0;
  HWND owner = nullptr;
  std::string caption;
  std::string text;        // a message box's text
  int template_id = 0;     // a framework dialog's template
  std::string class_name;  // a framework dialog's class
  bool is_message_box = false;
  UINT message_box_style = 0;
};

// Notified on the dialog's own thread. OnModalIdle comes each time the loop
// has nothing to do, before it waits.
class ModalObserver {
 public:
  virtual ~ModalObserver() = default;
  virtual void OnModalStart(const ModalDialogInfo& /*info*/) {}
  virtual void OnModalIdle(HWND /*dialog*/) {}
  virtual void OnModalEnd(HWND /*dialog*/, INT_PTR /*result*/) {}
};
// One observer at a time (the operator); null removes it.
void SetModalObserver(std::shared_ptr<ModalObserver> observer);

}  // namespace winplat
