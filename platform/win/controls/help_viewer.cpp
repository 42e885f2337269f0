// The help window: a help file's lines drawn one below the other, headings
// (lines starting with '#') underlined, scrolled by its vertical scroll bar,
// the mouse wheel and the cursor keys; Escape or the close box ends it.
#include "scroll_lines.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kClassName[] = "ScandeskHelpViewer";
constexpr int kMargin = 8;

// A help file is a few pages of text; a larger file is no help file.
constexpr std::uintmax_t kMaxHelpBytes = std::uintmax_t{8} << 20;

// The file's text, kept once, and where each of its lines starts.
struct HelpText {
  std::string text;
  // Rising offsets of each line's first byte: "a\nb" gives {0, 2}. 32 bits are enough because
  // ReadHelpFile refuses a text of more than 8 MiB.
  std::vector<std::uint32_t> starts;

  std::size_t size() const { return starts.size(); }
  // Line `i` without its line end.
  std::string_view Line(std::size_t i) const {
    // `i` must be below size(); nothing checks it here.
    const std::size_t begin = starts[i];
    std::size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size();
    if (end > begin && text[end - 1] == '\r') --end;
    // The view points into `text`, so it is good only while this HelpText lives.
    return std::string_view(text).substr(begin, end - begin);
  }
};

// What the window procedure needs of a page: cheap to copy whatever the
// file's length.
struct HelpPage {
  std::string file;
  // WinHelpA compares this on HELP_QUIT to pick the windows to close; null matches a null owner.
  HWND owner = nullptr;
  // Shared and const, so a copied page keeps the text alive even after WM_DESTROY has erased the
  // map entry.
  std::shared_ptr<const HelpText> lines;
  int top = 0;  // first line shown

  // The count fits an int, as a line takes at least one byte of at most 8 MiB.
  int LineCount() const { return lines ? static_cast<int>(lines->size()) : 0; }
};

// Guards the map and the pages in it. It is not recursive: PageOf and ScrollTo lock it themselves,
// and so does WM_DESTROY, so none of them may be reached with it held.
std::mutex pages_mutex;
std::map<HWND, HelpPage>& Pages() {
  static std::map<HWND, HelpPage> pages;
  return pages;
}

// A copy of a window's page, under the lock.
bool PageOf(HWND hwnd, HelpPage* page) {
  std::lock_guard<std::mutex> lock(pages_mutex);
  auto it = Pages().find(hwnd);
  // There is no entry while CreateWindowExA still runs, nor after WM_DESTROY; `*page` is then left
  // as it was.
  if (it == Pages().end()) return false;
  *page = it->second;
  return true;
}

// Returns null when the file cannot be opened, measured or read whole, or is too large. An empty
// file is no failure: it gives a HelpText without lines.
std::shared_ptr<const HelpText> ReadHelpFile(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  // The file was opened at its end, so tellg gives its size, or -1 on failure. The limit is
  // checked before memory is taken for the text; exactly 8 MiB still passes.
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxHelpBytes) return nullptr;
  auto help = std::make_shared<HelpText>();
  help->text.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(help->text.data(), size)) return nullptr;
  // A byte-order mark is not text.
  if (help->text.compare(0, 3, "\xEF\xBB\xBF") == 0) help->text.erase(0, 3);
  const std::string& text = help->text;
  // The byte-order mark has to be gone by now: the starts are offsets into the text as it stands,
  // and erasing three bytes later would shift them all.
  for (std::size_t at = 0; at < text.size();) {
    help->starts.push_back(static_cast<std::uint32_t>(at));
    const std::size_t end = text.find('\n', at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return help;
}

// Measured in the font Paint draws with, so that scrolling and drawing agree on the lines. The
// floor of 12 also keeps VisibleLines from dividing by zero should the measuring fail.
int LineHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, "Ag", 2, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(size.cy + 2, 12);
}

// Counts whole lines: 500 pixels at a line height of 15 give (500 - 8) / 15 = 32. At least 1, so
// that paging moves even in a tiny window.
int VisibleLines(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top - kMargin) / LineHeight(hwnd));
}

void UpdateScrollBar(HWND hwnd, const HelpPage& page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // nMax is the last line's index, not the count. With nPage set, the bar's furthest position is
  // nMax - nPage + 1: for 203 lines and 32 visible, 202 - 32 + 1 = 171, the same limit ScrollTo
  // uses.
  info.nMax = std::max(0, page.LineCount() - 1);
  info.nPage = static_cast<UINT>(VisibleLines(hwnd));
  info.nPos = page.top;
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Moves the first line shown to `top`, kept inside the text.
void ScrollTo(HWND hwnd, int top) {
  HelpPage page;
  {
    std::lock_guard<std::mutex> lock(pages_mutex);
    auto it = Pages().find(hwnd);
    if (it == Pages().end()) return;
    // The furthest top puts the last line at the bottom of the window. A text shorter than the
    // window gives 0, which keeps clamp's bounds in order.
    const int last = std::max(0, it->second.LineCount() - VisibleLines(hwnd));
    it->second.top = std::clamp(top, 0, last);
    page = it->second;
  }
  // Done on a copy with the lock released: changing the scroll bar may send messages back to the
  // window procedure, which locks again.
  UpdateScrollBar(hwnd, page);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HelpPage page;
  // A window without a page still goes through BeginPaint and EndPaint; otherwise its area would
  // stay invalid and WM_PAINT would keep coming.
  if (PageOf(hwnd, &page)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int height = LineHeight(hwnd);
    // A character is at least a pixel wide and at most four bytes: what lies
    // beyond that is past the right edge and is not drawn.
    const std::size_t shown_bytes = 4 * (static_cast<std::size_t>(std::max<LONG>(client.right, 0)) + 1);
    int y = kMargin / 2;
    // Starts at the first shown line and stops at the bottom edge, so the work depends on the
    // window's height and not on the file's length. The last line drawn may be cut off.
    for (int i = page.top; i < page.LineCount() && y < client.bottom; ++i) {
      std::string_view text = page.lines->Line(static_cast<std::size_t>(i));
      const bool heading = !text.empty() && text[0] == '#';
      // "# Guide" becomes "Guide". A line of nothing but marks finds no other character, and the
      // min turns npos into the full length, leaving an empty heading.
      if (heading) text.remove_prefix(std::min(text.size(), text.find_first_not_of("# ")));
      // Cut before both drawing and measuring, so that a heading's underline is not measured over
      // megabytes either.
      text = text.substr(0, shown_bytes);
      if (!text.empty()) TextOutA(dc, kMargin, y, text.data(), static_cast<int>(text.size()));
      if (heading) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        // One pixel high, in the space LineHeight adds below the text: at y 4 and height 15 it
        // fills row 17.
        RECT rule{kMargin, y + height - 2, kMargin + size.cx, y + height - 1};
        FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      y += height;
    }
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &paint);
}

// The handlers work on a copy of the page and hand the wanted top to ScrollTo, which looks the
// window up again and clamps. So they may ask for a line before the first or past the last.
LRESULT CALLBACK HelpWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  HelpPage page;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE:
      // Asking for the same top again clamps it to the new height and resizes the thumb: with 203
      // lines at top 171, growing from 32 to 40 visible lines moves the top to 163.
      if (PageOf(hwnd, &page)) ScrollTo(hwnd, page.top);
      return 0;
    case WM_VSCROLL: {
      if (!PageOf(hwnd, &page)) return 0;
      if (const auto top =
              winplat::controls::ScrolledTop(wparam, page.top, VisibleLines(hwnd), page.LineCount())) {
        ScrollTo(hwnd, *top);
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (PageOf(hwnd, &page)) {
        const auto delta = static_cast<short>(HIWORD(wparam));
        // A wheel notch is 120, so three lines. Turning away from the user is positive and lowers
        // the top, from 10 to 7.
        ScrollTo(hwnd, page.top - delta / 40);
      }
      return 0;
    case WM_KEYDOWN:
      if (!PageOf(hwnd, &page)) return 0;
      switch (wparam) {
        case VK_UP:
          ScrollTo(hwnd, page.top - 1);
          break;
        case VK_DOWN:
          ScrollTo(hwnd, page.top + 1);
          break;
        case VK_PRIOR:
          ScrollTo(hwnd, page.top - VisibleLines(hwnd));
          break;
        case VK_NEXT:
          ScrollTo(hwnd, page.top + VisibleLines(hwnd));
          break;
        case VK_HOME:
          ScrollTo(hwnd, 0);
          break;
        case VK_END:
          ScrollTo(hwnd, page.LineCount());
          break;
        case VK_ESCAPE:
          // Takes the close box's way: DefWindowProcA answers WM_CLOSE by destroying the window,
          // and WM_DESTROY then drops the page.
          PostMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      return 0;
    case WM_DESTROY: {
      std::lock_guard<std::mutex> lock(pages_mutex);
      Pages().erase(hwnd);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void RegisterHelpClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HelpWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
  });
}

// Cuts at the last slash of either kind; a path without one comes back whole.
std::string BaseName(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

namespace winplat {

// Reads the file first, so that a failure ends in a box and no window is made. A null name counts
// as empty and fails the same way. Each successful call opens a new window, even for a file
// already shown.
HWND ShowHelpFile(HWND owner, const char* help_file) {
  const std::string file = help_file ? help_file : "";
  std::shared_ptr<const HelpText> lines = file.empty() ? nullptr : ReadHelpFile(file.c_str());
  if (!lines) {
    const std::string text = "The help file \"" + file + "\" cannot be opened.";
    MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  RegisterHelpClass();
  const std::string title = "Help - " + BaseName(file);
  HWND hwnd = CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VSCROLL, CW_USEDEFAULT,
                              CW_USEDEFAULT, 620, 520, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  {
    std::lock_guard<std::mutex> lock(pages_mutex);
    HelpPage& page = Pages()[hwnd];
    page.file = file;
    page.owner = owner;
    page.lines = std::move(lines);
  }
  // The WM_SIZE sent during creation found no page, so the scroll bar gets its first range here,
  // before the window is shown.
  ScrollTo(hwnd, 0);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

std::size_t OpenHelpWindowCount() {
  std::lock_guard<std::mutex> lock(pages_mutex);
  return Pages().size();
}

std::string HelpWindowFile(HWND hwnd) {
  HelpPage page;
  return PageOf(hwnd, &page) ? page.file : std::string();
}

}  // namespace winplat

// Any command other than HELP_QUIT opens the file; HELP_QUIT ignores the name and succeeds even
// with nothing to close.
BOOL WINAPI WinHelpA(HWND owner, LPCSTR help_file, UINT command, ULONG_PTR /*data*/) {
  if (command == HELP_QUIT) {
    std::vector<HWND> windows;
    {
      std::lock_guard<std::mutex> lock(pages_mutex);
      for (const auto& [hwnd, page] : Pages())
        if (page.owner == owner) windows.push_back(hwnd);
    }
    // Destroyed after the lock is released: DestroyWindow runs the WM_DESTROY handler at once,
    // which takes the same mutex and erases from the map walked above.
    for (HWND hwnd : windows) DestroyWindow(hwnd);
    return TRUE;
  }
  return winplat::ShowHelpFile(owner, help_file) != nullptr ? TRUE : FALSE;
}
