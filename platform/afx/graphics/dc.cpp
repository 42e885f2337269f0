/*
 * Wraps device contexts in CDC objects and settles how each handle is given back. Attach only
 * borrows a handle, the two Create methods take ownership, and Detach leaves the object empty. The
 * paint and client classes borrow a handle in the constructor and return it to the window in the
 * destructor. FromHandle serves wrappers from a map kept per thread.
 */
#include <afx/dc.h>
#include <afx/handle_map.h>
#include <afx/wnd.h>

#include <memory>

// The CDC objects FromHandle hands out are the calling thread's, until
// DeleteTempMap or the thread's end.
using DcMap = CHandleMap<HDC, CDC>;

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CDC::~CDC() {
  if (owns_ && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  return DcMap::OfThisThread().FromHandle(hdc, [hdc] {
    auto dc = std::make_unique<CDC>();
    dc->temporary_ = true;
    dc->m_hDC = dc->m_hAttribDC = hdc;
    return dc;
  });
}

void CDC::DeleteTempMap() {
  DcMap::OfThisThread().DeleteTemporaries();
}

BOOL CDC::Attach(HDC hdc) {
  if (m_hDC || !hdc) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  owns_ = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hdc = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  owns_ = false;
  return hdc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  HDC hdc = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  if (!hdc) return FALSE;
  // Attach clears owns_, so the flag is set after it; in the other order the destructor would
  // never delete the new DC. CreateDC depends on the same order.
  Attach(hdc);
  owns_ = true;
  return TRUE;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data) {
  if (m_hDC) return FALSE;
  HDC hdc = ::CreateDCA(driver, device, output, static_cast<const DEVMODEA*>(init_data));
  if (!hdc) return FALSE;
  Attach(hdc);
  owns_ = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detaching first leaves the object empty, so the destructor cannot delete the handle again. An
  // attached, unowned handle is deleted here as well.
  return ::DeleteDC(Detach());
}

// Returns the object that was selected before, which the caller needs in order to select it back.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(
      static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return previous;
}

CPoint CDC::GetViewportOrg() const {
  POINT origin{0, 0};
  ::GetViewportOrgEx(m_hDC, &origin);
  return origin;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  if (!rect) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  // The right and bottom edges are exclusive: 0, 0, 10, 10 fills pixels 0 to 9 each way.
  const RECT rect{x, y, x + width, y + height};
  FillSolidRect(&rect, colour);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int x_src, int y_src, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, x_src, y_src, rop);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hAttribDC ? m_hAttribDC : m_hDC, text, length, &size);
  return size;
}

int CDC::StartDoc(LPDOCINFOA doc_info) {
  const int job = ::StartDocA(m_hDC, doc_info);
  // StartDocA returns a positive job number on success, so a failed start leaves the printing flag
  // as it was.
  if (job > 0) m_bPrinting = TRUE;
  return job;
}

int CDC::StartDoc(LPCSTR doc_name) {
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = doc_name;
  return StartDoc(&info);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // EndPaint must run while m_hDC is still set, and Detach then empties the object before the base
  // destructor runs.
  if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
  Detach();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  Detach();
}

CDC* CWnd::GetDC() {
  HDC hdc = ::GetDC(m_hWnd);
  if (!hdc) return nullptr;
  auto* dc = new CDC;
  dc->Attach(hdc);
  return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  const int released = ::ReleaseDC(m_hWnd, dc->m_hDC);
  // If the release fails, the object stays alive and attached, and the caller still holds it.
  if (released) {
    dc->Detach();
    delete dc;
  }
  return released;
}
