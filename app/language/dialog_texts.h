// Giving a dialog's items their texts from the language table.
#pragma once

#include <initializer_list>

class CWnd;

// A dialog item and the number of the language text it shows.
struct DlgItemLangText {
  int item;
  int text;
};

// Sets each listed item of the dialog to its language text.
void SetDlgItemLangTexts(CWnd& dialog, std::initializer_list<DlgItemLangText> texts);
