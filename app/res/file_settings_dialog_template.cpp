// Dialog 139: the file-settings dialog's own part of the common save dialog.
// Only the multi-page check box is shown; the other items stay hidden and
// disabled (the compression of TIFF pages comes from the TIFF options).
#include "app/res/dialog_templates.h"

#include <windows.h>

namespace {

constexpr DWORD kHidden = WS_DISABLED;  // neither WS_VISIBLE nor enabled

}  // namespace

DialogTemplate FileSettingsDialogTemplate() {
  return DialogTemplate{
      IDD_FILE_SETTINGS,
      nullptr,
      "",
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT,
      WS_EX_CONTROLPARENT,
      {0, 0, 282, 27},
      "MS Shell Dlg",
      9,
      {
          {IDC_FILE_COMPRESSION_LABEL, "Static", SS_LEFT | kHidden, {7, 4, 60, 8}, "Compression:"},
          {IDC_FILE_COMPRESSION,
           "ComboBox",
           CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | kHidden,
           {70, 2, 100, 60},
           ""},
          {IDC_FILE_MULTIPAGE,
           "Button",
           BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP | WS_VISIBLE,
           {7, 8, 268, 10},
           "Save all pages in one multi-page file"},
          {IDC_FILE_ROTATE, "Button", BS_AUTOCHECKBOX | WS_TABSTOP | kHidden, {180, 2, 60, 10}, "Rotate"},
          {IDC_FILE_SCANNER_GROUP, "Button", BS_GROUPBOX | kHidden, {0, 0, 282, 27}, "Scanner settings"},
          {IDC_FILE_IMAGE_LABEL, "Static", SS_LEFT | kHidden, {7, 14, 40, 8}, "Image:"},
          {IDC_FILE_RESOLUTION_LABEL, "Static", SS_LEFT | kHidden, {100, 14, 40, 8}, "Resolution:"},
          {IDC_FILE_INFO_1, "Static", SS_LEFT | kHidden, {48, 14, 50, 8}, ""},
          {IDC_FILE_INFO_2, "Static", SS_LEFT | kHidden, {142, 14, 50, 8}, ""},
          {IDC_FILE_PAGE_SIZE_LABEL, "Static", SS_LEFT | kHidden, {194, 14, 40, 8}, "Page size:"},
          {IDC_FILE_INFO_3, "Static", SS_LEFT | kHidden, {236, 14, 40, 8}, ""},
      }};
}
