// "ComboBox": a list of texts with a current selection, shown in an edit
// field (CBS_SIMPLE, CBS_DROPDOWN) or a fixed field (CBS_DROPDOWNLIST), sorted
// with CBS_SORT. Setting the selection by message notifies nobody; a user's
// choice tells the parent CBN_SELCHANGE.
#include "control_classes.h"
#include "item_list.h"

#include <win/classic_look.h>

#include <algorithm>

#include <cstring>

namespace winplat::controls {
namespace {

DWORD KindOf(HWND hwnd) {
  return StyleOf(hwnd) & 0x3;
}

// Private messages between the box and its open list.
constexpr UINT kListClicked = 0x7F10;  // wParam: the item clicked
constexpr UINT kListHot = 0x7F11;      // answer: the item marked
constexpr UINT kListMark = 0x7F12;     // wParam: the item the pointer is on
constexpr UINT kListDismiss = 0x7F13;  // a press outside the list: it closes, nothing chosen

class ComboBox : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
    switch (message) {
      case WM_CREATE: {
        // A list shows no text until an item is chosen.
        if (KindOf(hwnd) == CBS_DROPDOWNLIST) StoreText(hwnd, "");
        // The height asked for is the field's with its list dropped down;
        // closed, the box is one field high.
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        // A scroll bar asked for belongs to the list, not to the box.
        SetStyleBits(hwnd, WS_VSCROLL | WS_HSCROLL, false);
        if (cs && KindOf(hwnd) != CBS_SIMPLE) {
          dropped_height_ = cs->cy;
          SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, kClosedHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return Control::Handle(hwnd, message, wparam, lparam);
      }
      case WM_DESTROY:
        if (list_ && IsWindow(list_)) DestroyWindow(list_);
        list_ = nullptr;
        return Control::Handle(hwnd, message, wparam, lparam);
      case WM_GETDLGCODE:
        // While the list is down, Enter and Escape are the list's.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0);
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) { Paint(hwnd, hdc, client); });
        return 0;
      case WM_SETFOCUS:
      case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_CANCELMODE:
        if (dropped_) Drop(hwnd, false);
        return 0;
      case WM_KILLFOCUS:
        if (dropped_) Drop(hwnd, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(hwnd)) return 0;
        SetFocus(hwnd);
        if (KindOf(hwnd) != CBS_SIMPLE) Drop(hwnd, !dropped_);
        return 0;
      case WM_KEYDOWN:
        Key(hwnd, static_cast<int>(wparam), false);
        return 0;
      case WM_SYSKEYDOWN:
        if (wparam == VK_DOWN || wparam == VK_UP) {
          Key(hwnd, VK_F4, true);
          return 0;
        }
        return Control::Handle(hwnd, message, wparam, lparam);
      case kListClicked:
        // A click on an item of the dropped list.
        hot_ = index;
        EndList(hwnd, true);
        return 0;
      case kListHot:
        return hot_;
      case kListMark:
        if (items_.Valid(index) && index != hot_) {
          hot_ = index;
          if (list_) InvalidateRect(list_, nullptr, FALSE);
        }
        return 0;
      case kListDismiss:
        if (dropped_) EndList(hwnd, false);
        return 0;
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
        if (lparam)
          std::memcpy(reinterpret_cast<char*>(lparam), items_.Text(index).c_str(),
                      items_.Text(index).size() + 1);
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
  static constexpr int kClosedHeight = 21;

  void Paint(HWND hwnd, HDC hdc, const RECT& client) {
    using namespace look;
    const bool grey = IsGreyed(hwnd);
    const RECT field = DrawEdge(hdc, client, Edge::Sunken);
    Fill(hdc, field, Sys(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    const RECT button{std::max<LONG>(field.right - kScrollBarSize, field.left), field.top, field.right,
                      field.bottom};
    Fill(hdc, DrawEdge(hdc, button, dropped_ ? Edge::Pressed : Edge::Raised), Sys(COLOR_BTNFACE));
    const RECT arrow =
        dropped_ ? RECT{button.left + 1, button.top + 1, button.right + 1, button.bottom + 1} : button;
    if (grey) {
      DrawArrow(hdc, RECT{arrow.left + 1, arrow.top + 1, arrow.right + 1, arrow.bottom + 1}, Arrow::Down,
                Sys(COLOR_BTNHIGHLIGHT));
      DrawArrow(hdc, arrow, Arrow::Down, Sys(COLOR_BTNSHADOW));
    } else {
      DrawArrow(hdc, arrow, Arrow::Down, Sys(COLOR_BTNTEXT));
    }
    const RECT text_area{field.left + 1, field.top + 1, button.left - 1, field.bottom - 1};
    const std::string text = StoredText(hwnd);
    const bool highlighted = GetFocus() == hwnd && !dropped_ && KindOf(hwnd) == CBS_DROPDOWNLIST && !grey;
    if (highlighted) {
      Fill(hdc, text_area, Sys(COLOR_HIGHLIGHT));
      FocusRect(hdc, text_area);
    }
    DrawText(hdc, text, RECT{text_area.left + 2, text_area.top, text_area.right - 1, text_area.bottom},
             kTextVCenter | kTextEllipsis,
             Sys(grey ? COLOR_GRAYTEXT : (highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
  }

  // The keys of the box: F4 and Alt+arrow open or close the list; the arrows
  // move through the items (in the open list, or choosing at once when it is
  // closed); Enter takes the item marked in the open list, Escape leaves it.
  void Key(HWND hwnd, int key, bool alt) {
    if (KindOf(hwnd) == CBS_SIMPLE) return;
    if (key == VK_F4 || alt) {
      if (dropped_) {
        EndList(hwnd, true);
      } else {
        Drop(hwnd, true);
      }
      return;
    }
    int step = 0;
    switch (key) {
      case VK_UP:
        step = -1;
        break;
      case VK_DOWN:
        step = 1;
        break;
      case VK_HOME:
        step = -items_.Count();
        break;
      case VK_END:
        step = items_.Count();
        break;
      case VK_RETURN:
        if (dropped_) EndList(hwnd, true);
        return;
      case VK_ESCAPE:
        if (dropped_) EndList(hwnd, false);
        return;
      default:
        return;
    }
    if (items_.Count() == 0) return;
    const int from = dropped_ ? hot_ : items_.selected;
    const int to =
        std::clamp(from < 0 ? (step > 0 ? 0 : items_.Count() - 1) : from + step, 0, items_.Count() - 1);
    if (dropped_) {
      hot_ = to;
      if (list_) InvalidateRect(list_, nullptr, FALSE);
    } else if (to != items_.selected) {
      Select(hwnd, to);
      NotifyCommand(hwnd, CBN_SELCHANGE);
    }
  }

  // Closes the open list, taking the marked item (true) or leaving it.
  void EndList(HWND hwnd, bool take) {
    const int chosen = hot_;
    const bool changed = take && items_.Valid(chosen) && chosen != items_.selected;
    if (changed) {
      Select(hwnd, chosen);
      NotifyCommand(hwnd, CBN_SELCHANGE);
    }
    if (IsWindow(hwnd)) NotifyCommand(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(hwnd)) Drop(hwnd, false);
  }

  // The dropped list: its own popup below the box, as tall as the box's
  // dropped height allows, at least one item.
  void OpenList(HWND hwnd) {
    RECT box{};
    GetWindowRect(hwnd, &box);
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    const int item = ItemHeight(hdc);
    ReleaseDC(hwnd, hdc);
    const int room = std::max(1, (dropped_height_ - kClosedHeight - 2) / std::max(item, 1));
    const int shown = std::clamp(items_.Count(), 1, room);
    hot_ = items_.selected;
    // Over the box instead near the screen's bottom.
    const SIZE size{box.right - box.left, shown * item + 2};
    const POINT at = PlacedUnder(box, size);
    list_ = CreateWindowExA(WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER, at.x, at.y, size.cx,
                            size.cy, hwnd, nullptr, nullptr, nullptr);
    if (!list_) return;
    SetWindowLongPtrA(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ShowWindow(list_, SW_SHOWNA);
    // The open list takes the mouse: the pointer marks its items, and a
    // press anywhere else closes it without reaching what lies there.
    SetCapture(list_);
  }

  void Select(HWND hwnd, int index) {
    items_.selected = index;
    StoreText(hwnd, items_.Text(index));
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  void Drop(HWND hwnd, bool down) {
    if (dropped_ == down) return;
    dropped_ = down;
    if (down) {
      NotifyCommand(hwnd, CBN_DROPDOWN);
      if (IsWindow(hwnd) && dropped_) OpenList(hwnd);
    } else {
      if (list_ && GetCapture() == list_) ReleaseCapture();
      if (list_ && IsWindow(list_)) DestroyWindow(list_);
      list_ = nullptr;
      NotifyCommand(hwnd, CBN_CLOSEUP);
    }
    if (IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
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
  int dropped_height_ = kClosedHeight;
  int hot_ = -1;         // the item marked in the open list
  HWND list_ = nullptr;  // the open list's popup
};

// The open list's popup: it draws the box's items and gives clicks back.
class ComboList : public Control {
 public:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
    HWND box = reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
      case WM_PAINT:
        PaintWith(hwnd, [&](HDC hdc, const RECT& client) {
          ItemList items;
          const int count = box ? static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0)) : 0;
          for (int i = 0; i < count; ++i) {
            std::string text(static_cast<std::size_t>(SendMessageA(box, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
            SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            text.resize(text.size() - 1);
            items.Add(text, false);
          }
          const int hot = box ? static_cast<int>(SendMessageA(box, kListHot, 0, 0)) : -1;
          PaintItems(hdc, client, items, Top(hdc, client, hot), hot, false, false);
        });
        return 0;
      case WM_MOUSEMOVE:
        if (const int index = ItemAt(hwnd, box, lparam); index >= 0) {
          SendMessageA(box, kListMark, static_cast<WPARAM>(index), 0);
        }
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // Outside the list (on its box too): closed, nothing chosen.
        if (box && ItemAt(hwnd, box, lparam) < 0) SendMessageA(box, kListDismiss, 0, 0);
        return 0;
      case WM_LBUTTONUP:
        // Let go on an item: chosen (also after pressing on the box and
        // dragging down). Elsewhere, as the press that opened it ends, the
        // list stays.
        if (const int index = ItemAt(hwnd, box, lparam); index >= 0) {
          SendMessageA(box, kListClicked, static_cast<WPARAM>(index), 0);
        }
        return 0;
      case WM_CANCELMODE:
        if (box) SendMessageA(box, WM_CANCELMODE, 0, 0);
        return 0;
      case WM_MOUSEACTIVATE:
        return 3;  // MA_NOACTIVATE: the dialog keeps the focus
      default:
        return Control::Handle(hwnd, message, wparam, lparam);
    }
  }

 private:
  // The first item shown: the list scrolls only as far as the marked one
  // needs to be in sight.
  int Top(HDC hdc, const RECT& client, int hot) {
    const int rows = std::max(1, static_cast<int>(client.bottom) / std::max(ItemHeight(hdc), 1));
    if (hot >= 0 && hot < top_) top_ = hot;
    if (hot >= top_ + rows) top_ = hot - rows + 1;
    return top_;
  }

  // The item under a point of the list's client area (the mouse's lParam),
  // or -1 outside the list's items.
  int ItemAt(HWND hwnd, HWND box, LPARAM lparam) {
    if (!box) return -1;
    const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    RECT client{};
    GetClientRect(hwnd, &client);
    if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) return -1;
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, font_ ? font_ : look::UiFont());
    const int hot = static_cast<int>(SendMessageA(box, kListHot, 0, 0));
    const int index = Top(hdc, client, hot) + p.y / std::max(ItemHeight(hdc), 1);
    ReleaseDC(hwnd, hdc);
    const int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    return index < count ? index : -1;
  }

  int top_ = 0;
};

}  // namespace

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ComboList>(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return ControlProc<ComboBox>(hwnd, message, wparam, lparam);
}

}  // namespace winplat::controls
