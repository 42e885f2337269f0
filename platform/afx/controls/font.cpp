#include <afx/controls.h>
#include <afx/font.h>

#include <cstdio>
#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CFont, CObject)

namespace {

// The calling thread's wrappers of fonts it does not own; they live as long
// as the thread, as the fonts of controls usually do.
std::map<HFONT, std::unique_ptr<CFont>>& TemporaryFonts() {
  thread_local std::map<HFONT, std::unique_ptr<CFont>> fonts;
  return fonts;
}

}  // namespace

CFont::~CFont() {
  if (!temporary_) DeleteObject();
}

CFont* CFont::FromHandle(HFONT font) {
  if (!font) return nullptr;
  auto& fonts = TemporaryFonts();
  auto& slot = fonts[font];
  if (!slot) {
    slot = std::make_unique<CFont>();
    slot->m_hObject = font;
    slot->temporary_ = true;
  }
  return slot.get();
}

BOOL CFont::Attach(HGDIOBJ font) {
  if (m_hObject || !font) return FALSE;
  m_hObject = font;
  return TRUE;
}

HGDIOBJ CFont::Detach() {
  HGDIOBJ font = m_hObject;
  m_hObject = nullptr;
  return font;
}

BOOL CFont::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) {
  if (m_hObject) return FALSE;
  return Attach(::CreateFontIndirectA(font));
}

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

int CFont::GetLogFont(LOGFONTA* font) const { return ::GetObjectA(m_hObject, sizeof(LOGFONTA), font); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), MAKELPARAM(redraw, 0));
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
