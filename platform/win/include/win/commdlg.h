// The common dialogs: the file dialog (GetOpenFileNameA, GetSaveFileNameA on
// an OPENFILENAMEA) and the print dialog (PrintDlgA on a PRINTDLGA), and
// CommDlgExtendedError.
//
// Headless each is a modal dialog window like any other, answered by the
// operator, known to it by the template ids below. The file dialog's frame
// has these controls:
//   FILE_DIALOG_FOLDER (1137, "ComboBox") "Look in": the folder shown (initially
//                                         lpstrInitialDir), the folders above it and the
//                                         home folder; a folder set as its text is opened
//   FILE_DIALOG_UP     (1184, "Button")   opens the folder above
//   FILE_DIALOG_LIST   (1120)             the folder's folders, then its files of the
//                                         chosen type, by name; a double click or Enter
//                                         opens a folder, Backspace the one above; with
//                                         OFN_ALLOWMULTISELECT Ctrl+click and Shift+click
//                                         choose several files
//   FILE_DIALOG_TYPE   (1136, "ComboBox") the filter descriptions; a choice sends
//                                         CBN_SELCHANGE to the frame's window procedure
//   FILE_DIALOG_NAME   (1152, "Edit")     the name typed: one name, a path, or with
//                                         OFN_ALLOWMULTISELECT several names in double quotes;
//                                         on OK a folder typed is opened, and a path whose
//                                         folder is there is split into that folder and the name
//   IDOK, IDCANCEL     ("Button")
// and a child dialog below them, made from the caller's template
// (OFN_ENABLETEMPLATE with lpTemplateName) or empty. With OFN_ENABLEHOOK the
// hook sees the child's WM_INITDIALOG (lParam: the OPENFILENAMEA) and, on OK,
// WM_NOTIFY with CDN_FILEOK (lParam: an OFNOTIFYA) once the name is stored:
// a nonzero answer refuses the name and keeps the dialog open. OK asks before
// replacing an existing file (OFN_OVERWRITEPROMPT, save mode). While it is
// open the frame answers CDM_GETSPEC, CDM_GETFILEPATH and CDM_GETFOLDERPATH.
//
// The print dialog's frame has
//   PRINT_DIALOG_PRINTER (1139, "ComboBox") the printers of the printer stand-in
//   PRINT_DIALOG_ALL (1056), PRINT_DIALOG_SELECTION (1057), PRINT_DIALOG_PAGES (1058)
//                        ("Button", radio) the range; selection and pages are
//                        disabled by PD_NOSELECTION and PD_NOPAGENUMS
//   PRINT_DIALOG_FROM (1152), PRINT_DIALOG_TO (1153), PRINT_DIALOG_COPIES (1154) ("Edit")
//   PRINT_DIALOG_COLLATE (1041, "Button", check box) next to the copies
//   IDOK, IDCANCEL
// In setup mode it has the printer box, then
//   PRINT_DIALOG_PAPER (1138, "ComboBox") the chosen printer's papers
//   PRINT_DIALOG_PORTRAIT (1072), PRINT_DIALOG_LANDSCAPE (1073) ("Button", radio)
// and the buttons; OK stores the paper (dmPaperSize with its dmPaperWidth and
// dmPaperLength) and the orientation in the DEVMODE. Collate goes into
// PD_COLLATE, and with PD_USEDEVMODECOPIES into the DEVMODE's dmCollate. With
// PD_ENABLEPRINTHOOK (PD_ENABLESETUPHOOK in setup mode) the hook sees the
// frame's WM_INITDIALOG (lParam: the PRINTDLGA). OK gives the chosen
// printer's DEVMODE and DEVNAMES in new global blocks (the ones given are
// freed), the range, and with PD_RETURNDC a DC of that printer, which the
// caller deletes. PD_RETURNDEFAULT gives the default printer's blocks without
// showing anything.
#pragma once

#include <win/base_types.h>
#include <win/common_controls.h>
#include <win/messages.h>

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPPRINTHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// The template ids by which the operator knows the common dialogs.
#define FILE_DIALOG_OPEN_TEMPLATE 1536
#define FILE_DIALOG_SAVE_TEMPLATE 1537
#define PRINT_DIALOG_TEMPLATE 1538
#define PRINT_DIALOG_SETUP_TEMPLATE 1539

// The frames' controls.
#define FILE_DIALOG_TYPE 1136
#define FILE_DIALOG_FOLDER 1137
#define FILE_DIALOG_NAME 1152
#define FILE_DIALOG_LIST 1120
#define FILE_DIALOG_UP 1184
#define PRINT_DIALOG_ALL 1056
#define PRINT_DIALOG_SELECTION 1057
#define PRINT_DIALOG_PAGES 1058
#define PRINT_DIALOG_PRINTER 1139
#define PRINT_DIALOG_FROM 1152
#define PRINT_DIALOG_TO 1153
#define PRINT_DIALOG_COPIES 1154
#define PRINT_DIALOG_COLLATE 1041
#define PRINT_DIALOG_PAPER 1138
#define PRINT_DIALOG_PORTRAIT 1072
#define PRINT_DIALOG_LANDSCAPE 1073

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, each ended by a zero; a zero ends the list
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPSTR lpstrFile;     // in: the initial name; out: the path, or the folder and the names
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the file name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     // of the name in lpstrFile
  WORD nFileExtension;  // of the extension in lpstrFile (0: none)
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;  // the child template: MAKEINTRESOURCE(id) or a name
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // DEVMODEA in global memory, or null
  HGLOBAL hDevNames;  // DEVNAMES in global memory, or null
  HDC hDC;            // with PD_RETURNDC: the chosen printer's DC, the caller's to delete
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;  // with PD_ENABLEPRINTHOOK
  LPSETUPHOOKPROC lpfnSetupHook;  // with PD_ENABLESETUPHOOK
};
using LPPRINTDLGA = PRINTDLGA*;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

// The file dialog's notification to its hook, and the messages its frame
// answers while it is open: wParam is the buffer's size, lParam the buffer;
// the answer is the size the text needs with its terminating zero (the text
// is copied only when it fits). CDM_GETFILEPATH gives the folder when
// several names are typed.
#define CDN_FIRST (0U - 601U)
#define CDN_FILEOK (CDN_FIRST - 5)
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0)
#define CDM_GETFILEPATH (CDM_FIRST + 1)
#define CDM_GETFOLDERPATH (CDM_FIRST + 2)

struct OFNOTIFYA {
  NMHDR hdr;  // hwndFrom: the frame
  LPOPENFILENAMEA lpOFN;
  LPSTR pszFile;
};
using LPOFNOTIFYA = OFNOTIFYA*;

// CommDlgExtendedError codes.
#define CDERR_GENERALCODES 0x0000
#define CDERR_INITIALIZATION 0x0002
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_MEMALLOCFAILURE 0x0009
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_PRINTERNOTFOUND 0x100B
#define FNERR_BUFFERTOOSMALL 0x3003

extern "C" {
// Why the last common dialog of the calling thread ended without OK: 0 when
// the user cancelled (or it succeeded), else one of the codes above.
DWORD WINAPI CommDlgExtendedError();
// TRUE when the user chose a name (stored in lpstrFile, lpstrFileTitle,
// nFileOffset, nFileExtension, nFilterIndex); FALSE on Cancel and when the
// dialog could not be made or the name did not fit (CommDlgExtendedError
// tells: CDERR_FINDRESFAILURE, CDERR_INITIALIZATION, FNERR_BUFFERTOOSMALL).
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);
// TRUE when the user chose OK (or, with PD_RETURNDEFAULT, when the default
// printer's blocks were made). FALSE on Cancel, when no printer is there
// (PDERR_NODEFAULTPRN), with PD_RETURNDEFAULT when blocks are already set
// (PDERR_RETDEFFAILURE), or when the dialog could not be made.
BOOL WINAPI PrintDlgA(LPPRINTDLGA pd);
}
