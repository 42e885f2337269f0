// CFileSettingDialog: the settings of a batch to files, asked in the common
// save dialog: the folder and name prefix of the files and their type, with
// the program's own part (dialog 139) below it holding the multi-page check
// box. The check box follows the file type: it is enabled for types that can
// hold several pages.
//
// File types count from 0 (the save dialog's filter index less one). One
// file-settings dialog is open at a time.
#pragma once

#include <afx/controls.h>
#include <afx/cstring_array.h>
#include <afx/file_dialog.h>
#include <afx/wnd_messages.h>

class CFileSettingDialog : public CFileDialog {
  DECLARE_DYNAMIC(CFileSettingDialog)

 public:
  CFileSettingDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags, LPCSTR filter,
                     CWnd* parent = nullptr);
  ~CFileSettingDialog() override;

  static constexpr int kCompressionLists = 5;

  // List i (at most five) is text i split at '|': the trimmed items before
  // each '|'; text after the last '|' is dropped.
  void SetCompressionLists(const CStringArray& lists);
  // Starting values. A multi-page or rotate state of 2 or more leaves its
  // check box disabled.
  BOOL SetChoices(int file_type, int compression, int multi_page, int rotate);
  BOOL GetChoices(int* file_type, int* compression, int* multi_page, int* rotate) const;
  // The chosen type's description and compression item, and the two states;
  // FALSE, giving nothing, when the type or the compression index is out of
  // range.
  BOOL GetSelection(CString* type_text, CString* compression_text, int* multi_page, int* rotate) const;

  CComboBox m_cbCompression;
  CButton m_chkMultiPage;
  CButton m_chkRotate;
  CStatic m_stInfo[3];
  int m_nFileType = 0;
  int m_nCompression = 0;
  int m_nMultiPage = 0;
  int m_nRotate = 0;
  CStringArray m_astrFileTypes;  // description, pattern, ... and one empty entry
  CString m_strFilter;
  CStringArray m_astrCompression[kCompressionLists];
  CString m_strInfo[3];

 protected:
  BOOL OnInitDialog() override;
  BOOL OnFileNameOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnDestroy();
  void OnCompressionChange();
  void OnMultiPageClicked();
  void OnRotateClicked();

 private:
  // The save dialog frame's window procedure while the dialog is open: it
  // follows the file-type box, then passes every message on.
  static LRESULT CALLBACK FileTypeComboProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam);
  void FollowFileType(int position);
  void EnableMultiPageFor(const CString& type_description);

  DECLARE_MESSAGE_MAP()
};

// Splits a text at '|' into trimmed items; the text after the last '|' is
// dropped ("a|b||" gives "a", "b", "").
void SplitBarList(const CString& text, CStringArray& items);
// TRUE when a file type's description names a type that can hold several
// pages (upper-cased, it holds language text 210 or 211).
BOOL IsMultiPageType(const CString& type_description);
