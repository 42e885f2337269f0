/*
 * Puts the shared name check between the user's choice and the closing of the common dialog.
 */
#include "app/output/dlg_file_save.h"

#include "app/output/save_name_checks.h"

IMPLEMENT_DYNAMIC(DlgFileSave, CFileDialog)

DlgFileSave::DlgFileSave(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : CFileDialog(open_file_dialog, default_ext, file_name, flags, filter, parent) {}

// A nonzero result keeps the dialog open; zero accepts the name.
BOOL DlgFileSave::OnFileNameOK() {
  return RefuseSaveName(GetFileName(), GetPathName());
}
