// "ListBox": a list of texts with values and one selected item (sorted with
// LBS_SORT). A user's choice tells the parent LBN_SELCHANGE when the list has
// LBS_NOTIFY; selecting by message notifies nobody.
#include "control_classes.h"
#include "item_list.h"

#include <cstring>

namespace winplat::controls {
namespace {

class ListBox : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case LB_ADDSTRING:
        return Changed(hwnd, items_.Add(TextArgument(lparam), (StyleOf(hwnd) & LBS_SORT) != 0));
      case LB_INSERTSTRING:
        return Changed(hwnd, items_.Insert(index, TextArgument(lparam)));
      case LB_DELETESTRING:
        return Changed(hwnd, items_.Delete(index));
      case LB_RESETCONTENT:
        items_.Clear();
        top_ = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
      case LB_GETCOUNT:
        return items_.Count();
      case LB_GETCURSEL:
        return items_.selected;
      case LB_SETCURSEL:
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
        if (lparam) std::memcpy(reinterpret_cast<char*>(lparam), items_.Text(index).c_str(), items_.Text(index).size() + 1);
        return static_cast<LRESULT>(items_.Text(index).size());
      case LB_GETTEXTLEN:
        return items_.Valid(index) ? static_cast<LRESULT>(items_.Text(index).size()) : LB_ERR;
      case LB_FINDSTRING:
        return items_.FindPrefix(index, TextArgument(lparam));
      case LB_FINDSTRINGEXACT:
        return items_.FindExact(index, TextArgument(lparam));
      case LB_SELECTSTRING: {
        const int found = items_.FindPrefix(index, TextArgument(lparam));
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
        return LB_OKAY;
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
    if (top_ >= items_.Count()) top_ = items_.Count() > 0 ? items_.Count() - 1 : 0;
    return result;
  }

  void Select(HWND hwnd, int index) {
    items_.selected = index;
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  ItemList items_;
  int top_ = 0;
};

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ListBox>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
