// "ListBox": a list of texts with values and one selected item (sorted with
// LBS_SORT). A user's choice tells the parent LBN_SELCHANGE when the list has
// LBS_NOTIFY; selecting by message notifies nobody.
#include "control_classes.h"
#include "item_list.h"
#include "scroll_lines.h"

#include <win/classic_look.h>
#include <win/scroll_bars.h>

#include <algorithm>
#include <cstring>

namespace winplat::controls {
namespace {

// The state is the items plus top_, the first line in sight; messages change it and invalidate,
// and WM_PAINT draws from it alone. A user's choice notifies after Select, so the parent can
// already read the new selection in its handler.
class ListBox : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Read as signed, so that a -1 sent in wparam arrives as -1, which insertion, selection and
    // the searches treat specially.
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) {
          PaintItems(hdc, client, items_, top_, items_.selected, GetFocus() == hwnd, IsGreyed(hwnd));
        });
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_SIZE:
        UpdateBar(hwnd);
        return 0;
      case WM_VSCROLL:
        if (const auto top = ScrolledTop(wparam, top_, Rows(hwnd), items_.Count())) ScrollTo(hwnd, *top);
        return 0;
      case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hwnd)) return 0;
        SetFocus(hwnd);
        const int at = top_ + static_cast<short>(HIWORD(lparam)) / std::max(ItemLine(hwnd), 1);
        if (items_.Valid(at) && at != items_.selected) {
          Select(hwnd, at);
          if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
        }
        return 0;
      }
      case WM_KEYDOWN: {
        const auto to = KeyedLine(wparam, items_.selected, Rows(hwnd), items_.Count());
        // KeyedLine stays within the list, so Down on the last item returns that same item and
        // nothing is told.
        if (to && *to != items_.selected) {
          Select(hwnd, *to);
          if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
        }
        return 0;
      }
      case LB_ADDSTRING:
        return Changed(hwnd, items_.Add(TextArgument(lparam), (StyleOf(hwnd) & LBS_SORT) != 0));
      case LB_INSERTSTRING:
        return Changed(hwnd, items_.Insert(index, TextArgument(lparam)));
      case LB_DELETESTRING:
        // Delete returns how many items are left, so removing the last one gives 0, which Changed
        // still counts as success.
        return Changed(hwnd, items_.Delete(index));
      case LB_RESETCONTENT:
        items_.Clear();
        top_ = 0;
        UpdateBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
      case LB_GETCOUNT:
        return items_.Count();
      case LB_GETCURSEL:
        return items_.selected;
      case LB_SETCURSEL:
        // Tested before Valid, which would refuse -1 as a bad index and leave the selection in
        // place.
        if (index == -1) {
          items_.selected = -1;
          InvalidateRect(hwnd, nullptr, TRUE);
          return LB_ERR;  // as Windows answers for -1
        }
        if (!items_.Valid(index)) return LB_ERR;
        Select(hwnd, index);
        return index;
      case LB_GETSEL:
        return items_.Valid(index) ? (index == items_.selected ? 1 : 0) : LB_ERR;
      case LB_GETTEXT:
        if (!items_.Valid(index)) return LB_ERR;
        // The caller sized the buffer with LB_GETTEXTLEN.
        if (lparam)
          std::memcpy(reinterpret_cast<char*>(lparam), items_.Text(index).c_str(),
                      items_.Text(index).size() + 1);
        // The length leaves out the terminating null that was copied along.
        return static_cast<LRESULT>(items_.Text(index).size());
      case LB_GETTEXTLEN:
        return items_.Valid(index) ? static_cast<LRESULT>(items_.Text(index).size()) : LB_ERR;
      case LB_FINDSTRING:
        return items_.FindPrefix(index, TextArgument(lparam));
      case LB_FINDSTRINGEXACT:
        return items_.FindExact(index, TextArgument(lparam));
      case LB_SELECTSTRING: {
        const int found = items_.FindPrefix(index, TextArgument(lparam));
        // A failed search keeps the old selection; its -1 is also LB_ERR.
        if (found >= 0) Select(hwnd, found);
        return found;
      }
      case LB_GETITEMDATA:
        return items_.Valid(index) ? items_.Data(index) : LB_ERR;
      case LB_SETITEMDATA:
        if (!items_.Valid(index)) return LB_ERR;
        items_.SetData(index, lparam);
        return TRUE;
      case LB_GETTOPINDEX:
        return top_;
      case LB_SETTOPINDEX:
        if (!items_.Valid(index) && !(index == 0 && items_.Count() == 0)) return LB_ERR;
        top_ = index;
        UpdateBar(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return LB_OKAY;
      // Notifies even when the item was already selected, unlike the mouse and the keys.
      case kUserChooseItem:
        if (!items_.Valid(index)) return FALSE;
        Select(hwnd, index);
        if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
        return TRUE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  LRESULT Changed(HWND hwnd, int result) {
    if (result >= 0) InvalidateRect(hwnd, nullptr, TRUE);
    // Deleting can leave top_ past the end: with top_ at 4 and five items cut to four, it becomes
    // 3.
    if (top_ >= items_.Count()) top_ = items_.Count() > 0 ? items_.Count() - 1 : 0;
    UpdateBar(hwnd);
    return result;
  }

  // The selected item comes into sight.
  void Select(HWND hwnd, int index) {
    items_.selected = index;
    // With 4 rows, top_ at 0 and index 6, the new top is 6 - 4 + 1 = 3, so the item becomes the
    // last whole row. Callers pass a valid index, as none is checked here.
    const int rows = Rows(hwnd);
    if (index < top_)
      ScrollTo(hwnd, index);
    else if (index >= top_ + rows)
      ScrollTo(hwnd, index - rows + 1);
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  int ItemLine(HWND hwnd) const {
    HDC hdc = GetDC(hwnd);
    // A fresh DC carries the system font; measured in that, rows and clicks would be worked out
    // from the wrong height.
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    const int height = ItemHeight(hdc);
    ReleaseDC(hwnd, hdc);
    return height;
  }

  // Whole items the list shows at once.
  int Rows(HWND hwnd) const {
    RECT client{};
    GetClientRect(hwnd, &client);
    // A client height of 70 with lines of 16 gives 4, the cut fifth line not counted. At least 1,
    // so that a page always moves.
    return std::max(1, static_cast<int>(client.bottom) / std::max(ItemLine(hwnd), 1));
  }

  void ScrollTo(HWND hwnd, int top) {
    // Ten items in 4 rows allow a top of 6 at most. With fewer items than rows the upper bound is
    // held at 0, as clamp needs its bounds in order.
    top_ = std::clamp(top, 0, std::max(items_.Count() - Rows(hwnd), 0));
    UpdateBar(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
  }

  // A list with WS_VSCROLL shows its bar while it has more items than rows.
  void UpdateBar(HWND hwnd) {
    // Once the bar has been set, later changes still reach it even if WS_VSCROLL is gone from the
    // window, so it can return when the list grows.
    if (!(StyleOf(hwnd) & WS_VSCROLL) && !bar_shown_) return;
    bar_shown_ = true;
    // The range includes its last value, hence count - 1: with 10 items and a page of 4 the
    // furthest position is 9 - 4 + 1 = 6, the same limit ScrollTo keeps.
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(items_.Count() - 1, 0),
                    static_cast<UINT>(Rows(hwnd)),
                    top_,
                    0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  }

  bool bar_shown_ = false;

  ItemList items_;
  int top_ = 0;
};

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ListBox>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
