// The product's names: the model family shown in titles, the model name that
// names the driver's settings file, and the product title that is the
// application name and the caption of the program's message boxes.
#pragma once

#include <afx/cstring.h>

// "QX-335k/770k".
const char* GetModelFamilyName();
// "QX770k".
const char* GetModelName();
// "Pagedesk for " followed by the model family.
CString GetProductTitle();
// A copy of the text with every '/' turned into '_' (for folder names).
CString MakeFolderName(const char* text);
