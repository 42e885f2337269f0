/*
 * Looks up each entry's language text and sets it on the dialog's item.
 */
#include "app/language/dialog_texts.h"

#include "app/language/language_table.h"

#include <afx/wnd.h>

void SetDlgItemLangTexts(CWnd& dialog, std::initializer_list<DlgItemLangText> texts) {
  for (const auto& entry : texts) dialog.SetDlgItemText(entry.item, GetLangString(entry.text));
}
