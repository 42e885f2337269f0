// The help window: a help file's lines drawn one below the other, headings
// (lines starting with '#') underlined, scrolled by its vertical scroll bar,
// the mouse wheel and the cursor keys; Escape or the close box ends it.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kClassName[] = "ScandeskHelpViewer";
constexpr int kMargin = 8;

struct HelpPage {
  std::string file;
  HWND owner = nullptr;
  std::vector<std::string> lines;
  int top = 0;  // first line shown
};

std::mutex pages_mutex;
std::map<HWND, HelpPage>& Pages() {
  static std::map<HWND, HelpPage> pages;
  return pages;
}

// A copy of a window's page, under the lock.
bool PageOf(HWND hwnd, HelpPage* page) {
  std::lock_guard<std::mutex> lock(pages_mutex);
  auto it = Pages().find(hwnd);
  if (it == Pages().end()) return false;
  *page = it->second;
  return true;
}

bool ReadHelpFile(const char* path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  if (lines->empty()) return !in.bad();
  // A byte-order mark is not text.
  std::string& first = lines->front();
  if (first.compare(0, 3, "\xEF\xBB\xBF") == 0) first.erase(0, 3);
  return true;
}

int LineHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, "Ag", 2, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max<int>(size.cy + 2, 12);
}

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
  info.nMax = std::max(0, static_cast<int>(page.lines.size()) - 1);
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
    const int last = std::max(0, static_cast<int>(it->second.lines.size()) - VisibleLines(hwnd));
    it->second.top = std::clamp(top, 0, last);
    page = it->second;
  }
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
  if (PageOf(hwnd, &page)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int height = LineHeight(hwnd);
    int y = kMargin / 2;
    for (std::size_t i = static_cast<std::size_t>(page.top); i < page.lines.size() && y < client.bottom;
         ++i) {
      std::string text = page.lines[i];
      const bool heading = !text.empty() && text[0] == '#';
      if (heading) text.erase(0, text.find_first_not_of("# "));
      if (!text.empty()) TextOutA(dc, kMargin, y, text.c_str(), static_cast<int>(text.size()));
      if (heading) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        RECT rule{kMargin, y + height - 2, kMargin + size.cx, y + height - 1};
        FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      y += height;
    }
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK HelpWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  HelpPage page;
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE:
      if (PageOf(hwnd, &page)) ScrollTo(hwnd, page.top);
      return 0;
    case WM_VSCROLL: {
      if (!PageOf(hwnd, &page)) return 0;
      const int visible = VisibleLines(hwnd);
      switch (LOWORD(wparam)) {
        case SB_LINEUP:
          ScrollTo(hwnd, page.top - 1);
          break;
        case SB_LINEDOWN:
          ScrollTo(hwnd, page.top + 1);
          break;
        case SB_PAGEUP:
          ScrollTo(hwnd, page.top - visible);
          break;
        case SB_PAGEDOWN:
          ScrollTo(hwnd, page.top + visible);
          break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
          ScrollTo(hwnd, HIWORD(wparam));
          break;
        case SB_TOP:
          ScrollTo(hwnd, 0);
          break;
        case SB_BOTTOM:
          ScrollTo(hwnd, static_cast<int>(page.lines.size()));
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (PageOf(hwnd, &page)) {
        const auto delta = static_cast<short>(HIWORD(wparam));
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
          ScrollTo(hwnd, static_cast<int>(page.lines.size()));
          break;
        case VK_ESCAPE:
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

std::string BaseName(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

namespace winplat {

HWND ShowHelpFile(HWND owner, const char* help_file) {
  const std::string file = help_file ? help_file : "";
  std::vector<std::string> lines;
  if (file.empty() || !ReadHelpFile(file.c_str(), &lines)) {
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

BOOL WINAPI WinHelpA(HWND owner, LPCSTR help_file, UINT command, ULONG_PTR /*data*/) {
  if (command == HELP_QUIT) {
    std::vector<HWND> windows;
    {
      std::lock_guard<std::mutex> lock(pages_mutex);
      for (const auto& [hwnd, page] : Pages())
        if (page.owner == owner) windows.push_back(hwnd);
    }
    for (HWND hwnd : windows) DestroyWindow(hwnd);
    return TRUE;
  }
  return winplat::ShowHelpFile(owner, help_file) != nullptr ? TRUE : FALSE;
}
