/*
 * Runs the checks on the typed name before the ones that need the folder and the full path, and
 * returns at the first failure, so the user sees one message at a time.
 */
#include "app/output/save_name_checks.h"

#include "app/helpers/error_message.h"
#include "app/helpers/path_helpers.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"

#include <afx/win_app.h>

BOOL RefuseSaveName(const CString& typed_name, const CString& path) {
  if (CountInvalidNameChars(typed_name) != 0) {
    ShowErrorMessage(typed_name, kTextBadFileName);
    return TRUE;
  }
  if (IsPrefixTooLong(typed_name)) {
    ShowErrorMessage(typed_name, kTextFileNameTooLong);
    return TRUE;
  }
  const CString folder = GetFolderPart(path);
  if (!IsDirectory(folder)) {
    // The box names the folder here, not the typed name.
    ShowErrorMessage(folder, kTextBadFileName);
    return TRUE;
  }
  if (IsPathTooLong(path)) {
    AfxMessageBox(GetLangString(kTextPathTooLong), MB_OK);
    return TRUE;
  }
  return FALSE;
}
