/*
 * Builds the title and folder names from two fixed texts, so a changed family name changes both.
 */
#include "app/settings/product_names.h"

const char* GetModelFamilyName() {
  return "QX-335k/770k";
}

const char* GetModelName() {
  return "QX770k";
}

CString GetProductTitle() {
  CString title("Pagedesk for ");
  title += GetModelFamilyName();
  return title;
}

CString MakeFolderName(const char* text) {
  CString name(text);
  name.Replace('/', '_');
  return name;
}
