// "SysTabControl32": tabs with a text and a value each and one selected tab.
// A user's click asks the parent first (TCN_SELCHANGING; a nonzero answer
// keeps the old tab) and then tells it (TCN_SELCHANGE); TCM_SETCURSEL
// notifies nobody.
#include "control_classes.h"

#include <vector>

namespace winplat::controls {
namespace {

class TabControl : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    auto* item = reinterpret_cast<TCITEMA*>(lparam);
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case TCM_GETITEMCOUNT:
        return Count();
      case TCM_INSERTITEMA: {
        if (!item || index < 0) return -1;
        const int at = std::min(index, Count());
        Tab tab;
        Apply(item, &tab);
        tabs_.insert(tabs_.begin() + at, std::move(tab));
        // The first tab is selected; a tab put before the selected one keeps
        // the selection on its tab.
        if (selected_ < 0 && Count() == 1) {
          selected_ = 0;
        } else if (selected_ >= at) {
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
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          CopyOut(tab.text, static_cast<WPARAM>(item->cchTextMax), reinterpret_cast<LPARAM>(item->pszText));
        }
        if (item->mask & TCIF_PARAM) item->lParam = tab.param;
        if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
        if (item->mask & TCIF_STATE) item->dwState = tab.state & item->dwStateMask;
        return TRUE;
      }
      case TCM_DELETEITEM:
        if (!Valid(index)) return FALSE;
        tabs_.erase(tabs_.begin() + index);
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
        if (!Valid(index)) return -1;
        const int previous = selected_;
        selected_ = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
      }
      case WM_KEYDOWN:
        // The arrow keys move to the neighbouring tab as a click would.
        if (wparam == VK_LEFT && selected_ > 0) UserSelect(hwnd, selected_ - 1);
        if (wparam == VK_RIGHT && selected_ + 1 < Count()) UserSelect(hwnd, selected_ + 1);
        return 0;
      case kUserSelectTab:
        return Valid(index) && UserSelect(hwnd, index) ? TRUE : FALSE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  struct Tab {
    std::string text;
    LPARAM param = 0;
    int image = -1;
    DWORD state = 0;
  };

  int Count() const { return static_cast<int>(tabs_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  static void Apply(const TCITEMA* item, Tab* tab) {
    if (item->mask & TCIF_TEXT) tab->text = item->pszText ? item->pszText : "";
    if (item->mask & TCIF_PARAM) tab->param = item->lParam;
    if (item->mask & TCIF_IMAGE) tab->image = item->iImage;
    if (item->mask & TCIF_STATE) tab->state = (tab->state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  }

  // A click on a tab; false when the parent kept the old one.
  bool UserSelect(HWND hwnd, int index) {
    if (index == selected_) return true;  // the open tab: nothing to change
    NMHDR header{};
    if (NotifyParent(hwnd, &header, TCN_SELCHANGING) != 0) return false;
    if (!IsWindow(hwnd) || !Valid(index)) return false;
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
