// The framework's control objects: thin CWnd classes over the window layer's
// controls, each message wrapped in a call of the same meaning. Each class's
// Create makes its own kind of control; CWnd's Create, which takes a window
// class, is named again in the private part so hiding it reads as meant.
#pragma once

#include <afx/control_messages.h>
#include <afx/cstring.h>
#include <afx/font.h>
#include <afx/wnd.h>

#include <windows.h>

// Makes a control of the window class as a child of parent.
BOOL AfxCreateControl(CWnd* control, LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id);

// A label or picture. Whether it shows text, an icon or a bitmap depends on the style given to
// Create, so the image calls need the matching style.
class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  // The default id is the customary one for labels that no code looks up, and several labels may
  // share it.
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return AfxCreateControl(this, WC_STATICA, text, style, rect, parent, id);
  }
  // Returns the icon set before, or null. The wrapper destroys neither icon, so their lifetime
  // stays with the caller.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0)); }
  // The image type sent along must match the kind of handle. The previous bitmap comes back, which
  // lets the caller release it.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
  }

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// Covers push buttons, check boxes and radio buttons alike, since Windows treats them as one
// control class told apart by style. Clicks reach the parent's message map and not this object.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_BUTTONA, text, style, rect, parent, id);
  }
  // 0 is unchecked, 1 checked and 2 the undetermined state of a three-state box, so the result
  // should not be read as a plain yes or no.
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  // Changes this button alone: the other members of a radio group keep their checks, and the
  // parent gets no click notification.
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // A set of bits that combines check, pressed and focus state, so test it with a mask instead of
  // comparing it with one value.
  UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
  // Changes the pressed look but neither the check nor the parent's knowledge of it.
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
  // The low 16 bits of a window's style belong to the control class; the mask removes general
  // flags such as WS_VISIBLE and WS_CHILD.
  UINT GetButtonStyle() const { return static_cast<UINT>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & 0xFFFF; }
  // Takes button styles alone. The redraw flag travels in the low half of the second message
  // argument.
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) {
    SendMessage(BM_SETSTYLE, style, MAKELPARAM(redraw, 0));
  }
  // The button shows the icon in place of its text when it has the BS_ICON style. The earlier icon
  // is returned, or null if there was none.
  HICON SetIcon(HICON icon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
  }
  HICON GetIcon() const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
  }
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
  }

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// A text field of one or more lines. Text positions count from 0 and lie between characters, so a
// selection from 0 to 3 covers the first three.
class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_EDITA, "", style, rect, parent, id);
  }
  // Limits what the user can type; text already present or set from code is not cut. Passing 0
  // asks for the control's largest limit, not for an empty field.
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
  void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
  UINT GetLimitText() const { return static_cast<UINT>(::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
  // Selects from start to end (0, -1: everything) and scrolls the caret into
  // view unless told not to.
  void SetSel(int start, int end, BOOL no_scroll = FALSE) {
    // Widening through a signed type keeps a start of -1 negative in the 64-bit argument, and a
    // negative start removes the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
    if (!no_scroll) SendMessage(EM_SCROLLCARET);
  }
  void SetSel(DWORD selection, BOOL no_scroll = FALSE) {
    // Each half is read as a signed 16-bit number, so 0xFFFF0000 gives start 0 and end -1, which
    // selects everything. For positions above 32767 use the form with two ints.
    SetSel(static_cast<short>(LOWORD(selection)), static_cast<short>(HIWORD(selection)), no_scroll);
  }
  void GetSel(int& start, int& end) const {
    // The control writes 32-bit values through both pointers, so this form also works for texts
    // too long for the packed one below.
    DWORD s = 0, e = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  // Packs start into the low half and end into the high half, which limits it to positions that
  // fit in 16 bits.
  DWORD GetSel() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, EM_GETSEL, 0, 0)); }
  // With nothing selected, the text is inserted at the caret. Undo can take the change back when
  // can_undo is TRUE.
  void ReplaceSel(LPCSTR text, BOOL can_undo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(can_undo), reinterpret_cast<LPARAM>(text));
  }
  // The flag is set by editing and stays set until SetModify clears it, so a caller that has saved
  // the text must reset it.
  BOOL GetModify() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
  // The result tells whether the call succeeded, not what the earlier setting was.
  BOOL SetReadOnly(BOOL read_only = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(read_only)));
  }
  BOOL CanUndo() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0)); }
  // Undoing twice brings the change back, because an undo can itself be undone.
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  // An empty field still counts as one line, so the result is at least 1.
  int GetLineCount() const { return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0)); }

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// A field with a drop-down list. Calls that take or return an index count from 0, and negative
// results are error codes, so check for them before using an index.
class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_COMBOBOXA, "", style, rect, parent, id);
  }
  int GetCount() const { return Ask(CB_GETCOUNT); }
  // -1 when nothing is selected, as in a list that was just filled.
  int GetCurSel() const { return Ask(CB_GETCURSEL); }
  // Passing -1 clears the selection and also returns -1, which in that case is no failure. The
  // parent is not notified, so code that depends on the choice must be run by the caller.
  int SetCurSel(int index) { return Ask(CB_SETCURSEL, index); }
  // Use the returned index for SetItemData: in a sorted list the new item need not be the last.
  int AddString(LPCSTR text) { return Ask(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  // Puts the item exactly at the index even in a sorted list; -1 appends it.
  int InsertString(int index, LPCSTR text) {
    return Ask(CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
  }
  // Returns the number of items left. Items after the deleted one move down by one, so delete from
  // the end when removing several in a loop.
  int DeleteString(UINT index) { return Ask(CB_DELETESTRING, static_cast<int>(index)); }
  void ResetContent() { Ask(CB_RESETCONTENT); }
  // The buffer must hold GetLBTextLen(index) characters plus the terminator, as the control is
  // given no size. The CString form takes care of this.
  int GetLBText(int index, LPSTR text) const {
    return Ask(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  }
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const { return Ask(CB_GETLBTEXTLEN, index); }
  // Finds an item that begins with the text, ignoring case. The search begins after start and
  // wraps around, so -1 covers the list from the top.
  int FindString(int start, LPCSTR text) const {
    return Ask(CB_FINDSTRING, start, reinterpret_cast<LPARAM>(text));
  }
  // Here the whole item must match, still ignoring case: "Grey" does not find "Grey 8".
  int FindStringExact(int start, LPCSTR text) const {
    return Ask(CB_FINDSTRINGEXACT, start, reinterpret_cast<LPARAM>(text));
  }
  // Searches by prefix like FindString and also selects the item found. If there is none, the
  // selection stays as it was.
  int SelectString(int start, LPCSTR text) {
    return Ask(CB_SELECTSTRING, start, reinterpret_cast<LPARAM>(text));
  }
  // Sends the message itself instead of using Ask, whose int result would cut a 64-bit pointer in
  // half. A failed call yields all bits set, the same as a stored -1.
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  }
  int SetItemData(int index, DWORD_PTR data) { return Ask(CB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  // Stores the pointer alone. The object behind it stays the caller's, and must be freed by the
  // caller when the item goes away.
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  void ShowDropDown(BOOL show = TRUE) { Ask(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return Ask(CB_GETDROPPEDSTATE); }
  BOOL LimitText(int max) { return Ask(CB_LIMITTEXT, max); }

 private:
  // Sends one message and narrows the answer to int, which suits counts, indexes and error codes.
  // The index is widened with its sign, so -1 reaches the control as -1. The defaults serve
  // messages that take no arguments.
  int Ask(UINT message, int wparam = 0, LPARAM lparam = 0) const {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, message, static_cast<WPARAM>(static_cast<INT_PTR>(wparam)), lparam));
  }
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// A list that is visible all the time, with the same index and error conventions as the combo box.
// The parent hears of selections when the list has the LBS_NOTIFY style.
class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_LISTBOXA, "", style, rect, parent, id);
  }
  int GetCount() const { return Ask(LB_GETCOUNT); }
  // Meant for single-selection lists, where -1 means no selection. In a multiple-selection list
  // use GetSel for each item instead.
  int GetCurSel() const { return Ask(LB_GETCURSEL); }
  int SetCurSel(int index) { return Ask(LB_SETCURSEL, index); }
  // Positive for a selected item, 0 for an unselected one and negative for a bad index, so test
  // for greater than 0.
  int GetSel(int index) const { return Ask(LB_GETSEL, index); }
  int AddString(LPCSTR text) { return Ask(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
  int InsertString(int index, LPCSTR text) {
    return Ask(LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
  }
  int DeleteString(UINT index) { return Ask(LB_DELETESTRING, static_cast<int>(index)); }
  void ResetContent() { Ask(LB_RESETCONTENT); }
  // Copies without knowing the buffer's size, so make room for GetTextLen(index) characters and
  // the terminator.
  int GetText(int index, LPSTR text) const { return Ask(LB_GETTEXT, index, reinterpret_cast<LPARAM>(text)); }
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const { return Ask(LB_GETTEXTLEN, index); }
  int FindString(int start, LPCSTR text) const {
    return Ask(LB_FINDSTRING, start, reinterpret_cast<LPARAM>(text));
  }
  int FindStringExact(int start, LPCSTR text) const {
    return Ask(LB_FINDSTRINGEXACT, start, reinterpret_cast<LPARAM>(text));
  }
  int SelectString(int start, LPCSTR text) {
    return Ask(LB_SELECTSTRING, start, reinterpret_cast<LPARAM>(text));
  }
  // Bypasses Ask for the same reason as in the combo box: item data may be a pointer and must keep
  // its full width.
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  }
  int SetItemData(int index, DWORD_PTR data) { return Ask(LB_SETITEMDATA, index, static_cast<LPARAM>(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  int GetTopIndex() const { return Ask(LB_GETTOPINDEX); }
  // Scrolls the list so that the item comes into view, at the top if enough items follow it. The
  // selection does not change.
  int SetTopIndex(int index) { return Ask(LB_SETTOPINDEX, index); }

 private:
  // Keeps the sign of wparam when widening it, which matters for searches that start at -1 and for
  // an insertion at -1.
  int Ask(UINT message, int wparam = 0, LPARAM lparam = 0) const {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, message, static_cast<WPARAM>(static_cast<INT_PTR>(wparam)), lparam));
  }
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// The row of tabs alone. It does not show or hide pages; the parent does that when it hears that
// the selection changed.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_TABCONTROLA, "", style, rect, parent, id);
  }
  // The other InsertItem forms end here. Returns the index of the new tab, or -1 on failure.
  LONG InsertItem(int index, TCITEMA* item) {
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  // The mask names the text alone, so the two zeros are placeholders that the control does not
  // read.
  LONG InsertItem(int index, LPCSTR text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }
  LONG InsertItem(int index, LPCSTR text, int image) {
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0);
  }
  // Builds the item description from separate values. The mask decides which of them count: with
  // TCIF_TEXT | TCIF_PARAM, the image argument is ignored.
  LONG InsertItem(UINT mask, int index, LPCSTR text, int image, LPARAM param) {
    TCITEMA item{};
    item.mask = mask;
    // The structure serves reading and writing, hence its non-const pointer; inserting only reads
    // the text.
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.lParam = param;
    return InsertItem(index, &item);
  }
  // The caller sets the mask first and, when asking for text, also a buffer in pszText and its
  // size in cchTextMax.
  BOOL GetItem(int index, TCITEMA* item) const {
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, TCITEMA* item) {
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  int GetItemCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, TCM_GETCURSEL, 0, 0)); }
  // Returns the tab selected before, or -1. No change notifications are sent, so the caller must
  // switch the page itself and a refusal by the parent does not apply.
  int SetCurSel(int index) {
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
  }
  BOOL DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index)));
  }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// A trackbar. Its position, range and tick marks are plain integers in units the caller chooses.
class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, TRACKBAR_CLASSA, "", style, rect, parent, id);
  }
  int GetPos() const { return Ask(TBM_GETPOS); }
  // The TRUE redraws the slider at its new place. A position outside the range is moved to the
  // nearest end, so set the range first.
  void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
  int GetRangeMin() const { return Ask(TBM_GETRANGEMIN); }
  int GetRangeMax() const { return Ask(TBM_GETRANGEMAX); }
  void GetRange(int& min, int& max) const {
    min = GetRangeMin();
    max = GetRangeMax();
  }
  void SetRangeMin(int min, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), min);
  }
  void SetRangeMax(int max, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), max);
  }
  void SetRange(int min, int max, BOOL redraw = FALSE) {
    // The first step does not redraw, so the slider is painted at most once, with both ends
    // already in place.
    SetRangeMin(min, FALSE);
    SetRangeMax(max, redraw);
  }
  // Takes effect with the TBS_AUTOTICKS style. A frequency of 10 on a range from 0 to 100 puts a
  // mark at every tenth position.
  void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
  // Adds a single mark by hand, for sliders without automatic ones.
  BOOL SetTic(int position) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, position)); }
  void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(redraw)); }
  // Counts the marks at both ends too, so a range from 0 to 100 in steps of 10 gives 11.
  UINT GetNumTics() const { return static_cast<UINT>(Ask(TBM_GETNUMTICS)); }
  int GetTic(int index) const {
    return static_cast<int>(::SendMessageA(m_hWnd, TBM_GETTIC, static_cast<WPARAM>(index), 0));
  }
  // The distance moved by the page keys or a click beside the thumb. Returns the earlier size;
  // SetLineSize does the same for the arrow keys.
  int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
  int GetPageSize() const { return Ask(TBM_GETPAGESIZE); }
  int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
  int GetLineSize() const { return Ask(TBM_GETLINESIZE); }
  // The buddy on the left (above) side, or the right (below) one.
  CWnd* SetBuddy(CWnd* buddy, BOOL left = TRUE) {
    // Returns the buddy that was there before, or null. A window with its own CWnd object comes
    // back as that object, and another one as a temporary wrapper that should not be kept.
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(
        TBM_SETBUDDY, static_cast<WPARAM>(left), reinterpret_cast<LPARAM>(buddy ? buddy->m_hWnd : nullptr))));
  }
  CWnd* GetBuddy(BOOL left = TRUE) const {
    return CWnd::FromHandle(
        reinterpret_cast<HWND>(::SendMessageA(m_hWnd, TBM_GETBUDDY, static_cast<WPARAM>(left), 0)));
  }

 private:
  // For queries without arguments; the int result keeps the sign of negative positions and range
  // ends.
  int Ask(UINT message) const { return static_cast<int>(::SendMessageA(m_hWnd, message, 0, 0)); }
  using CWnd::Create;  // the window-class form is hidden on purpose
};

class CIPAddressCtrl : public CWnd {
  DECLARE_DYNAMIC(CIPAddressCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return AfxCreateControl(this, WC_IPADDRESSA, "", style, rect, parent, id);
  }
  // True when all four fields are empty, which the packed address alone cannot tell from 0.0.0.0.
  BOOL IsBlank() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, IPM_ISBLANK, 0, 0)); }
  void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
  // The number of fields that are not blank; blank fields read as 0.
  int GetAddress(DWORD& address) const {
    return static_cast<int>(::SendMessageA(m_hWnd, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
  }
  // Reads the packed address once and splits it by byte. Check the returned count if the address
  // must be complete: with one field blank it is 3, and that field reads 0.
  int GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const {
    DWORD address = 0;
    const int filled = GetAddress(address);
    field0 = static_cast<BYTE>(FIRST_IPADDRESS(address));
    field1 = static_cast<BYTE>(SECOND_IPADDRESS(address));
    field2 = static_cast<BYTE>(THIRD_IPADDRESS(address));
    field3 = static_cast<BYTE>(FOURTH_IPADDRESS(address));
    return filled;
  }
  // Expects the first field in the highest byte. An address in network byte order has to be
  // converted first on a little-endian machine.
  void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
  void SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3) {
    SendMessage(IPM_SETADDRESS, 0, MAKEIPADDRESS(field0, field1, field2, field3));
  }
  // Fields count from 0 to 3. A larger number moves the focus to the first blank field, or to the
  // first field if none is blank.
  void SetFieldFocus(WORD field) { SendMessage(IPM_SETFOCUS, field); }
  // Both limits are inclusive and apply to one field, so a range from 1 to 254 rules out 0 and 255
  // there.
  void SetFieldRange(int field, BYTE low, BYTE high) {
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(field), MAKEIPRANGE(low, high));
  }

 private:
  using CWnd::Create;  // the window-class form is hidden on purpose
};

// Shows short help texts over other windows. Create it first, then add tools; each tool is known
// by its window and tool id, so later calls must repeat the pair used in AddTool.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // A tooltip popup owned by parent's window.
  BOOL Create(CWnd* parent, DWORD style = 0);
  // Turning the tooltip off keeps its tools, so turning it on again needs no new AddTool calls.
  void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
  // A tool is a child window (tool_id 0: the tip follows that window) or an
  // id within the window, over rect. Without a text the window is asked for
  // one each time (TTN_NEEDTEXT).
  BOOL AddTool(CWnd* wnd, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr, UINT_PTR tool_id = 0);
  void DelTool(CWnd* wnd, UINT_PTR tool_id = 0);
  // Replaces the text of a tool that was added before; it does not add a missing one.
  void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR tool_id = 0);
  void GetText(CString& text, CWnd* wnd, UINT_PTR tool_id = 0) const;
  int GetToolCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
  // Needed for tools added with a rectangle or an id, because the tooltip does not watch their
  // window itself. Call it from the message loop before the message is dispatched.
  void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void Pop() { SendMessage(TTM_POP); }
  // Setting a width also allows tips of several lines, with longer text broken at the width.
  // Returns the earlier width, which is -1 if none was set.
  int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
  // The 0 asks for automatic timing, which derives three times from one value: a delay of 500 ms
  // before the tip shows, 5000 ms on display and 100 ms when moving to the next tool.
  void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, 0, static_cast<LPARAM>(delay)); }

 private:
  // The one place that turns window and id into the tooltip's key. A change here affects adding,
  // deleting, updating and reading alike, which keeps them in agreement.
  static void FillInToolInfo(TOOLINFOA& info, CWnd* wnd, UINT_PTR tool_id);
  using CWnd::Create;  // the window-class form is hidden on purpose
};
