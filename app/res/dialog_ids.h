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

// TIFF options: one tab per page kind, the compression list of that kind.
#define IDD_TIFF_SETTING 130
#define IDC_TIFF_TABS 1000
#define IDC_TIFF_COMPRESSION 1001
#define IDC_TIFF_COMPRESSION_LABEL 1002

// MICR settings.
#define IDD_MICR_SETTING 144
#define IDC_MICR_TO_FILE_NAME 1055
#define IDC_MICR_WITH_PREFIX 1056
#define IDC_MICR_TO_TAG 1057
#define IDC_MICR_LOG 1058
#define IDC_MICR_LOG_BROWSE 1059
#define IDC_MICR_LOG_FILE 1060
#define IDC_MICR_LOG_FILE_LABEL 1071

// JPEG options: a radio group of presets and the quality slider.
#define IDD_JPEG_SETTING 158
#define IDC_JPEG_VALUE_TEXT 1118
#define IDC_JPEG_SLIDER 1119
#define IDC_JPEG_SCALE_0 1127
#define IDC_JPEG_SCALE_50 1128
#define IDC_JPEG_HIGH_QUALITY 1162
#define IDC_JPEG_STANDARD 1163
#define IDC_JPEG_HIGH_COMPRESSION 1164
#define IDC_JPEG_USER 1165
#define IDC_JPEG_SMALLER_END 1166
#define IDC_JPEG_BETTER_END 1167
#define IDC_JPEG_PRESET_GROUP 1168
#define IDC_JPEG_SCALE_100 1169
#define IDC_JPEG_VALUE_GROUP 1170
// The progress box while pages print ("PRINTINGDLG", a named template).
#define IDC_PRINTING_MESSAGE 1031

// About box: the product and version line and the notice line.
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_VERSION 1010
#define IDC_ABOUT_NOTICE 1080

// Image information of the active page window: labels, values, the title.
#define IDD_IMAGE_INFO 146
#define IDC_IMAGE_INFO_HEIGHT_LABEL 1061
#define IDC_IMAGE_INFO_WIDTH_LABEL 1062
#define IDC_IMAGE_INFO_SAMPLES_LABEL 1063
#define IDC_IMAGE_INFO_BITS_LABEL 1064
#define IDC_IMAGE_INFO_WIDTH 1065
#define IDC_IMAGE_INFO_HEIGHT 1066
#define IDC_IMAGE_INFO_SAMPLES 1067
#define IDC_IMAGE_INFO_BITS 1068
#define IDC_IMAGE_INFO_RESOLUTION_LABEL 1069
#define IDC_IMAGE_INFO_RESOLUTION 1070
#define IDC_IMAGE_INFO_TITLE 1074

// Scanner selection: how the scanner is found, with the list of connected
// devices and the fixed address.
#define IDD_SELECT_SCANNER 152
#define IDC_SELECT_DEVICES 1082
#define IDC_SELECT_AUTO 1083
#define IDC_SELECT_SPECIFIED 1084
#define IDC_SELECT_IP 1085
#define IDC_SELECT_ADDRESS 1086
#define IDC_SELECT_METHOD_LABEL 1087

// The MICR review: the code line, the page steps and the arrows on them.
#define IDD_MICR_CONF 143
#define IDC_MICR_CODE 1054
#define IDC_MICR_NEXT 1069
#define IDC_MICR_PREV 1070
#define IDC_MICR_ICON 1076
#define IDI_MICR_PREV 147
#define IDI_MICR_NEXT 148

// The continue dialog of a batch run, with its feeder choice (CContDlg).
#define IDD_CONTINUE 141
#define IDC_CONTINUE_FEEDER_LABEL 1005
#define IDC_CONTINUE_FEEDER 1009

// The pockets-full dialog (CRmCheckdlg).
#define IDD_POCKETS_FULL 150
#define IDC_POCKETS_MESSAGE 1077
#define IDC_POCKETS_LIST 1079

// The double-feed dialog with the driver's picture of the sheet (CDblFeedDlg).
#define IDD_DOUBLE_FEED 151
#define IDC_DOUBLE_FEED_PREVIEW 1078
#define IDC_DOUBLE_FEED_MESSAGE 1081
