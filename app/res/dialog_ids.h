// Dialog templates and the ids of their controls.
#pragma once

// The question before an existing page file is replaced (CWConfDlg).
#define IDD_OVERWRITE 137
#define IDC_OVERWRITE_YES_TO_ALL 1032
#define IDC_OVERWRITE_QUESTION 1033
#define IDC_OVERWRITE_PATH 1074

// The file-settings dialog's own part of the save dialog; only the
// multi-page check box is shown.
#define IDD_FILE_SETTINGS 139
#define IDC_FILE_MULTIPAGE 1041
#define IDC_FILE_ROTATE 1042
#define IDC_FILE_SCANNER_GROUP 1043
#define IDC_FILE_IMAGE_LABEL 1044
#define IDC_FILE_RESOLUTION_LABEL 1045
#define IDC_FILE_INFO_1 1046
#define IDC_FILE_INFO_2 1047
#define IDC_FILE_COMPRESSION_LABEL 1048
#define IDC_FILE_COMPRESSION 1049
#define IDC_FILE_PAGE_SIZE_LABEL 1050
#define IDC_FILE_INFO_3 1051
