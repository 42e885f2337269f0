// CFont: a font object that owns its handle (deleted with the object).
// FromHandle gives a wrapper for a font the caller does not own (such as a
// control's), kept by the calling thread and never deleting the font.
#pragma once

#include <afx/object.h>

#include <windows.h>

class CDC;

class CFont : public CObject {
  DECLARE_DYNAMIC(CFont)

 public:
  CFont() = default;
  ~CFont() override;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT: as in the framework
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  static CFont* FromHandle(HFONT font);

  BOOL CreateFontIndirect(const LOGFONTA* font);
  // A font of point_size tenths of a point, on the screen's resolution.
  BOOL CreatePointFont(int point_size, LPCSTR face, CDC* dc = nullptr);
  int GetLogFont(LOGFONTA* font) const;
  BOOL Attach(HGDIOBJ font);
  HGDIOBJ Detach();
  BOOL DeleteObject();

 private:
  bool temporary_ = false;
};
