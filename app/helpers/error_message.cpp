/*
 * The by-value context serves as the message buffer, leaving the caller's string untouched.
 */
#include "app/helpers/error_message.h"

#include "app/language/language_table.h"

#include <afx/win_app.h>

int ShowErrorMessage(CString context, int text_number) {
  context += "\n";
  context += GetLangString(text_number);
  AfxMessageBox(context, MB_OK);
  return 1;
}
