// DlgFileSave: the Save As dialog, the common save dialog with the program's
// checks of the chosen name.
#pragma once

#include <afx/file_dialog.h>

class DlgFileSave : public CFileDialog {
  DECLARE_DYNAMIC(DlgFileSave)

 public:
  explicit DlgFileSave(BOOL open_file_dialog, LPCSTR default_ext = nullptr, LPCSTR file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

 protected:
  BOOL OnFileNameOK() override;
};
