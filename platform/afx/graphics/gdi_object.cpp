/*
 * Keeps a GDI handle in an object and hands out per-thread wrappers for handles owned elsewhere.
 * The Create functions here all pass their new handle to Attach, which takes it only while the
 * object is empty. DeleteObject and Detach empty an owning object again, so it can then take
 * another handle. Wrappers carry temporary_, which stops both the destructor and DeleteObject from
 * deleting their handle.
 */
#include <afx/dc.h>
#include <afx/gdi_object.h>
#include <afx/handle_map.h>

#include <memory>
#include <typeindex>
#include <utility>

// The wrappers FromHandle hands out are the calling thread's, one per handle
// and class, until DeleteTempMap or the thread's end.
using TempKey = std::pair<HGDIOBJ, std::type_index>;
using GdiObjectMap = CHandleMap<TempKey, CGdiObject>;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CGdiObject::~CGdiObject() {
  if (!temporary_) DeleteObject();
}

// The class is part of the key because FromHandleAs casts the result to T without a check. One
// bitmap handle asked for as CGdiObject and as CBitmap therefore gets two wrappers.
CGdiObject* CGdiObject::Temporary(HGDIOBJ object, const std::type_info& type, CGdiObject* (*make)()) {
  if (!object) return nullptr;
  return GdiObjectMap::OfThisThread().FromHandle(TempKey(object, std::type_index(type)), [object, make] {
    std::unique_ptr<CGdiObject> wrapper(make());
    wrapper->temporary_ = true;
    wrapper->m_hObject = object;
    return wrapper;
  });
}

void CGdiObject::DeleteTempMap() {
  GdiObjectMap::OfThisThread().DeleteTemporaries();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // A null handle from a failed creation ends up here, so the Create functions report it as FALSE.
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  // A wrapper keeps m_hObject here, so it still matches the handle it is filed under.
  if (!m_hObject || temporary_) return FALSE;
  // Deleting a stock object does nothing, as on Windows; the handle is given up
  // either way.
  const BOOL deleted = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return deleted;
}

BOOL CGdiObject::CreateStockObject(int index) {
  return Attach(::GetStockObject(index));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bits_per_pixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
  return Attach(::CreateBitmapIndirect(bitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  return Attach(::CreateSolidBrush(colour));
}
