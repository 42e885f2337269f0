// "Edit": a text field, one line or (ES_MULTILINE) several, with a
// selection, a length limit for what the user types, a modified flag and a
// read-only state. Positions count bytes (UTF-8 stands in for the ANSI code
// page); lines of a multi-line field end with "\r\n".
#include "control_classes.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace winplat::controls {
namespace {

constexpr std::size_t kDefaultLimit = 32767;
constexpr std::size_t kSingleLineMaximum = 0x7FFFFFFE;

class Edit : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_CREATE:
        text_ = StoredText(hwnd);
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multiline(hwnd) ? DLGC_WANTALLKEYS : 0);
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        text_ = text ? text : "";
        anchor_ = caret_ = 0;
        modified_ = false;
        undo_.reset();
        StoreText(hwnd, text_);
        InvalidateRect(hwnd, nullptr, TRUE);
        // A multi-line field does not report text set by its program.
        if (!Multiline(hwnd)) Changed(hwnd);
        return TRUE;
      }
      case WM_SETFOCUS:
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
      case EM_GETSEL: {
        const auto [start, end] = Selection();
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
        if (start > 0xFFFF || end > 0xFFFF) return -1;
        return static_cast<LRESULT>(MAKELONG(start, end));
      }
      case EM_SETSEL:
        SetSelection(static_cast<int>(static_cast<INT_PTR>(wparam)), static_cast<int>(lparam));
        return 0;
      case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lparam);
        if (wparam) undo_ = text_;
        Replace(hwnd, text ? text : "");
        return 0;
      }
      case EM_SCROLLCARET:
        return TRUE;
      case EM_GETMODIFY:
        return modified_ ? TRUE : FALSE;
      case EM_SETMODIFY:
        modified_ = wparam != 0;
        return 0;
      case EM_LIMITTEXT:
        limit_ = wparam ? static_cast<std::size_t>(wparam)
                        : (Multiline(hwnd) ? static_cast<std::size_t>(0xFFFFFFFFu) : kSingleLineMaximum);
        return 0;
      case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(limit_);
      case EM_SETREADONLY:
        SetStyleBits(hwnd, ES_READONLY, wparam != 0);
        return TRUE;
      case EM_GETLINECOUNT: {
        if (!Multiline(hwnd)) return 1;
        LRESULT lines = 1;
        for (std::size_t at = text_.find("\r\n"); at != std::string::npos; at = text_.find("\r\n", at + 2)) ++lines;
        return lines;
      }
      case EM_CANUNDO:
        return undo_ ? TRUE : FALSE;
      case EM_EMPTYUNDOBUFFER:
        undo_.reset();
        return 0;
      case EM_UNDO: {
        if (!undo_) return FALSE;
        std::string before = std::move(*undo_);
        undo_ = text_;
        text_ = std::move(before);
        anchor_ = caret_ = text_.size();
        modified_ = true;
        StoreText(hwnd, text_);
        Changed(hwnd);
        return TRUE;
      }
      case WM_CHAR:
        Type(hwnd, static_cast<char>(wparam));
        return 0;
      case kUserTypeText: {
        if (StyleOf(hwnd) & ES_READONLY) return FALSE;
        const std::string& text = *reinterpret_cast<const std::string*>(lparam);
        for (char c : text) {
          // Through the window's procedure, as a subclass would see the keys.
          SendMessageA(hwnd, WM_CHAR, static_cast<unsigned char>(c), 1);
          if (!IsWindow(hwnd)) break;
        }
        return TRUE;
      }
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  static bool Multiline(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }

  std::pair<std::size_t, std::size_t> Selection() const {
    return {std::min(anchor_, caret_), std::max(anchor_, caret_)};
  }

  void SetSelection(int start, int end) {
    const auto length = static_cast<long long>(text_.size());
    if (start == -1) {
      anchor_ = caret_;  // drops the selection, keeps the caret
      return;
    }
    auto clamp = [&](int value) {
      return static_cast<std::size_t>(value < 0 ? length : std::min<long long>(value, length));
    };
    anchor_ = clamp(start);
    caret_ = clamp(end);
  }

  // Puts text in place of the selection; what exceeds the limit is cut.
  // Returns false when nothing could go in.
  bool Replace(HWND hwnd, std::string insert) {
    const auto [start, end] = Selection();
    const std::size_t kept = text_.size() - (end - start);
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
      insert.resize(room);
      cut = true;
    }
    if (cut) NotifyCommand(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd)) return false;
    if (insert.empty() && start == end) return !cut;
    text_.replace(start, end - start, insert);
    anchor_ = caret_ = start + insert.size();
    modified_ = true;
    StoreText(hwnd, text_);
    InvalidateRect(hwnd, nullptr, TRUE);
    Changed(hwnd);
    return true;
  }

  // A character typed by the user.
  void Type(HWND hwnd, char c) {
    const DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) return;
    const auto [start, end] = Selection();
    if (c == '\b') {
      if (start == end && start > 0) {
        // One whole character back, its UTF-8 continuation bytes included.
        std::size_t from = start - 1;
        while (from > 0 && (static_cast<unsigned char>(text_[from]) & 0xC0) == 0x80) --from;
        if (from > 0 && from + 1 == start && text_.compare(from - 1, 2, "\r\n") == 0) from -= 1;
        anchor_ = from;
      }
      undo_ = text_;
      Replace(hwnd, "");
      return;
    }
    std::string insert(1, c);
    if (c == '\r' || c == '\n') {
      // Enter belongs to the dialog unless the field has several lines.
      if (!(style & ES_MULTILINE)) return;
      insert = "\r\n";
    } else if (c == '\t') {
      if (!(style & ES_MULTILINE)) return;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      return;
    } else if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
      return;
    } else if (style & ES_UPPERCASE) {
      insert[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (style & ES_LOWERCASE) {
      insert[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (text_.size() - (end - start) + insert.size() > limit_) {
      NotifyCommand(hwnd, EN_MAXTEXT);
      return;
    }
    undo_ = text_;
    Replace(hwnd, insert);
  }

  void Changed(HWND hwnd) {
    NotifyCommand(hwnd, EN_UPDATE);
    if (IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
  }

  std::string text_;
  std::size_t anchor_ = 0;  // where the selection started
  std::size_t caret_ = 0;   // where it ends, the caret
  std::size_t limit_ = kDefaultLimit;
  bool modified_ = false;
  std::optional<std::string> undo_;
};

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<Edit>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
