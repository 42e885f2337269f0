// The common dialogs' records and flags: the file dialog's OPENFILENAMEA and
// the print dialog's PRINTDLGA, as CFileDialog and CPrintDialog keep them in
// m_ofn and m_pd, and CommDlgExtendedError.
#pragma once

#include <windows.h>

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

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
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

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
}
