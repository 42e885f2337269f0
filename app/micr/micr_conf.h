// CMicrConf: the modeless MICR review dialog. It shows the current page's
// code line in an edit field and talks to its owner (the main window) only by
// the private messages: a corrected code line is sent, the Next and Prev
// requests are posted. It stays on top of the program's windows, never closes
// on OK, and deletes itself once its window is gone, telling the application.
#pragma once

#include <afx/controls.h>
#include <afx/dialog.h>
#include <afx/font.h>

class CMicrConf : public CDialog {
  DECLARE_DYNAMIC(CMicrConf)

 public:
  explicit CMicrConf(CWnd* parent = nullptr);

  // Creates the window with the desktop as its parent, so it belongs to no
  // window of the program; owner receives the messages. Shown when made.
  BOOL CreateModeless(CWnd* owner);
  // Puts a code line into the edit as the text to compare edits with.
  void SetCode(const char* text);
  // Enables or disables one control of dialog (which may be null: then 0).
  // A disabled control hands the focus and the default-button look to the
  // next enabled one of Prev, Next, OK, Cancel.
  static int EnableDlgButton(CMicrConf* dialog, int id, BOOL enable);

  char m_szCode[128] = {};  // the edit's text as last read
  CWnd* m_pOwner = nullptr;
  CStatic m_wndIcon;
  CFont m_fontCode;
  CToolTipCtrl m_toolTip;
  char m_szOrgCode[128] = {};  // the code line as last put into the edit

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnPrevious();
  void OnNext();

 private:
  // Reads the edit into m_szCode: TRUE when it differs from m_szOrgCode.
  BOOL ReadCodeChanged();
  // Next or Prev: a changed text is dropped only with the user's consent,
  // then the request goes to the owner.
  void StepTo(UINT message, const char* name);

  DECLARE_MESSAGE_MAP()
};
