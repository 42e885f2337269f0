// Dialog data exchange: DoDataExchange moves values between a dialog's
// members and its controls, in the direction UpdateData asks for. An exchange
// that fails (a number that does not parse) tells the user, puts the focus on
// the control and skips the exchanges after it; UpdateData then reports FALSE.
#pragma once

#include <afx/cstring.h>
#include <afx/wnd.h>

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members; FALSE: members to controls
  CWnd* m_pDlgWnd;
  BOOL m_bFailed = FALSE;

  // The control of the dialog with this id, remembered as the one that a
  // failure focuses; null when the dialog has none.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed: the last prepared control takes the focus.
  void Fail();

 private:
  HWND last_control_ = nullptr;
  bool last_is_edit_ = false;
};

// Attaches the control with this id to the member object (once; later calls
// leave it attached), so the member's functions act on that control.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Window text of a control. Integers are decimal; on saving, a text that is not
// a number in the type's range fails the exchange with a message box.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, LPSTR value, int max_length);  // max_length counts the zero
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, unsigned long& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
// Check box state: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts at id (the
// buttons up to the next WS_GROUP control); -1 when none is checked.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// A trackbar's position.
void DDX_Slider(CDataExchange* dx, int id, int& value);
