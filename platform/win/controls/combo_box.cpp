// "ComboBox": a list of texts with a current selection, shown in an edit
// field (CBS_SIMPLE, CBS_DROPDOWN) or a fixed field (CBS_DROPDOWNLIST), sorted
// with CBS_SORT. Setting the selection by message notifies nobody; a user's
// choice tells the parent CBN_SELCHANGE.
#include "control_classes.h"
#include "item_list.h"

#include <cstring>

namespace winplat::controls {
namespace {

DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 0x3; }

class ComboBox : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
      case WM_CREATE:
        // A list shows no text until an item is chosen.
        if (KindOf(hwnd) == CBS_DROPDOWNLIST) StoreText(hwnd, "");
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      case WM_SETTEXT: {
        if (KindOf(hwnd) != CBS_DROPDOWNLIST) return Control::Handle(hwnd, message, wparam, lparam);
        // A fixed field can only show one of its items.
        const int found = items_.FindExact(-1, TextArgument(lparam));
        if (found < 0) return CB_ERR;
        Select(hwnd, found);
        return TRUE;
      }
      case CB_ADDSTRING:
        return items_.Add(TextArgument(lparam), (StyleOf(hwnd) & CBS_SORT) != 0);
      case CB_INSERTSTRING:
        return items_.Insert(index, TextArgument(lparam));
      case CB_DELETESTRING: {
        const bool was_selected = index == items_.selected;
        const int left = items_.Delete(index);
        if (left >= 0 && was_selected && KindOf(hwnd) == CBS_DROPDOWNLIST) StoreText(hwnd, "");
        return left;
      }
      case CB_RESETCONTENT:
        items_.Clear();
        StoreText(hwnd, "");
        return CB_OKAY;
      case CB_GETCOUNT:
        return items_.Count();
      case CB_GETCURSEL:
        return items_.selected;
      case CB_SETCURSEL:
        // Anything but an item (-1 above all) leaves none selected.
        if (!items_.Valid(index)) {
          items_.selected = -1;
          StoreText(hwnd, "");
          return CB_ERR;
        }
        Select(hwnd, index);
        return index;
      case CB_GETLBTEXT:
        if (!items_.Valid(index)) return CB_ERR;
        // The caller sized the buffer with CB_GETLBTEXTLEN.
        if (lparam) std::memcpy(reinterpret_cast<char*>(lparam), items_.Text(index).c_str(), items_.Text(index).size() + 1);
        return static_cast<LRESULT>(items_.Text(index).size());
      case CB_GETLBTEXTLEN:
        return items_.Valid(index) ? static_cast<LRESULT>(items_.Text(index).size()) : CB_ERR;
      case CB_FINDSTRING:
        return items_.FindPrefix(index, TextArgument(lparam));
      case CB_FINDSTRINGEXACT:
        return items_.FindExact(index, TextArgument(lparam));
      case CB_SELECTSTRING: {
        const int found = items_.FindPrefix(index, TextArgument(lparam));
        if (found >= 0) Select(hwnd, found);
        return found;
      }
      case CB_GETITEMDATA:
        return items_.Valid(index) ? items_.Data(index) : CB_ERR;
      case CB_SETITEMDATA:
        if (!items_.Valid(index)) return CB_ERR;
        items_.SetData(index, lparam);
        return TRUE;
      case CB_SHOWDROPDOWN:
        if (KindOf(hwnd) != CBS_SIMPLE) Drop(hwnd, wparam != 0);
        return TRUE;
      case CB_GETDROPPEDSTATE:
        return dropped_ ? TRUE : FALSE;
      case CB_LIMITTEXT:
        return KindOf(hwnd) == CBS_DROPDOWNLIST ? CB_ERR : TRUE;
      case kUserChooseItem:
        return Choose(hwnd, index) ? TRUE : FALSE;
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  void Select(HWND hwnd, int index) {
    items_.selected = index;
    StoreText(hwnd, items_.Text(index));
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  void Drop(HWND hwnd, bool down) {
    if (dropped_ == down) return;
    dropped_ = down;
    NotifyCommand(hwnd, down ? CBN_DROPDOWN : CBN_CLOSEUP);
  }

  // The user opens the list, clicks the item and the list closes.
  bool Choose(HWND hwnd, int index) {
    if (!items_.Valid(index)) return false;
    const bool drops = KindOf(hwnd) != CBS_SIMPLE;
    if (drops) Drop(hwnd, true);
    if (!IsWindow(hwnd) || !items_.Valid(index)) return false;
    Select(hwnd, index);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    if (IsWindow(hwnd)) NotifyCommand(hwnd, CBN_SELENDOK);
    if (drops && IsWindow(hwnd)) Drop(hwnd, false);
    return true;
  }

  ItemList items_;
  bool dropped_ = false;
};

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ComboBox>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
