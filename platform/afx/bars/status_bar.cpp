// CStatusBar: a row of panes. The first separator pane is the message pane
// (it stretches, and the bar's window text is its text); indicator panes show
// their key name while the key's toggle is on or their update handler
// enables them.
#include <afx/control_bars.h>
#include <afx/dc.h>
#include <win/classic_look.h>

#include <algorithm>
#include <cstring>

namespace {

// Keeps a list of text panes and draws them from right to left in the room the bar has.
// SetIndicators builds the list and takes fixed texts and toggle keys from a small table. On each
// idle update a StatusCmdUI carries a handler's answers back into the pane through SetPaneStyle
// and SetPaneText. Those setters repaint only when a value really changes, so a steady state
// causes no painting. Draw and the window text messages read the same list.
struct Indicator {
  UINT id;
  const char* text;
  int vkey;  // the toggle key it shows, or 0
};

// SetIndicators also derives a pane's width from the text here, so a longer text widens its pane.
// A key of 0 leaves the pane to its update handler alone.
constexpr Indicator kIndicators[] = {
    {ID_INDICATOR_EXT, "EXT", 0},          {ID_INDICATOR_CAPS, "CAP", VK_CAPITAL},
    {ID_INDICATOR_NUM, "NUM", VK_NUMLOCK}, {ID_INDICATOR_SCRL, "SCRL", VK_SCROLL},
    {ID_INDICATOR_OVR, "OVR", 0},          {ID_INDICATOR_REC, "REC", 0},
    {ID_INDICATOR_KANA, "KANA", VK_KANA},
};

const Indicator* FindIndicator(UINT id) {
  for (const Indicator& i : kIndicators)
    if (i.id == id) return &i;
  return nullptr;
}

// Applies a CCmdUI's answers to one pane.
class StatusCmdUI : public CCmdUI {
 public:
  StatusCmdUI(CStatusBar& bar, int index) : bar_(bar), index_(index) {}
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    const UINT style = bar_.GetPaneStyle(index_);
    // Draw leaves out the text of a disabled pane, so this bit is what makes an indicator such as
    // CAP appear and vanish.
    bar_.SetPaneStyle(index_, on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    const UINT style = bar_.GetPaneStyle(index_);
    // A checked pane is drawn raised instead of sunken.
    bar_.SetPaneStyle(index_, check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    bar_.SetPaneText(index_, text);
  }

 private:
  CStatusBar& bar_;
  int index_;
};

constexpr int kPaneGap = 4;
constexpr int kCharWidth = 8;

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(parent, style, id);
}

// Replaces all panes, so texts and styles set earlier are lost. Bad arguments are refused before
// the old panes are cleared.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  panes_.clear();
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    if (const Indicator* indicator = FindIndicator(ids[i])) {
      pane.text = indicator->text;
      // Eight pixels per character: "CAP" gets 24, "SCRL" gets 32.
      pane.width = static_cast<int>(pane.text.size()) * kCharWidth;
    } else if (ids[i] != ID_SEPARATOR) {
      // The program's own indicators start empty; their update handlers set them.
      pane.width = 8 * kCharWidth;
    }
    panes_.push_back(pane);
  }
  // The first pane is the message pane when it has no fixed text.
  if (!panes_.empty() && panes_[0].id == ID_SEPARATOR) panes_[0].style = SBPS_NOBORDERS | SBPS_STRETCH;
  if (m_hWnd) Invalidate();
  return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
  return ValidIndex(index) ? panes_[static_cast<std::size_t>(index)].id : 0;
}

// With several panes of the same id the first one wins, which is how the window text messages find
// the message pane.
int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (!ValidIndex(index)) {
    id = style = 0;
    width = 0;
    return;
  }
  const Pane& pane = panes_[static_cast<std::size_t>(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (!ValidIndex(index)) return;
  Pane& pane = panes_[static_cast<std::size_t>(index)];
  pane.id = id;
  pane.style = style;
  // A negative width would turn the pane's rectangle inside out in GetItemRect.
  pane.width = std::max(width, 0);
  if (m_hWnd) Invalidate(FALSE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return ValidIndex(index) ? panes_[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (!ValidIndex(index)) return;
  UINT& current = panes_[static_cast<std::size_t>(index)].style;
  // Idle updates set the same style again and again; without this test each pass would repaint the
  // bar.
  if (current == style) return;
  current = style;
  if (m_hWnd) Invalidate(FALSE);
}

// A null text counts as empty. With update FALSE the text is stored but shows only at the next
// repaint.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (!ValidIndex(index)) return FALSE;
  std::string& current = panes_[static_cast<std::size_t>(index)].text;
  const std::string value = text ? text : "";
  if (current == value) return TRUE;
  current = value;
  if (m_hWnd && update) Invalidate(FALSE);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return ValidIndex(index) ? CString(panes_[static_cast<std::size_t>(index)].text.c_str()) : CString();
}

int CStatusBar::BarHeight() const {
  return 20;
}

// Lays out the whole row on each call, because a pane's place depends on the widths of the panes
// to its right. A bad index or a bar without a window gives an empty rectangle.
void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!ValidIndex(index) || !m_hWnd) return;
  CRect client;
  GetClientRect(client);
  // Fixed panes line up from the right edge; the stretching pane takes the rest.
  int right = client.right - kPaneGap;
  std::vector<CRect> places(panes_.size());
  int stretch = -1;
  for (int i = GetCount() - 1; i >= 0; --i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    // Only the rightmost stretching pane stretches; a further one is placed by its fixed width.
    if ((pane.style & SBPS_STRETCH) && stretch < 0) {
      stretch = i;
      continue;
    }
    // In a client area 400 wide with a message pane and two panes of 24, the last pane gets 372 to
    // 396, the one before it 344 to 368, and the message pane 4 to 340. The limits at 0 keep panes
    // from running off the left edge of a narrow bar.
    places[static_cast<std::size_t>(i)] = CRect(std::max(right - pane.width, 0), 2, right, client.bottom - 2);
    right = std::max(right - pane.width - kPaneGap, 0);
  }
  if (stretch >= 0)
    places[static_cast<std::size_t>(stretch)] =
        CRect(kPaneGap, 2, std::max(right, kPaneGap), client.bottom - 2);
  *rect = places[static_cast<std::size_t>(index)];
}

void CStatusBar::OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) {
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = panes_[static_cast<std::size_t>(i)].id;
    if (id == ID_SEPARATOR) continue;
    StatusCmdUI ui(*this, i);
    ui.m_nID = id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_pOther = this;
    // FALSE keeps DoUpdate from disabling a pane that has no handler, so that the key test below
    // can decide first.
    if (ui.DoUpdate(target, FALSE)) continue;
    // Without a handler a key indicator follows its key, as the frame's own
    // handler does; other panes without a handler are disabled on request.
    const Indicator* indicator = FindIndicator(id);
    if (indicator && indicator->vkey) {
      // The low bit of GetKeyState is the toggle state; the high bit would tell whether the key is
      // held down.
      ui.Enable((::GetKeyState(indicator->vkey) & 1) != 0);
    } else if (disable_if_no_handler) {
      ui.Enable(FALSE);
    }
  }
}

void CStatusBar::Draw(HDC dc, const CRect& client) {
  using namespace winplat::look;
  HGDIOBJ old = ::SelectObject(dc, UiFont());
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = panes_[static_cast<std::size_t>(i)];
    CRect r;
    GetItemRect(i, r);
    if (!(pane.style & SBPS_NOBORDERS))
      DrawEdge(dc, r, (pane.style & SBPS_POPOUT) ? Edge::ThinRaised : Edge::ThinSunken);
    if (!(pane.style & SBPS_DISABLED) && !pane.text.empty()) {
      DrawText(dc, pane.text, CRect(r.left + 3, r.top + 1, r.right - 2, r.bottom - 1),
               kTextVCenter | kTextEllipsis, Sys(COLOR_BTNTEXT));
    }
  }
  // The size grip, when the frame can be sized and is not maximised.
  CWnd* frame = GetParent();
  // Read at each paint, so the grip follows the frame when it is maximised or restored.
  const DWORD frame_style = frame ? static_cast<DWORD>(::GetWindowLongPtrA(frame->m_hWnd, GWL_STYLE)) : 0;
  if ((frame_style & WS_THICKFRAME) && !(frame_style & WS_MAXIMIZE)) {
    // Three ridges across the corner: light, then two lines of shadow.
    for (int ridge = 0; ridge < 3; ++ridge) {
      // The ridges have diagonals of 1 to 3, 5 to 7 and 9 to 11 pixels; the skipped lengths 4 and
      // 8 leave a line of bar face between them.
      const int start = 4 * ridge + 1;
      const COLORREF colours[3] = {Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)};
      for (int line = 0; line < 3; ++line) {
        const int length = start + line;
        for (int t = 0; t < length; ++t) {
          // Each diagonal climbs from the bottom row to the rightmost column.
          SetPixelColour(dc, client.right - length + t, client.bottom - 1 - t, colours[line]);
        }
      }
    }
  }
  ::SelectObject(dc, old);
}

// Fails when no pane has the id ID_SEPARATOR, since there is then nowhere to keep the text.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  const int message_pane = CommandToIndex(ID_SEPARATOR);
  if (message_pane < 0) return FALSE;
  return SetPaneText(message_pane, reinterpret_cast<LPCSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  const CString text = GetPaneText(CommandToIndex(ID_SEPARATOR));
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  // wParam counts the terminator too: with room for 5, "Ready" is cut to "Read" and 4 is returned.
  // The test for 0 above keeps wParam - 1 from wrapping around.
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), wParam - 1);
  std::memcpy(buffer, text.GetString(), length);
  buffer[length] = '\0';
  return static_cast<LRESULT>(length);
}

// Without a message pane the index is -1, GetPaneText gives an empty string and the length is 0.
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  return GetPaneText(CommandToIndex(ID_SEPARATOR)).GetLength();
}
