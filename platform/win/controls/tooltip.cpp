// "tooltips_class32": the tips of tools (child windows, or rectangles of a
// window known by an id). Headless, a tip is shown when the user rests on a
// tool (UserShowToolTip); a tool without a text of its own asks its window
// for one each time (TTN_GETDISPINFOA).
#include "control_classes.h"

#include <win/classic_look.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>
#include "../core/copy_out.h"

namespace winplat::controls {
namespace {

// Asks a tooltip what it shows now (lParam: std::string*).
constexpr UINT kShownText = 0x7F06;

// The live tooltip windows with the keys of their tools, so a tool's
// tooltip is found from any thread without asking every tooltip (whose
// threads may not be pumping).
struct ToolKey {
  HWND window;
  UINT_PTR id;
  bool is_window;  // TTF_IDISHWND: id is the tool's own window
  bool operator==(const ToolKey&) const = default;
};
std::mutex& RegistryMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::map<HWND, std::vector<ToolKey>>& Registry() {
  static auto* tooltips = new std::map<HWND, std::vector<ToolKey>>;
  return *tooltips;
}

// The first text field of TOOLINFOA ends here; older callers pass no more.
constexpr UINT kMinimumToolInfoSize = offsetof(TOOLINFOA, lParam);

bool IsResourceId(LPCSTR text) {
  return reinterpret_cast<std::uintptr_t>(text) < 0x10000;
}

// '&' marks a mnemonic and is not shown ("&&" shows one '&').
std::string WithoutPrefixes(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size()) shown += text[++i];
      continue;
    }
    shown += text[i];
  }
  return shown;
}

class ToolTip : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    auto* info = reinterpret_cast<TOOLINFOA*>(lparam);
    switch (message) {
      case WM_CREATE:
        Publish(hwnd);
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_NCDESTROY: {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(hwnd);
        return Control::Handle(hwnd, message, wparam, lparam);
      }
      case TTM_ACTIVATE:
        active_ = wparam != 0;
        if (!active_) Pop(hwnd);
        return 0;
      case TTM_ADDTOOLA: {
        if (!Usable(info)) return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.window = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.param = info->cbSize >= sizeof(TOOLINFOA) - sizeof(void*) ? info->lParam : 0;
        SetText(&tool, info->lpszText);
        if (Tool* existing = Find(info->hwnd, info->uId)) {
          *existing = std::move(tool);
        } else {
          tools_.push_back(std::move(tool));
        }
        Publish(hwnd);
        return TRUE;
      }
      case TTM_DELTOOLA:
        if (!Usable(info)) return 0;
        if (Tool* tool = Find(info->hwnd, info->uId)) {
          if (showing_ && shown_window_ == tool->window && shown_id_ == tool->id) Pop(hwnd);
          // Nor is its tip waited for: the pointer resting on the tool
          // again, once it is added back, starts a new wait.
          if (waiting_window_ == tool->window && waiting_id_ == tool->id) {
            KillTimer(hwnd, kWaitTimer);
            waiting_window_ = nullptr;
            waiting_id_ = 0;
          }
          tools_.erase(tools_.begin() + (tool - tools_.data()));
          Publish(hwnd);
        }
        return 0;
      case TTM_UPDATETIPTEXTA:
        if (!Usable(info)) return 0;
        if (Tool* tool = Find(info->hwnd, info->uId)) SetText(tool, info->lpszText);
        return 0;
      case TTM_NEWTOOLRECTA:
        if (!Usable(info)) return 0;
        if (Tool* tool = Find(info->hwnd, info->uId)) tool->rect = info->rect;
        return 0;
      case TTM_GETTOOLINFOA: {
        if (!Usable(info)) return FALSE;
        Tool* tool = Find(info->hwnd, info->uId);
        if (!tool) return FALSE;
        info->uFlags = tool->flags;
        info->rect = tool->rect;
        if (info->lpszText && !IsResourceId(info->lpszText)) {
          if (tool->callback) {
            info->lpszText = LPSTR_TEXTCALLBACKA;
          } else {
            winplat::CopyOutCut(tool->text, info->lpszText, 80);
          }
        }
        return TRUE;
      }
      case TTM_GETTEXTA: {
        if (!Usable(info) || !info->lpszText || IsResourceId(info->lpszText)) return 0;
        Tool* tool = Find(info->hwnd, info->uId);
        const std::string text = tool ? TextOf(hwnd, *tool) : std::string();
        // The buffer size is given by newer callers; older ones pass 80 bytes.
        return static_cast<LRESULT>(winplat::CopyOutCut(text, info->lpszText, wparam ? wparam : 80));
      }
      case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tools_.size());
      case TTM_SETMAXTIPWIDTH: {
        const int previous = max_width_;
        max_width_ = static_cast<int>(lparam);
        return previous;
      }
      case TTM_SETDELAYTIME:
        // TTDT_AUTOMATIC (0) and TTDT_INITIAL (3) set the wait before a tip.
        if (wparam == 0 || wparam == 3) initial_delay_ = LOWORD(lparam) > 0 ? LOWORD(lparam) : kInitialDelay;
        return 0;
      case TTM_RELAYEVENT:
        Relay(hwnd, reinterpret_cast<const MSG*>(lparam));
        return 0;
      case WM_TIMER:
        if (wparam == kWaitTimer) {
          KillTimer(hwnd, kWaitTimer);
          Tool* tool = Find(waiting_window_, waiting_id_);
          std::string shown;
          if (tool && active_) Show(hwnd, tool, &shown);
        }
        return 0;
      case TTM_POP:
        Pop(hwnd);
        return 0;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) {
          look::Fill(hdc, client, look::Sys(COLOR_INFOBK));
          look::Frame(hdc, client, look::Sys(COLOR_WINDOWFRAME));
          look::DrawText(hdc, shown_text_, RECT{client.left + 4, client.top + 2, client.right, client.bottom},
                         0, look::Sys(COLOR_INFOTEXT));
        });
        return 0;
      case kUserShowTip: {
        auto* request = reinterpret_cast<ShowTipRequest*>(lparam);
        Tool* tool =
            request->tool_window ? FindWindowTool(request->tool_window) : Find(request->owner, request->id);
        if (!tool || !active_) return FALSE;
        return Show(hwnd, tool, &request->text) ? TRUE : FALSE;
      }
      case kShownText:
        *reinterpret_cast<std::string*>(lparam) = showing_ ? shown_text_ : std::string();
        return TRUE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  struct Tool {
    UINT flags = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    LPARAM param = 0;
    bool callback = false;
    std::string text;
  };

  static constexpr UINT_PTR kWaitTimer = 1;
  static constexpr UINT kInitialDelay = 500;  // ms the pointer rests before the tip shows

  // The pointer's messages for the tools' windows: resting on a tool starts
  // the wait for its tip; moving to another tool, or a button, ends the tip.
  void Relay(HWND hwnd, const MSG* msg) {
    if (!msg || !active_) return;
    const bool move = msg->message == WM_MOUSEMOVE;
    const POINT at{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
    Tool* under = nullptr;
    for (Tool& tool : tools_) {
      const bool own_window = (tool.flags & TTF_IDISHWND) && reinterpret_cast<HWND>(tool.id) == msg->hwnd;
      const bool in_rect = !(tool.flags & TTF_IDISHWND) && tool.window == msg->hwnd &&
                           at.x >= tool.rect.left && at.x < tool.rect.right && at.y >= tool.rect.top &&
                           at.y < tool.rect.bottom;
      if (own_window || in_rect) under = &tool;
    }
    const bool same = under && under->window == waiting_window_ && under->id == waiting_id_;
    if (move && same) return;  // still resting on the same tool
    KillTimer(hwnd, kWaitTimer);
    Pop(hwnd);
    waiting_window_ = under && move ? under->window : nullptr;
    waiting_id_ = under && move ? under->id : 0;
    if (under && move) SetTimer(hwnd, kWaitTimer, initial_delay_, nullptr);
  }

  void Publish(HWND hwnd) const {
    std::vector<ToolKey> keys;
    for (const Tool& tool : tools_) keys.push_back({tool.window, tool.id, (tool.flags & TTF_IDISHWND) != 0});
    std::lock_guard lock(RegistryMutex());
    Registry()[hwnd] = std::move(keys);
  }

  static bool Usable(const TOOLINFOA* info) { return info && info->cbSize >= kMinimumToolInfoSize; }

  static void SetText(Tool* tool, LPCSTR text) {
    tool->callback = text == LPSTR_TEXTCALLBACKA;
    tool->text = (tool->callback || IsResourceId(text)) ? std::string() : std::string(text);
  }

  Tool* Find(HWND window, UINT_PTR id) {
    for (Tool& tool : tools_) {
      if (tool.window == window && tool.id == id) return &tool;
    }
    return nullptr;
  }

  Tool* FindWindowTool(HWND tool_window) {
    for (Tool& tool : tools_) {
      if ((tool.flags & TTF_IDISHWND) && reinterpret_cast<HWND>(tool.id) == tool_window) return &tool;
    }
    return nullptr;
  }

  // The tool's text, asked of its window when it has none of its own.
  std::string TextOf(HWND hwnd, Tool& tool) {
    if (!tool.callback) return tool.text;
    NMTTDISPINFOA request{};
    request.lpszText = request.szText;
    request.uFlags = tool.flags;
    request.lParam = tool.param;
    request.hdr.hwndFrom = hwnd;
    request.hdr.idFrom = tool.id;
    request.hdr.code = TTN_GETDISPINFOA;
    // The tool's window answers; the id is the tool's, not the tooltip's.
    SendMessageA(tool.window, WM_NOTIFY, static_cast<WPARAM>(tool.id), reinterpret_cast<LPARAM>(&request));
    request.szText[sizeof request.szText - 1] = '\0';
    if (!request.lpszText || IsResourceId(request.lpszText)) return {};
    return request.lpszText;
  }

  bool Show(HWND hwnd, Tool* tool, std::string* text) {
    const HWND window = tool->window;
    const UINT_PTR id = tool->id;
    std::string shown = TextOf(hwnd, *tool);
    if (!IsWindow(hwnd)) return false;
    tool = Find(window, id);  // the request may have changed the tools
    if (!tool) return false;
    if (!(StyleOf(hwnd) & TTS_NOPREFIX)) shown = WithoutPrefixes(shown);
    if (shown.empty()) return false;  // nothing to show
    showing_ = true;
    shown_window_ = window;
    shown_id_ = id;
    shown_text_ = shown;
    NMHDR header{hwnd, id, TTN_SHOW};
    SendMessageA(window, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    if (IsWindow(hwnd)) {
      Place(hwnd, *tool);
      InvalidateRect(hwnd, nullptr, TRUE);
      ShowWindow(hwnd, SW_SHOWNA);
    }
    *text = shown;
    return true;
  }

  // The tip is as large as its text and sits just below its tool.
  void Place(HWND hwnd, const Tool& tool) {
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    const SIZE size = look::MeasureText(hdc, shown_text_, 0);
    ReleaseDC(hwnd, hdc);
    RECT below{};
    if (tool.flags & TTF_IDISHWND) {
      GetWindowRect(reinterpret_cast<HWND>(tool.id), &below);
    } else {
      POINT corner{tool.rect.left, tool.rect.bottom};
      ClientToScreen(tool.window, &corner);
      below = RECT{corner.x, corner.y - (tool.rect.bottom - tool.rect.top), corner.x, corner.y};
    }
    // Over the tool instead near the screen's bottom; moved in from its right.
    const SIZE tip{size.cx + 8, size.cy + 4};
    const POINT at = PlacedUnder(RECT{below.left, below.top - 2, below.right, below.bottom + 2}, tip);
    SetWindowPos(hwnd, nullptr, at.x, at.y, tip.cx, tip.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Pop(HWND hwnd) {
    if (!showing_) return;
    const HWND window = shown_window_;
    const UINT_PTR id = shown_id_;
    showing_ = false;
    shown_text_.clear();
    ShowWindow(hwnd, SW_HIDE);
    NMHDR header{hwnd, id, TTN_POP};
    if (IsWindow(window))
      SendMessageA(window, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
  }

  std::vector<Tool> tools_;
  bool active_ = true;
  // The tool whose tip is shown (by its key: the tools may move in memory).
  bool showing_ = false;
  HWND shown_window_ = nullptr;
  UINT_PTR shown_id_ = 0;
  std::string shown_text_;
  int max_width_ = -1;
  // The tool the pointer rests on, waiting for its tip.
  HWND waiting_window_ = nullptr;
  UINT_PTR waiting_id_ = 0;
  UINT initial_delay_ = kInitialDelay;
};

// The tooltips that have the tool.
std::vector<HWND> ToolTipsWith(const ShowTipRequest& request) {
  std::vector<HWND> found;
  std::lock_guard lock(RegistryMutex());
  for (const auto& [tooltip, keys] : Registry()) {
    for (const ToolKey& key : keys) {
      const bool match = request.tool_window
                             ? key.is_window && reinterpret_cast<HWND>(key.id) == request.tool_window
                             : !key.is_window && key.window == request.owner && key.id == request.id;
      if (match) {
        found.push_back(tooltip);
        break;
      }
    }
  }
  return found;
}

bool ShowTip(ShowTipRequest& request, std::string* text) {
  for (HWND tooltip : ToolTipsWith(request)) {
    if (!IsWindow(tooltip)) continue;
    if (SendMessageA(tooltip, kUserShowTip, 0, reinterpret_cast<LPARAM>(&request))) {
      if (text) *text = request.text;
      return true;
    }
  }
  return false;
}

}  // namespace

LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ToolTip>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls

namespace winplat {

bool UserShowToolTip(HWND tool_window, std::string* text) {
  if (!tool_window || !IsWindow(tool_window)) return false;
  controls::ShowTipRequest request;
  request.tool_window = tool_window;
  return controls::ShowTip(request, text);
}

bool UserShowToolTip(HWND owner, UINT_PTR id, std::string* text) {
  if (!owner || !IsWindow(owner)) return false;
  controls::ShowTipRequest request;
  request.owner = owner;
  request.id = id;
  return controls::ShowTip(request, text);
}

std::string ShownToolTipText(HWND tooltip) {
  std::string text;
  if (IsWindow(tooltip)) SendMessageA(tooltip, controls::kShownText, 0, reinterpret_cast<LPARAM>(&text));
  return text;
}

}  // namespace winplat
