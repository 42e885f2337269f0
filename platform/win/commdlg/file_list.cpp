/*
 * Runs a scrolling, one-column list window of folder and file entries, and offers the sort that
 * callers apply beforehand, since the list shows entries in the order it gets them. The window
 * procedure gives each window its own state object on WM_NCCREATE and routes later messages to it.
 * Clicks, movement keys and typed letters end in one selection routine, which updates flags,
 * anchor and caret, scrolls the caret into view and then tells the parent. Entries, flags, caret,
 * anchor and top line are tied together by index, so new entries reset them together. The class
 * must be registered before a window is created.
 */
#include "file_list.h"

#include "../controls/scroll_lines.h"

#include <win/classic_look.h>
#include <win/scroll_bars.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace commdlg {
namespace {

constexpr char kStateKey[] = "commdlg.file_list";
constexpr DWORD kTypeAheadPause = 1000;  // ms after which typing starts a new name
constexpr int kPictureWidth = 16;

// Lowers byte by byte. The cast to unsigned char matters because tolower is undefined for negative
// values, which a plain char above 0x7F can have.
std::string Lowered(const std::string& text) {
  std::string lowered = text;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

// A folder: a yellow tab and body with a dark outline; a file: a white page
// with a folded corner.
void DrawEntryPicture(HDC hdc, int x, int y, bool folder) {
  using namespace winplat::look;
  static const char* const kFolder[] = {
      " oooo       ", "oyyyyo      ", "oooooooooooo", "oyyyyyyyyyyo", "oyyyyyyyyyyo",
      "oyyyyyyyyyyo", "oyyyyyyyyyyo", "oyyyyyyyyyyo", "oooooooooooo",
  };
  static const char* const kFile[] = {
      "oooooo   ", "owwwwoo  ", "owwwwowo ", "owwwwoooo", "owwwwwwwo", "owwwwwwwo",
      "owwwwwwwo", "owwwwwwwo", "owwwwwwwo", "owwwwwwwo", "ooooooooo",
  };
  auto colour = [](char c) {
    switch (c) {
      case 'y':
        return RGB(255, 215, 96);
      case 'w':
        return RGB(255, 255, 255);
      default:
        return RGB(96, 96, 96);
    }
  };
  // Both pictures share a 16-pixel column and a middle row: the folder's 9 rows run from y to y+8,
  // the file's 11 from y-1 to y+9, so both centre on y+4. The row counts passed must match the
  // tables.
  if (folder) {
    DrawPattern(hdc, x + 2, y, kFolder, 9, colour);
  } else {
    DrawPattern(hdc, x + 4, y - 1, kFile, 11, colour);
  }
}

class FileList : public winplat::WindowExtension {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  bool Multi(HWND hwnd) const { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & LBS_EXTENDEDSEL) != 0; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int LineHeight(HWND hwnd) const;
  int Rows(HWND hwnd) const;
  void Paint(HWND hwnd);
  void ScrollTo(HWND hwnd, int top);
  void UpdateBar(HWND hwnd);
  void ShowCaret(HWND hwnd);
  void Notify(HWND hwnd, int code);
  // The user moved to `index`: alone selected, or the range from the
  // anchor (extend), or the item's selection flipped (toggle).
  void UserSelect(HWND hwnd, int index, bool extend, bool toggle);
  void Key(HWND hwnd, WPARAM key);
  void TypeAhead(HWND hwnd, char c);

  // The list's own copy, so the sender may drop its vector after kFileListSetEntries.
  std::vector<FileEntry> entries_;
  // Parallel to entries_: same length, one flag for each index.
  std::vector<bool> selected_;
  // The item the user last moved to, or -1 before that; it can be unselected after a Ctrl+click.
  int caret_ = -1;
  // The fixed end of a Shift range, or -1 when there is none yet.
  int anchor_ = -1;
  // Index of the first line shown.
  int top_ = 0;
  std::string typed_;
  DWORD typed_at_ = 0;
};

// Text height plus 2, but at least 16 so that the pictures fit and the divisions by it can't hit
// zero. Text 13 high gives 16, text 17 high gives 19.
int FileList::LineHeight(HWND hwnd) const {
  HDC hdc = GetDC(hwnd);
  SelectObject(hdc, winplat::look::UiFont());
  SIZE size{};
  GetTextExtentPoint32A(hdc, "Ag", 2, &size);
  ReleaseDC(hwnd, hdc);
  return std::max<int>(size.cy + 2, 16);
}

// Counts whole lines only: a client 100 high with 16-pixel lines has 6. A window too small for one
// line still counts 1, which keeps the scroll arithmetic valid.
int FileList::Rows(HWND hwnd) const {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom) / LineHeight(hwnd));
}

void FileList::Paint(HWND hwnd) {
  using namespace winplat::look;
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Paint covers the whole client area itself, which is why the invalidations elsewhere pass FALSE
  // and skip the background erase.
  Fill(hdc, client, Sys(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(hdc, UiFont());
  const int height = LineHeight(hwnd);
  const bool focused = GetFocus() == hwnd;
  int y = 0;
  // Tests the line's top edge, so a line cut off at the bottom is still drawn: with a height of
  // 100, the seventh line starts at 96 and shows in part.
  for (int i = top_; i < Count() && y < client.bottom; ++i, y += height) {
    const FileEntry& entry = entries_[static_cast<std::size_t>(i)];
    DrawEntryPicture(hdc, 2, y + (height - 9) / 2, entry.folder);
    SIZE size = MeasureText(hdc, entry.name, kTextLeft);
    // The highlight hugs the name with 2 pixels on either side: a name 50 wide gets a box from 20
    // to 74 and its text starts at 22.
    const RECT text{kPictureWidth + 4, y, kPictureWidth + 4 + size.cx + 4, y + height};
    const bool marked = selected_[static_cast<std::size_t>(i)];
    if (marked) Fill(hdc, text, Sys(COLOR_HIGHLIGHT));
    DrawText(hdc, entry.name, RECT{text.left + 2, text.top, text.right, text.bottom}, kTextVCenter,
             Sys(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (focused && i == caret_) FocusRect(hdc, text);
  }
  SelectObject(hdc, old);
  EndPaint(hwnd, &ps);
}

void FileList::ScrollTo(HWND hwnd, int top) {
  // Stops when the last entry reaches the bottom line: 20 entries and 6 rows allow tops 0 to 14,
  // and a list shorter than the window stays at 0.
  top_ = std::clamp(top, 0, std::max(Count() - Rows(hwnd), 0));
  UpdateBar(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void FileList::UpdateBar(HWND hwnd) {
  // The range ends at the last index, and Windows takes the page off it: 19 - 6 + 1 = 14, the same
  // limit as in ScrollTo.
  SCROLLINFO info{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(Count() - 1, 0),
                  static_cast<UINT>(Rows(hwnd)),
                  top_,
                  0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void FileList::ShowCaret(HWND hwnd) {
  const int rows = Rows(hwnd);
  if (caret_ < 0) return;
  if (caret_ < top_) {
    ScrollTo(hwnd, caret_);
  } else if (caret_ >= top_ + rows) {
    // Scrolls just far enough to make the caret the bottom line: caret 9 with 6 rows gives top 4,
    // showing 4 to 9.
    ScrollTo(hwnd, caret_ - rows + 1);
  }
}

void FileList::Notify(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (parent) {
    // SendMessage returns only after the parent has handled the notice, and the parent may replace
    // the entries meanwhile. Update state before calling this, and don't reuse an old index
    // afterwards.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
  }
}

void FileList::UserSelect(HWND hwnd, int index, bool extend, bool toggle) {
  if (index < 0 || index >= Count()) return;
  const bool multi = Multi(hwnd);
  // Toggle is tested first, so Ctrl+Shift+click acts as Ctrl+click. Without LBS_EXTENDEDSEL both
  // modifiers fall through to the plain selection.
  if (multi && toggle) {
    selected_[static_cast<std::size_t>(index)] = !selected_[static_cast<std::size_t>(index)];
    anchor_ = index;
  } else if (multi && extend && anchor_ >= 0) {
    // The anchor stays put, so a further Shift move reshapes the range: anchor 2 with index 5
    // selects 2 to 5, then index 1 selects 1 to 2.
    std::fill(selected_.begin(), selected_.end(), false);
    for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i) {
      selected_[static_cast<std::size_t>(i)] = true;
    }
  } else {
    std::fill(selected_.begin(), selected_.end(), false);
    selected_[static_cast<std::size_t>(index)] = true;
    anchor_ = index;
  }
  caret_ = index;
  ShowCaret(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, LBN_SELCHANGE);
}

void FileList::Key(HWND hwnd, WPARAM key) {
  switch (key) {
    case VK_RETURN:
      if (caret_ >= 0) Notify(hwnd, LBN_DBLCLK);
      return;
    case VK_BACK:
      Notify(hwnd, kFileListUp);
      return;
  }
  if (const auto to = winplat::controls::KeyedLine(key, caret_, Rows(hwnd), Count())) {
    UserSelect(hwnd, *to, GetKeyState(VK_SHIFT) < 0, false);
  }
}

// Letters typed in quick succession find the next name starting with them;
// the same letter again steps through the names starting with it.
void FileList::TypeAhead(HWND hwnd, char c) {
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
  // ms.
  if (now - typed_at_ > kTypeAheadPause) typed_.clear();
  typed_at_ = now;
  typed_ += c;
  std::string prefix = Lowered(typed_);
  // True for "a" and "aa", false for "ab". A run of one letter is cut to that letter below, so it
  // steps through names and doesn't search for "aa".
  const bool repeated = prefix.find_first_not_of(prefix[0]) == std::string::npos;
  // Searching from the caret itself while a name is being typed, after it
  // for one letter (repeated) so the next match comes.
  const int start = repeated ? caret_ + 1 : std::max(caret_, 0);
  if (repeated) prefix = prefix.substr(0, 1);
  for (int n = 0; n < Count(); ++n) {
    // Wraps past the end: with the caret on the last of 5 entries, start is 5 and the search
    // begins at 0. An empty list never enters the loop, so there is no modulo by zero.
    const int i = (start + n) % Count();
    if (Lowered(entries_[static_cast<std::size_t>(i)].name).rfind(prefix, 0) == 0) {
      UserSelect(hwnd, i, false, false);
      return;
    }
  }
}

LRESULT FileList::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter opens a folder, Backspace goes up; elsewhere the dialog's.
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // lparam is null when the dialog asks in general terms. Claiming the message brings the key
      // to Key; Enter on a file is left to the dialog.
      if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_BACK)) {
        const bool folder =
            caret_ >= 0 && caret_ < Count() && entries_[static_cast<std::size_t>(caret_)].folder;
        if (msg->wParam == VK_BACK || folder) code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SIZE:
      UpdateBar(hwnd);
      return 0;
    case WM_VSCROLL:
      if (const auto top = winplat::controls::ScrolledTop(wparam, top_, Rows(hwnd), Count())) {
        ScrollTo(hwnd, *top);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // Multiplying before dividing keeps small wheel steps: a full notch of 120 moves 3 lines, a
      // delta of 40 still moves 1.
      ScrollTo(hwnd, top_ - 3 * static_cast<short>(HIWORD(wparam)) / 120);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      const int at = top_ + static_cast<short>(HIWORD(lparam)) / LineHeight(hwnd);
      if (at >= Count()) return 0;
      if (message == WM_LBUTTONDBLCLK) {
        UserSelect(hwnd, at, false, false);
        Notify(hwnd, LBN_DBLCLK);
        return 0;
      }
      UserSelect(hwnd, at, (wparam & MK_SHIFT) != 0, (wparam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_KEYDOWN:
      Key(hwnd, wparam);
      return 0;
    case WM_CHAR:
      // Enter and Backspace also arrive as characters after Key has handled them; this drops them
      // with the other control codes, space and DEL.
      if (wparam > ' ' && wparam != 0x7F) TypeAhead(hwnd, static_cast<char>(wparam));
      return 0;
    case kFileListSetEntries: {
      entries_ = *reinterpret_cast<const std::vector<FileEntry>*>(lparam);
      selected_.assign(entries_.size(), false);
      caret_ = anchor_ = -1;
      top_ = 0;
      typed_.clear();
      UpdateBar(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case kFileListGetSelected: {
      auto* out = reinterpret_cast<std::vector<int>*>(lparam);
      out->clear();
      for (int i = 0; i < Count(); ++i) {
        if (selected_[static_cast<std::size_t>(i)]) out->push_back(i);
      }
      return static_cast<LRESULT>(out->size());
    }
    case kFileListGetCaret:
      return caret_;
    case LB_GETCOUNT:
      return Count();
    case LB_GETITEMHEIGHT:
      return LineHeight(hwnd);
    case LB_GETTEXTLEN:
    case LB_GETTEXT: {
      // The signed cast keeps an index of -1 negative, so it is answered with LB_ERR.
      const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
      if (index < 0 || index >= Count()) return LB_ERR;
      const std::string& name = entries_[static_cast<std::size_t>(index)].name;
      // The caller sized the buffer with LB_GETTEXTLEN.
      if (message == LB_GETTEXT && lparam)
        std::memcpy(reinterpret_cast<char*>(lparam), name.c_str(), name.size() + 1);
      // The length leaves out the terminator, although LB_GETTEXT copies it too: a buffer needs
      // this value plus one.
      return static_cast<LRESULT>(name.size());
    }
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK FileListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) winplat::SetWindowExtension(hwnd, kStateKey, std::make_shared<FileList>());
  auto state = winplat::GetWindowExtensionAs<FileList>(hwnd, kStateKey);
  // Messages that come before WM_NCCREATE find no state and get the default handling.
  if (!state) return DefWindowProcA(hwnd, message, wparam, lparam);
  return state->Handle(hwnd, message, wparam, lparam);
}

}  // namespace

void RegisterFileListClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FileListProc;
    wc.lpszClassName = kFileListClass;
    RegisterClassA(&wc);
  });
}

void SortEntries(std::vector<FileEntry>* entries) {
  // Folder against file decides first, then the lowered names. "README" and "readme" tie there,
  // and byte order puts "README" first, so the result doesn't depend on the input order.
  std::stable_sort(entries->begin(), entries->end(), [](const FileEntry& a, const FileEntry& b) {
    if (a.folder != b.folder) return a.folder;
    const std::string la = Lowered(a.name), lb = Lowered(b.name);
    return la != lb ? la < lb : a.name < b.name;
  });
}

}  // namespace commdlg
