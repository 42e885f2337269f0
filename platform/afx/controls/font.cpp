/*
 * Creates fonts from a description or a point size and passes them to and from windows by message.
 * Windows exchange bare font handles, so GetFont wraps whatever handle comes back.
 */
#include <afx/controls.h>
#include <afx/font.h>

#include <cstdio>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) {
  // An object that already holds a font refuses a second one, so the first handle is not lost.
  if (m_hObject) return FALSE;
  return Attach(::CreateFontIndirectA(font));
}

// Takes tenths of a point: 90 at 96 dots per inch gives (90 * 96 + 360) / 720 = 12, stored as -12.
// Adding 360, half the divisor, rounds to the nearest pixel.
BOOL CFont::CreatePointFont(int point_size, LPCSTR face, CDC*) {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  LOGFONTA font{};
  font.lfCharSet = DEFAULT_CHARSET;
  // Tenths of a point at the screen's resolution, as a character height.
  font.lfHeight = -static_cast<LONG>((static_cast<long long>(point_size) * (dpi > 0 ? dpi : 96) + 360) / 720);
  if (face) std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return CreateFontIndirect(&font);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr),
              MAKELPARAM(redraw, 0));
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
