// CFont: a font object that owns its handle (deleted with the object), a
// drawing object like the others. FromHandle gives a wrapper for a font the
// caller does not own (such as a control's), kept by the calling thread and
// never deleting the font.
#pragma once

#include <afx/gdi_object.h>

#include <windows.h>

class CDC;

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT: as in the framework

  static CFont* FromHandle(HFONT font) { return FromHandleAs<CFont>(font); }

  BOOL CreateFontIndirect(const LOGFONTA* font);
  // A font of point_size tenths of a point, on the screen's resolution.
  BOOL CreatePointFont(int point_size, LPCSTR face, CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
};
