// Dialog templates: the program's dialogs as C++ tables (app/res), found by
// number or by name when a dialog is created.
//
// A template gives the dialog's caption, style, font and rectangle in dialog
// units, and one item per control: its id, window class ("Button", "Edit",
// "Static", "ComboBox", "ListBox", "SysTabControl32", "msctls_trackbar32",
// "SysIPAddress32" ...), style, rectangle in dialog units and default text.
//
// Dialog units: a horizontal unit is a quarter of the base width, a vertical
// one an eighth of the base height, and the base units are those of the
// template's font. For the 8-point dialog font they are fixed at 6 x 13
// pixels (that font on a 96-dpi screen), so a template looks the same on
// every machine and in every test; a template naming another size has base
// units in proportion to it (9 points: 6.75 x 14.625 pixels), so its texts
// keep the room the template gives them.
#pragma once

#include <win/base_types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A rectangle in dialog units: origin and size.
struct DialogUnitRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

struct DialogItemTemplate {
  int id = 0;                   // -1 (IDC_STATIC) for items nobody looks up
  const char* class_name = "";  // the control's window class
  DWORD style = 0;              // WS_CHILD is implied
  DialogUnitRect rect;
  const char* text = "";  // default text
  DWORD ex_style = 0;
};

struct DialogTemplate {
  UINT id = 0;                 // the template's number; 0 for a named one
  const char* name = nullptr;  // a named template ("PRINTINGDLG"), or null
  const char* caption = "";
  DWORD style = 0;  // WS_POPUP or WS_CHILD, WS_CAPTION, WS_VISIBLE, DS_* ...
  DWORD ex_style = 0;
  DialogUnitRect rect;
  const char* font_face = "MS Shell Dlg";
  int font_points = 8;
  std::vector<DialogItemTemplate> items;
};

// Dialog styles of a template.
#ifndef DS_MODALFRAME
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)
#endif
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

namespace winres {

inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;
inline constexpr int kDialogFontPoints = 8;  // the font those base units are of

// Pixels of a rectangle in dialog units of a font of that many points (as
// MapDialogRect computes them); a size of 0 or less is the 8-point font's.
RECT DialogUnitsToPixels(const DialogUnitRect& rect, int font_points = kDialogFontPoints);
inline int DialogUnitsToPixelsX(int units, int font_points = kDialogFontPoints) {
  if (font_points <= 0) font_points = kDialogFontPoints;
  return units * kDialogBaseUnitX * font_points / (4 * kDialogFontPoints);
}
inline int DialogUnitsToPixelsY(int units, int font_points = kDialogFontPoints) {
  if (font_points <= 0) font_points = kDialogFontPoints;
  return units * kDialogBaseUnitY * font_points / (8 * kDialogFontPoints);
}
// The size in points of the font a dialog made by CreateDialogWindow was
// laid out for: its template's, or 8 when the template names no font.
int DialogFontPoints(HWND dialog);

// Adds templates to the process's table; a template with the id (or the name)
// of one registered before replaces it. Dialogs being shown keep theirs.
void RegisterDialogTemplate(const DialogTemplate& dialog_template);
void RegisterDialogTemplates(const std::vector<DialogTemplate>& dialog_templates);
// Removes one (tests); false when there was none.
bool UnregisterDialogTemplate(UINT id);
bool UnregisterDialogTemplate(const char* name);

// The registered template, or null. A name of the form "#123" finds number 123.
std::shared_ptr<const DialogTemplate> FindDialogTemplate(UINT id);
std::shared_ptr<const DialogTemplate> FindDialogTemplate(const char* name);

// Makes a dialog window from a template: a window of the dialog class
// ("#32770"), a popup owned by parent or, for a WS_CHILD template, a child of
// it; a popup is placed from its owner's corner, or centred on it
// (DS_CENTER). The template gives the client area. The window and its
// controls get the template's font; a bordered edit or list field is drawn
// sunken; an icon static named "#123" shows icon 123. created runs on the
// new window before anything else is sent to it. The window stays hidden and
// gets no WM_INITDIALOG: the caller sends it and shows the window. Null, with
// nothing left, when a window cannot be made.
HWND CreateDialogWindow(const DialogTemplate& dialog_template, HWND parent,
                        const std::function<void(HWND)>& created = {});

}  // namespace winres
