// CToolBar: a row of command buttons. Clicking an enabled button sends its
// command to the frame; the frame's update handlers enable and check the
// buttons while the program is idle; with CBRS_TOOLTIPS the button under the
// pointer asks the frame for its tip (TTN_NEEDTEXT), and a tooltip window
// shows it once the pointer rests on the button.
#include <afx/control_bars.h>
#include <afx/toolbar_resource.h>
#include <afx/wnd_messages.h>
#include <win/classic_look.h>

#include <algorithm>

namespace {

// Applies a CCmdUI's answers to one button.
class ToolCmdUI : public CCmdUI {
 public:
  // Writes into the caller's variable, not into the button, so the caller can compare old and new
  // before it stores the result.
  explicit ToolCmdUI(UINT& style) : style_(style) {}
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    style_ = on ? (style_ & ~TBBS_DISABLED) : (style_ | TBBS_DISABLED);
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    // Both bits go first, so a button is never checked and indeterminate at once; a check of 0
    // leaves it plain.
    style_ &= ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style_ |= TBBS_CHECKED;
    if (check == 2) style_ |= TBBS_INDETERMINATE;
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(const char*) override {}  // buttons have no text

 private:
  UINT& style_;
};

constexpr int kSeparatorWidth = 8;
// CToolBar::BarHeight adds 4 to the button height, which is this border above and below; change
// the two together.
constexpr int kBorder = 2;

}  // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar) {
  // The coordinates go through short to keep their sign: a low word of 0xFFFE is -2, not 65534.
  WM_LBUTTONDOWN, 0, 0, 0,
      SCANDESK_THUNK(SCANDESK_THIS->OnLButtonDown(
          static_cast<UINT>(wParam_),
          CPoint(static_cast<short>(LOWORD(lParam_)), static_cast<short>(HIWORD(lParam_))));
                     return 0;)
}
, {
  WM_LBUTTONUP, 0, 0, 0,
      SCANDESK_THUNK(SCANDESK_THIS->OnLButtonUp(
          static_cast<UINT>(wParam_),
          CPoint(static_cast<short>(LOWORD(lParam_)), static_cast<short>(HIWORD(lParam_))));
                     return 0;)
}
, {
  WM_MOUSEMOVE, 0, 0, 0,
      SCANDESK_THUNK(SCANDESK_THIS->OnMouseMove(
          static_cast<UINT>(wParam_),
          CPoint(static_cast<short>(LOWORD(lParam_)), static_cast<short>(HIWORD(lParam_))));
                     return 0;)
}
, {
  WM_MOUSELEAVE, 0, 0, 0, SCANDESK_THUNK(SCANDESK_THIS->OnMouseLeave(); return 0;)
}
, END_MESSAGE_MAP()

      CToolBar::~CToolBar() {
  // The tooltip is a popup, not a child of the bar, so it is destroyed here unless its owner has
  // already taken it down.
  if (tip_window_ && ::IsWindow(tip_window_)) ::DestroyWindow(tip_window_);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateBar(parent, style, id);
}

// The control style and the borders have no effect here: Draw gives the look and kBorder the
// spacing.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
  return CreateBar(parent, style, id);
}

BOOL CToolBar::LoadToolBar(UINT resource_id) {
  const AFX_TOOLBAR_RESOURCE* resource = AfxFindToolBarResource(resource_id);
  if (!resource || resource->image_width <= 0 || resource->image_height <= 0 || resource->item_count < 0)
    return FALSE;
  // Images of 32 by 32 give buttons of 39 by 38, the same as the default sizes.
  SetSizes(CSize(resource->image_width + 7, resource->image_height + 6),
           CSize(resource->image_width, resource->image_height));
  // The sizes are already changed if this fails; the old buttons are kept.
  if (!SetButtons(resource->items, resource->item_count)) return FALSE;
  return resource->bitmap ? LoadBitmap(resource_id) : TRUE;
}

// Replaces only the pixels. Buttons hold an image number, so it can run before or after
// SetButtons.
BOOL CToolBar::LoadBitmap(UINT resource_id) {
  const AFX_TOOLBAR_RESOURCE* resource = AfxFindToolBarResource(resource_id);
  if (!resource || !resource->bitmap || resource->bitmap_images < 0 || resource->image_width <= 0 ||
      resource->image_height <= 0)
    return FALSE;
  // The table's bitmap must hold at least this many pixels, as no length comes with it.
  // Multiplying as size_t keeps large strips from overflowing an int.
  const std::size_t count = static_cast<std::size_t>(resource->image_width) *
                            static_cast<std::size_t>(resource->image_height) *
                            static_cast<std::size_t>(resource->bitmap_images);
  // The face grey is the images' background: it lets the button's own face
  // show, whatever it is drawn with (a checked button's dither).
  bitmap_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The mask drops the unused top byte, which would otherwise spoil the comparison with grey.
    // Grey becomes 0, fully clear, while black becomes 0xFF000000 and stays opaque.
    const std::uint32_t rgb = resource->bitmap[i] & 0xFFFFFF;
    bitmap_[i] = rgb == 0xC0C0C0 ? 0 : 0xFF000000 | rgb;
  }
  images_ = resource->bitmap_images;
  bitmap_image_ = CSize(resource->image_width, resource->image_height);
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  buttons_.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids[i];
    b.style = ids[i] == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
    // Separators use up no image: a button, a separator and a button get the images 0, -1 and 1.
    if (ids[i] != ID_SEPARATOR) b.image = image++;
    buttons_.push_back(b);
  }
  // These are positions in the old list and would point at other buttons in the new one.
  pressed_ = tip_index_ = -1;
  tip_.Empty();
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  button_size_ = button;
  image_size_ = image;
  if (m_hWnd) {
    CRect r;
    ::GetWindowRect(m_hWnd, r);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
    // client area. Position and width are kept; only the height follows the new button size.
    POINT origin{r.left, r.top};
    ::ScreenToClient(::GetParent(m_hWnd), &origin);
    MoveWindow(origin.x, origin.y, r.Width(), BarHeight());
  }
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].id : 0;
}

// The first button with the id wins; -1 when there is none.
int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (buttons_[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  UINT& current = buttons_[static_cast<std::size_t>(index)].style;
  if (current == style) return;
  current = style;
  if (m_hWnd) Invalidate(FALSE);
}

// Adds up widths from the left. With the default size, a button, a separator and a button lie at 2
// to 41, 41 to 49 and 49 to 88. An index out of range leaves the rectangle empty.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
  if (!rect) return;
  *rect = RECT{};
  int x = kBorder;
  for (int i = 0; i < GetCount(); ++i) {
    const bool separator = buttons_[static_cast<std::size_t>(i)].style & TBBS_SEPARATOR;
    const int width = separator ? kSeparatorWidth : button_size_.cx;
    if (i == index) {
      *rect = RECT{x, kBorder, x + width, kBorder + button_size_.cy};
      return;
    }
    x += width;
  }
}

int CToolBar::HitTest(POINT point) const {
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, r);
    // PtInRect leaves out the right and bottom edges, so neighbours never both match: x = 41
    // belongs to the second item.
    if (r.PtInRect(point)) return (buttons_[static_cast<std::size_t>(i)].style & TBBS_SEPARATOR) ? -1 : i;
  }
  return -1;
}

void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) {
  bool changed = false;
  for (int i = 0; i < GetCount(); ++i) {
    Button& b = buttons_[static_cast<std::size_t>(i)];
    if (b.style & TBBS_SEPARATOR) continue;
    // The handlers work on a copy, and the bar is repainted once at the end only if some copy came
    // back different. The pressed bit passes through, since ToolCmdUI leaves it alone.
    UINT style = b.style;
    ToolCmdUI ui(style);
    ui.m_nID = b.id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_pOther = this;
    ui.DoUpdate(target, disable_if_no_handler);
    if (style != b.style) {
      b.style = style;
      changed = true;
    }
  }
  if (changed) Invalidate(FALSE);
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  RelayToTip(WM_LBUTTONDOWN, point);  // a press takes the tip away
  const int index = HitTest(point);
  // A press on a disabled button or a separator is forgotten at once, so the release after it does
  // nothing.
  pressed_ = index >= 0 && Enabled(index) ? index : -1;
  if (pressed_ >= 0) {
    buttons_[static_cast<std::size_t>(pressed_)].style |= TBBS_PRESSED;
    Invalidate(FALSE);
  }
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  const int index = pressed_;
  // Cleared before anything can return or run a handler, so one press gives at most one command.
  pressed_ = -1;
  if (index < 0 || index >= GetCount()) return;
  Button& b = buttons_[static_cast<std::size_t>(index)];
  b.style &= ~TBBS_PRESSED;
  Invalidate(FALSE);
  // Letting go away from the pressed button cancels the click; the button has already been drawn
  // up again.
  if (HitTest(point) != index || !Enabled(index)) return;
  // The state may have changed since the last idle update: ask once more, so
  // a command its update handler disables is never sent.
  CWnd* target = GetTarget();
  if (!target) return;
  UINT style = b.style;
  ToolCmdUI ui(style);
  ui.m_nID = b.id;
  ui.m_nIndex = static_cast<UINT>(index);
  // TRUE disables a command that has no handler at all, so it is not sent either.
  ui.DoUpdate(target, TRUE);
  b.style = style;
  if (!ui.m_bEnabled) return;
  // SendMessage runs the command before it returns, and that command may call SetButtons, after
  // which b would refer to a destroyed button. Nothing below may touch b.
  const UINT id = b.id;
  target->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
  if (!leave_asked_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    // The request holds for one leave only, and OnMouseLeave clears the flag so that the next move
    // asks again. If the call fails, the flag stays false and the next move retries.
    leave_asked_ = ::TrackMouseEvent(&track) != FALSE;
  }
  const int index = HitTest(point);
  // The button under the pointer rises (a flat toolbar's hot button).
  if (index != hot_) {
    hot_ = index;
    Invalidate(FALSE);
  }
  if (!(m_dwStyle & CBRS_TOOLTIPS)) return;
  // The new button's tool must be known before the move is relayed, or the tooltip would find no
  // tool under the pointer.
  if (index != tip_index_) ShowTip(index);
  RelayToTip(WM_MOUSEMOVE, point);
}

// The pointer went elsewhere: no button stays raised and no tip stays up.
void CToolBar::OnMouseLeave() {
  leave_asked_ = false;
  if (hot_ >= 0) {
    hot_ = -1;
    Invalidate(FALSE);
  }
  if (tip_index_ >= 0) ShowTip(-1);
}

void CToolBar::Draw(HDC dc, const CRect& client) {
  using namespace winplat::look;
  // The bar's own edge: a light line above, as under a menu bar.
  HLine(dc, client.left, client.right, client.top, Sys(COLOR_BTNHIGHLIGHT));
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = buttons_[static_cast<std::size_t>(i)];
    CRect r;
    GetItemRect(i, r);
    if (b.style & TBBS_SEPARATOR) {
      // A separator from 41 to 49 gets its shadow line at 44 and its light line at 45, which
      // together look like a groove.
      const int x = r.left + r.Width() / 2 - 1;
      VLine(dc, x, r.top + 2, r.bottom - 2, Sys(COLOR_BTNSHADOW));
      VLine(dc, x + 1, r.top + 2, r.bottom - 2, Sys(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool disabled = (b.style & TBBS_DISABLED) != 0;
    const bool pressed = (b.style & TBBS_PRESSED) != 0;
    const bool checked = (b.style & TBBS_CHECKED) != 0;
    const bool hot = i == hot_ && !disabled;
    if (pressed || checked) {
      DrawEdge(dc, r, Edge::ThinSunken);
      if (checked && !pressed) {
        // A checked button's face is dithered with white, as in the classic look.
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
          for (int x = r.left + 1; x < r.right - 1; ++x) {
            // Every second pixel in a chequered pattern; the image is drawn afterwards and covers
            // it except where its background is clear.
            if ((x + y) & 1) SetPixelColour(dc, x, y, Sys(COLOR_BTNHIGHLIGHT));
          }
        }
      }
    } else if (hot) {
      DrawEdge(dc, r, Edge::ThinRaised);
    }
    // The image is set in by one pixel while the button is held down or
    // checked, and embossed grey when it is disabled.
    const int shift = (pressed || checked) ? 1 : 0;
    // An image of 32 by 32 in a button of 39 by 38 at (2, 2) starts at (5, 5), or at (6, 6) while
    // pressed or checked.
    const CRect place(CPoint(r.left + (r.Width() - image_size_.cx) / 2 + shift,
                             r.top + (r.Height() - image_size_.cy) / 2 + shift),
                      image_size_);
    DrawButtonImage(dc, b, place, disabled);
  }
}

void CToolBar::DrawButtonImage(HDC dc, const Button& button, const CRect& place, bool disabled) const {
  // Before a bitmap is loaded images_ is 0, so buttons stay blank; so do buttons beyond the last
  // image.
  if (button.image < 0 || button.image >= images_) return;
  const int stride = bitmap_image_.cx * images_;
  // The images share their rows: with ten images 32 wide, image 3 starts at pixel 96 of the first
  // row and each further row lies 320 pixels on.
  const std::uint32_t* first = bitmap_.data() + static_cast<std::ptrdiff_t>(button.image) * bitmap_image_.cx;
  // The smaller of the two sizes is used, because SetSizes can set an image size that differs from
  // the loaded bitmap's.
  winplat::look::DrawImage(dc, place.left, place.top, first, std::min<int>(bitmap_image_.cx, place.Width()),
                           std::min<int>(bitmap_image_.cy, place.Height()), stride, disabled);
}

void CToolBar::ShowTip(int index) {
  // Noted before the frame is asked, so a button without a tip is asked once when the pointer
  // enters it and not again on each move.
  tip_index_ = index;
  tip_.Empty();
  // The old tool goes first, which takes its tip down even when the new button has none or index
  // is -1.
  ForgetTipTool();
  if (index < 0) return;
  CWnd* target = GetTarget();
  if (!target) return;
  // The frame answers with the text in the record or by pointing at its own.
  TOOLTIPTEXTA request{};
  request.hdr.hwndFrom = m_hWnd;
  request.hdr.idFrom = GetItemID(index);
  request.hdr.code = TTN_NEEDTEXTA;
  target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(request.hdr.idFrom), reinterpret_cast<LPARAM>(&request));
  if (request.lpszText && request.lpszText != LPSTR_TEXTCALLBACKA) {
    tip_ = request.lpszText;
  } else {
    // A handler may fill the whole array without a terminator, so the last byte is forced to zero
    // before it is read as a string.
    request.szText[sizeof request.szText - 1] = '\0';
    tip_ = request.szText;
  }
  if (tip_.IsEmpty()) return;
  // The tooltip knows one tool at a time: the button's rectangle with its tip.
  if (!tip_window_ || !::IsWindow(tip_window_)) {
    // Made when the first tip is needed and then reused; made again if the window has gone in the
    // meantime.
    tip_window_ = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                    nullptr, nullptr, nullptr);
    if (!tip_window_) return;
  }
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_hWnd;
  // The window and this id together name the tool; ForgetTipTool must give the same pair to remove
  // it.
  tool.uId = static_cast<UINT_PTR>(request.hdr.idFrom);
  GetItemRect(index, &tool.rect);
  tool.lpszText = const_cast<char*>(tip_.GetString());
  ::SendMessageA(tip_window_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  tip_tool_ = tool.uId;
}

void CToolBar::ForgetTipTool() {
  if (!tip_window_ || !::IsWindow(tip_window_) || !tip_tool_) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_hWnd;
  tool.uId = tip_tool_;
  ::SendMessageA(tip_window_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));  // pops its tip
  // Zero means that no tool is registered, so a second call does nothing.
  tip_tool_ = 0;
}

// The tooltip does not see the bar's mouse messages by itself, so they are rebuilt and passed on.
// Until the first tip has created the window there is nothing to tell.
void CToolBar::RelayToTip(UINT message, CPoint point) {
  if (!tip_window_ || !::IsWindow(tip_window_)) return;
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = message;
  msg.lParam = MAKELPARAM(point.x, point.y);
  ::SendMessageA(tip_window_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
