// "Edit": a text field, one line or (ES_MULTILINE) several, with a
// selection, a length limit for what the user types, a modified flag and a
// read-only state. Positions count bytes (UTF-8 stands in for the ANSI code
// page); lines of a multi-line field end with "\r\n".
#include "control_classes.h"

#include <win/classic_look.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace winplat::controls {
namespace {

constexpr std::size_t kDefaultLimit = 32767;
constexpr std::size_t kSingleLineMaximum = 0x7FFFFFFE;

// Holds one field's text and editing state; the window comes in with each message and its style
// bits are read afresh. Typing arrives as WM_CHAR and goes through Type, which filters it and
// checks the limit, and then Replace, which also serves Delete and EM_REPLACESEL. text_ is the
// working copy, so each later change to it is passed to StoreText before the parent is notified.
// Offsets are byte positions in text_, and mouse points become offsets through PositionAt.
// Scrolling is settled only while painting.
class Edit : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_CREATE:
        text_ = StoredText(hwnd);
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_GETDLGCODE:
        // DLGC_HASSETSEL lets a dialog select the whole text when the user tabs in.
        // DLGC_WANTALLKEYS makes Enter and Tab reach a multi-line field, where Type inserts them;
        // a one-line field leaves them to the dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multiline(hwnd) ? DLGC_WANTALLKEYS : 0);
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        text_ = text ? text : "";
        // Old offsets may lie past the end of the new text, so both go back to 0. limit_ is not
        // consulted here: text set by the program may be longer than what the user could type.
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
        // Paint draws the caret and, without ES_NOHIDESEL, the selection only while the field has
        // the focus, so gaining or losing it needs a repaint.
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(hwnd)) return 0;
        SetFocus(hwnd);
        // The halves of lparam are signed: a point left of or above the client area is negative,
        // and without the cast to short -3 would read as 65533.
        const std::size_t at =
            PositionAt(hwnd, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        // Message times are 32-bit milliseconds that wrap round. The unsigned subtraction below
        // still gives the gap: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
        const DWORD now = GetMessageTime();
        if (message == WM_LBUTTONDBLCLK) {
          SelectWordAt(at);
          double_click_at_ = now;
          double_clicked_ = true;
        } else if (double_clicked_ && now - double_click_at_ <= GetDoubleClickTime()) {
          // A third click soon after a double click takes the whole line.
          SelectLineAt(at);
          double_clicked_ = false;
        } else {
          anchor_ = caret_ = at;
          double_clicked_ = false;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      case WM_KEYDOWN:
        Key(hwnd, static_cast<int>(wparam));
        return 0;
      case EM_GETSEL: {
        const auto [start, end] = Selection();
        if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
        if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
        // The return value has only 16 bits for each offset, so larger ones give -1; the pointers
        // above have already received the full values.
        if (start > 0xFFFF || end > 0xFFFF) return -1;
        return static_cast<LRESULT>(MAKELONG(start, end));
      }
      case EM_SETSEL:
        SetSelection(static_cast<int>(static_cast<INT_PTR>(wparam)), static_cast<int>(lparam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lparam);
        if (wparam) undo_ = text_;
        Replace(hwnd, text ? text : "");
        return 0;
      }
      case EM_SCROLLCARET:
        // Nothing to do at once: Paint calls ScrollToCaret each time it runs.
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
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      case EM_GETLINECOUNT: {
        if (!Multiline(hwnd)) return 1;
        LRESULT lines = 1;
        // Counts breaks plus one, so "ab\r\nc" gives 2 and a text that ends in a break has an
        // empty last line. Stepping by 2 passes over the pair just found.
        for (std::size_t at = text_.find("\r\n"); at != std::string::npos; at = text_.find("\r\n", at + 2))
          ++lines;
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
        // Text and saved copy change places, so a second EM_UNDO brings back what the first took
        // away. The copy is moved out first because undo_ is overwritten here.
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
          // A parent told of the change may destroy the window; the remaining characters then have
          // nowhere to go.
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

  static constexpr int kMargin = 1;

  // What the field shows: the text, or one '*' per character of a password.
  std::string Shown(HWND hwnd) const {
    if (!(StyleOf(hwnd) & ES_PASSWORD)) return text_;
    // One star per byte keeps the length equal to that of text_, so caret and selection offsets
    // fit either string.
    return std::string(text_.size(), '*');
  }

  // The lines of the field: start offsets into the text and their lengths.
  std::vector<std::pair<std::size_t, std::size_t>> Lines(HWND hwnd) const {
    // The result has at least one entry, which PositionAt and ScrollToCaret rely on. "ab\r\nc"
    // gives {0, 2} and {4, 1}; the break belongs to neither line.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    if (!Multiline(hwnd)) return {{0, text_.size()}};
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text_.find("\r\n", start);
      if (end == std::string::npos) {
        lines.emplace_back(start, text_.size() - start);
        return lines;
      }
      lines.emplace_back(start, end - start);
      start = end + 2;
    }
  }

  static int TextWidth(HDC hdc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  static int LineHeight(HDC hdc) {
    SIZE size{};
    GetTextExtentPoint32A(hdc, "Ag", 2, &size);
    return size.cy;
  }

  // Keeps the caret in sight: the field scrolls sideways (and down a
  // multi-line field) as the caret moves out of it.
  void ScrollToCaret(HWND hwnd, HDC hdc, const RECT& client) {
    const std::string shown = Shown(hwnd);
    const auto lines = Lines(hwnd);
    std::size_t line = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (caret_ >= lines[i].first && caret_ <= lines[i].first + lines[i].second) line = i;
    }
    const int caret_x = TextWidth(hdc, shown.substr(lines[line].first, caret_ - lines[line].first));
    const int width = std::max<int>(client.right - 2 * kMargin - 1, 1);
    // Leaves a quarter of the width free beyond the caret so that the next few characters need no
    // scrolling. With width 100 and nothing scrolled, a caret at 130 gives 130 - 100 + 25 = 55. If
    // it then goes back to 50, the next line gives 50 - 25 = 25.
    if (caret_x - scroll_x_ > width) scroll_x_ = caret_x - width + width / 4;
    if (caret_x < scroll_x_) scroll_x_ = std::max(0, caret_x - width / 4);
    const int visible = std::max<int>((client.bottom - client.top) / std::max(LineHeight(hdc), 1), 1);
    if (static_cast<int>(line) < first_line_) first_line_ = static_cast<int>(line);
    if (static_cast<int>(line) >= first_line_ + visible) first_line_ = static_cast<int>(line) - visible + 1;
  }

  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    const DWORD style = StyleOf(hwnd);
    const bool grey = IsGreyed(hwnd);
    const bool read_only = (style & ES_READONLY) != 0;
    Fill(hdc, client, Sys(grey || read_only ? COLOR_BTNFACE : COLOR_WINDOW));
    // Must come before scroll_x_ and first_line_ are used below. After the text got shorter it
    // also pulls first_line_ back to the caret's line, so the loop starts on a line that exists.
    ScrollToCaret(hwnd, hdc, client);
    const bool focused = GetFocus() == hwnd;
    const std::string shown = Shown(hwnd);
    const auto [sel_start, sel_end] = Selection();
    const bool show_selection = (focused || (style & ES_NOHIDESEL)) && sel_start != sel_end;
    const int height = LineHeight(hdc);
    const auto lines = Lines(hwnd);
    int y = Multiline(hwnd) ? 0 : std::max<int>(0, (client.bottom - height) / 2);
    const COLORREF text_colour = Sys(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    for (std::size_t i = static_cast<std::size_t>(first_line_); i < lines.size() && y < client.bottom; ++i) {
      const auto [start, length] = lines[i];
      const std::string line = shown.substr(start, length);
      int x = kMargin - scroll_x_;
      if (!Multiline(hwnd)) {
        const int w = TextWidth(hdc, line);
        if (style & ES_CENTER) x = (client.right - w) / 2;
        if (style & ES_RIGHT) x = client.right - kMargin - 1 - w;
      }
      DrawText(hdc, line, RECT{x, y, client.right + scroll_x_ + 4096, y + height}, kTextLeft, text_colour);
      if (show_selection) {
        // Cuts the selection down to this line. With "ab\r\nc" and 1..5 selected, the first line
        // gets 1..2 and the second 4..5; a line outside the selection gets a == b and is skipped.
        const std::size_t a = std::clamp(sel_start, start, start + length);
        const std::size_t b = std::clamp(sel_end, start, start + length);
        if (a < b) {
          const int x0 = x + TextWidth(hdc, shown.substr(start, a - start));
          const std::string picked = shown.substr(a, b - a);
          const RECT box{x0, y, x0 + TextWidth(hdc, picked), y + height};
          Fill(hdc, box, Sys(COLOR_HIGHLIGHT));
          DrawText(hdc, picked, RECT{box.left, box.top, box.right + 4096, box.bottom}, kTextLeft,
                   Sys(COLOR_HIGHLIGHTTEXT));
        }
      }
      if (focused && caret_ >= start && caret_ <= start + length) {
        const int cx = x + TextWidth(hdc, shown.substr(start, caret_ - start));
        VLine(hdc, cx, y, y + height, Sys(COLOR_WINDOWTEXT));
      }
      y += height;
    }
  }

  // The text position nearest a point of the client area.
  std::size_t PositionAt(HWND hwnd, int x, int y) {
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    const auto lines = Lines(hwnd);
    const int height = std::max(LineHeight(hdc), 1);
    std::size_t line = Multiline(hwnd) ? static_cast<std::size_t>(std::max(0, first_line_ + y / height)) : 0;
    line = std::min(line, lines.size() - 1);
    const std::string shown = Shown(hwnd);
    const auto [start, length] = lines[line];
    std::size_t best = start;
    int best_distance = 1 << 30;
    // Goes up to and including length, so a click past the end lands after the last character.
    // Equal distances keep the earlier position. With characters 6 pixels wide, no scrolling and x
    // = 9, offsets 0, 1 and 2 lie at 1, 7 and 13, and offset 1 wins with a distance of 2.
    for (std::size_t n = 0; n <= length; ++n) {
      if (n < length && (static_cast<unsigned char>(shown[start + n]) & 0xC0) == 0x80) continue;
      const int distance = std::abs(kMargin - scroll_x_ + TextWidth(hdc, shown.substr(start, n)) - x);
      if (distance < best_distance) {
        best_distance = distance;
        best = start + n;
      }
    }
    ReleaseDC(hwnd, hdc);
    return best;
  }

  // The keys that move the caret (Shift extends the selection) and Delete.
  void Key(HWND hwnd, int key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    std::size_t to = caret_;
    // Over a line break both bytes go at once: in "ab\r\nc" offset 4 first becomes 3, the '\n',
    // and then 2.
    auto step_back = [&](std::size_t at) {
      if (at == 0) return at;
      --at;
      while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
      if (at > 0 && text_.compare(at - 1, 2, "\r\n") == 0) --at;
      return at;
    };
    auto step_forward = [&](std::size_t at) {
      if (at >= text_.size()) return text_.size();
      if (text_.compare(at, 2, "\r\n") == 0) return at + 2;
      ++at;
      while (at < text_.size() && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) ++at;
      return at;
    };
    switch (key) {
      case VK_LEFT:
        to = step_back(caret_);
        break;
      case VK_RIGHT:
        to = step_forward(caret_);
        break;
      case VK_HOME:
        to = 0;
        break;
      case VK_END:
        to = text_.size();
        break;
      case 'A':
        // Ctrl+A selects everything.
        if (GetKeyState(VK_CONTROL) >= 0) return;
        anchor_ = 0;
        caret_ = text_.size();
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
      case VK_DELETE: {
        if (StyleOf(hwnd) & ES_READONLY) return;
        // With nothing selected, the caret moves one character on while the anchor stays, which
        // makes the next character the selection that Replace then removes.
        if (anchor_ == caret_) caret_ = step_forward(caret_);
        undo_ = text_;
        Replace(hwnd, "");
        return;
      }
      default:
        return;
    }
    caret_ = to;
    if (!shift) anchor_ = caret_;
    InvalidateRect(hwnd, nullptr, FALSE);
  }

  // The word (letters, digits and UTF-8 characters) or the run of other
  // characters at a position.
  void SelectWordAt(std::size_t at) {
    auto wordy = [&](std::size_t i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      return std::isalnum(c) || c == '_' || c >= 0x80;
    };
    if (text_.empty()) return;
    // A click after the last character takes the run that ends there. In "cheque 0001, today"
    // offset 0 gives 0..6 and offset 11, the comma, gives 11..13.
    std::size_t probe = std::min(at, text_.size() - 1);
    const bool kind = wordy(probe);
    std::size_t start = probe, end = probe;
    while (start > 0 && wordy(start - 1) == kind && text_[start - 1] != '\n' && text_[start - 1] != '\r')
      --start;
    while (end < text_.size() && wordy(end) == kind && text_[end] != '\r' && text_[end] != '\n') ++end;
    anchor_ = start;
    caret_ = end;
  }

  // The line at a position, without its line break.
  void SelectLineAt(std::size_t at) {
    std::size_t start = at, end = at;
    while (start > 0 && text_[start - 1] != '\n') --start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    anchor_ = start;
    caret_ = end;
  }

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
      // A negative value other than a start of -1 means the end of the text, so (0, -1) selects
      // everything. (7, 3) is kept as given, with the caret at 3; Selection puts the two in order.
      return static_cast<std::size_t>(value < 0 ? length : std::min<long long>(value, length));
    };
    anchor_ = clamp(start);
    caret_ = clamp(end);
  }

  // Puts text in place of the selection; what exceeds the limit is cut.
  // Returns false when nothing could go in.
  bool Replace(HWND hwnd, std::string insert) {
    const auto [start, end] = Selection();
    // What remains once the selection is gone counts against the limit: with limit 5, "ab" and
    // nothing selected, room is 3 and "cdefgh" goes in as "cde". Text set by the program may
    // already exceed the limit, and room is then 0, not a wrapped unsigned difference.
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
    const bool line_break = c == '\r' || c == '\n';
    char typed = c;
    if (line_break) {
      // Enter belongs to the dialog unless the field has several lines.
      if (!(style & ES_MULTILINE)) return;
    } else if (c == '\t') {
      if (!(style & ES_MULTILINE)) return;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Also drops the 0x01 that Ctrl+A produces as a character after Key has handled it.
      return;
    } else if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
      return;
    } else if (style & ES_UPPERCASE) {
      typed = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (style & ES_LOWERCASE) {
      typed = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string insert = line_break ? std::string("\r\n") : std::string(1, typed);
    // Refuses the whole insert here, before undo_ is overwritten and before Replace could cut a
    // "\r\n" in half. Typing over one selected character at a limit of 5 passes: 5 - 1 + 1 = 5.
    if (text_.size() - (end - start) + insert.size() > limit_) {
      NotifyCommand(hwnd, EN_MAXTEXT);
      return;
    }
    undo_ = text_;
    Replace(hwnd, insert);
  }

  void Changed(HWND hwnd) {
    NotifyCommand(hwnd, EN_UPDATE);
    // EN_UPDATE may make the parent destroy the window, hence the test. Callers touch no member
    // after Changed.
    if (IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
  }

  std::string text_;
  // Neither offset passes text_.size(): SetSelection clamps them, and each change of text_ sets
  // both anew.
  std::size_t anchor_ = 0;  // where the selection started
  std::size_t caret_ = 0;   // where it ends, the caret
  std::size_t limit_ = kDefaultLimit;
  bool modified_ = false;
  // An empty optional means there is nothing to undo, which differs from a saved text that is
  // empty.
  std::optional<std::string> undo_;
  // The last double click, which a third click soon after extends to the line.
  DWORD double_click_at_ = 0;
  bool double_clicked_ = false;
  int scroll_x_ = 0;    // pixels scrolled sideways
  int first_line_ = 0;  // the top line shown of a multi-line field
};

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<Edit>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
