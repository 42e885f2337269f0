// "SysTabControl32": tabs with a text and a value each and one selected tab.
// A user's click asks the parent first (TCN_SELCHANGING; a nonzero answer
// keeps the old tab) and then tells it (TCN_SELCHANGE); TCM_SETCURSEL
// notifies nobody. The control is the background of the controls placed on
// its page: it lies beneath its siblings, whatever their order of creation.
#include "control_classes.h"

#include "../user/user_state.h"

#include <win/classic_look.h>

#include <vector>
#include "../core/copy_out.h"

namespace winplat::controls {
namespace {

// Holds the tabs in display order and the index of the selected one. selected_ is either -1 or a
// valid index into tabs_, so code that inserts or removes tabs must adjust it in the same step.
// Programs change the selection through TCM_SETCURSEL; clicks, arrow keys and kUserSelectTab go
// through UserSelect, which involves the parent.
class TabControl : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Both are decoded before the message is known and mean something only for the messages that
    // carry them; item must not be read in other cases. The cast through INT_PTR keeps a passed -1
    // negative, so the range checks can refuse it.
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    auto* item = reinterpret_cast<TCITEMA*>(lparam);
    switch (message) {
      case WM_CREATE:
        user::LowerBeneathSiblings(hwnd);
        return 0;
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case TCM_GETITEMCOUNT:
        return Count();
      case TCM_INSERTITEMA: {
        if (!item || index < 0) return -1;
        // An index past the end appends: 7 with two tabs present becomes 2, and 2 is returned.
        const int at = std::min(index, Count());
        Tab tab;
        Apply(item, &tab);
        tabs_.insert(tabs_.begin() + at, std::move(tab));
        // The first tab is selected; a tab put before the selected one keeps
        // the selection on its tab.
        if (selected_ < 0 && Count() == 1) {
          // Requires that this is the sole tab. After the selected tab was deleted from among
          // others, selected_ is -1 too, but a tab added then is not selected.
          selected_ = 0;
        } else if (selected_ >= at) {
          // With tab 2 selected, an insertion at 0 moves that tab to 3, and the index follows it.
          ++selected_;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
      }
      case TCM_SETITEMA:
        if (!item || !Valid(index)) return FALSE;
        Apply(item, &tabs_[static_cast<std::size_t>(index)]);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      case TCM_GETITEMA: {
        if (!item || !Valid(index)) return FALSE;
        const Tab& tab = tabs_[static_cast<std::size_t>(index)];
        // The text goes into the caller's own buffer, so it is copied only when there is a pointer
        // and a positive size to cut it to.
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          winplat::CopyOutCut(tab.text, item->pszText, static_cast<std::size_t>(item->cchTextMax));
        }
        if (item->mask & TCIF_PARAM) item->lParam = tab.param;
        if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
        if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
        return TRUE;
      }
      case TCM_DELETEITEM:
        if (!Valid(index)) return FALSE;
        tabs_.erase(tabs_.begin() + index);
        // Deleting the selected tab leaves none selected; no neighbour takes its place and the
        // parent is not told. Deleting an earlier tab shifts the index down: 3 becomes 2.
        if (selected_ == index) {
          selected_ = -1;
        } else if (selected_ > index) {
          --selected_;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      case TCM_DELETEALLITEMS:
        tabs_.clear();
        selected_ = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      case TCM_GETCURSEL:
        return selected_;
      case TCM_SETCURSEL: {
        // An invalid index leaves the selection alone. The answer -1 is also given for a valid
        // index when no tab was selected before.
        if (!Valid(index)) return -1;
        const int previous = selected_;
        selected_ = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
      }
      case WM_KEYDOWN:
        // The arrow keys move to the neighbouring tab as a click would.
        if (wparam == VK_LEFT && selected_ > 0) UserSelect(hwnd, selected_ - 1);
        // With no tab selected, -1 + 1 is 0, so the right arrow opens the first tab if there is
        // one. Neither arrow wraps round.
        if (wparam == VK_RIGHT && selected_ + 1 < Count()) UserSelect(hwnd, selected_ + 1);
        return 0;
      case kUserSelectTab:
        return Valid(index) && UserSelect(hwnd, index) ? TRUE : FALSE;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hwnd)) return 0;
        // The coordinates are signed 16-bit halves; without the casts a point left of or above the
        // window would turn into a large positive one.
        const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
        const std::vector<RECT> rects = TabRects(hwnd);
        for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
          const RECT& r = rects[static_cast<std::size_t>(i)];
          // The right and bottom edges lie outside, so a point on the border of two tabs belongs
          // to the right-hand one. The plain rectangles are tested, not the enlarged one Paint
          // gives the open tab.
          if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) {
            if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
            UserSelect(hwnd, i);
            break;
          }
        }
        return 0;
      }
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  // Serves both as the bottom of the tab row and as the top of the page, which keeps the two
  // joined.
  static constexpr int kTabHeight = 20;

  // The tabs' rectangles along the top, the open one drawn larger.
  std::vector<RECT> TabRects(HWND hwnd) const {
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    std::vector<RECT> rects;
    // The two pixels on the left leave room for the open tab, which Paint widens by two on both
    // sides. A first text 30 pixels wide gives a tab from 2 to 44, and the next one starts at 44.
    int x = 2;
    for (const Tab& tab : tabs_) {
      const int width = look::MeasureText(hdc, tab.text, look::kTextMnemonic).cx + 12;
      rects.push_back(RECT{x, 2, x + width, kTabHeight});
      x += width;
    }
    ReleaseDC(hwnd, hdc);
    return rects;
  }

  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    Fill(hdc, client, Sys(COLOR_BTNFACE));
    const COLORREF white = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW),
                   dark = Sys(COLOR_3DDKSHADOW);
    // The page: raised, open at the top under the chosen tab.
    const RECT page{client.left, client.top + kTabHeight, client.right, client.bottom};
    // The page comes before the tabs because the open tab has to paint over its top edge.
    Bevel(hdc, page, white, dark);
    Bevel(hdc, RECT{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1}, Sys(COLOR_3DLIGHT),
          shadow);
    const std::vector<RECT> rects = TabRects(hwnd);
    const bool grey = IsGreyed(hwnd);
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      RECT r = rects[static_cast<std::size_t>(i)];
      const bool open = i == selected_;
      // The bottom moves from 20 to 21, so the fill below also covers row 20, the page's first
      // row, and the tab appears to run into the page.
      if (open) r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
      Fill(hdc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom}, Sys(COLOR_BTNFACE));
      // Rounded corners: the outline leaves the corner pixels out.
      VLine(hdc, r.left, r.top + 2, r.bottom, white);
      SetPixelColour(hdc, r.left + 1, r.top + 1, white);
      HLine(hdc, r.left + 2, r.right - 2, r.top, white);
      SetPixelColour(hdc, r.right - 2, r.top + 1, dark);
      VLine(hdc, r.right - 1, r.top + 2, r.bottom, dark);
      VLine(hdc, r.right - 2, r.top + 2, r.bottom, shadow);
      // Relies on TabRects giving one rectangle for each tab, in the same order.
      const std::string& text = tabs_[static_cast<std::size_t>(i)].text;
      const RECT text_rect{r.left + 1, r.top + 1, r.right - 1, r.bottom};
      if (grey) {
        DrawDisabledText(hdc, text, text_rect, kTextCenter | kTextVCenter | kTextMnemonic);
      } else {
        DrawText(hdc, text, text_rect, kTextCenter | kTextVCenter | kTextMnemonic, Sys(COLOR_BTNTEXT));
      }
      if (open && GetFocus() == hwnd) FocusRect(hdc, RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2});
    }
  }

  struct Tab {
    std::string text;
    LPARAM param = 0;
    int image = -1;
    DWORD state = 0;
  };

  int Count() const { return static_cast<int>(tabs_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Changes only the fields named in the mask, so TCM_SETITEMA leaves the others as they were and
  // a new tab keeps its defaults. A null text becomes an empty one.
  static void Apply(const TCITEMA* item, Tab* tab) {
    if (item->mask & TCIF_TEXT) tab->text = item->pszText ? item->pszText : "";
    if (item->mask & TCIF_PARAM) tab->param = item->lParam;
    if (item->mask & TCIF_IMAGE) tab->image = item->iImage;
    // Bits outside dwStateMask survive: state 1 with mask 2 and new state 2 gives 3.
    if (item->mask & TCIF_STATE)
      tab->state = (tab->state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  }

  // A click on a tab; false when the parent kept the old one.
  bool UserSelect(HWND hwnd, int index) {
    if (index == selected_) return true;  // the open tab: nothing to change
    NMHDR header{};
    if (NotifyParent(hwnd, &header, TCN_SELCHANGING) != 0) return false;
    // The parent's handler may have destroyed the window or deleted tabs while it was asked, so
    // both are checked again. The window comes first, before the tabs are looked at.
    if (!IsWindow(hwnd) || !Valid(index)) return false;
    // Changed between the two notifications: a parent that sends TCM_GETCURSEL gets the old tab
    // during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    selected_ = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR changed{};
    NotifyParent(hwnd, &changed, TCN_SELCHANGE);
    return true;
  }

  std::vector<Tab> tabs_;
  int selected_ = -1;
};

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<TabControl>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
