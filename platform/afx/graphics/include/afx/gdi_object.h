// CGdiObject and the drawing objects built on it. An object owns its handle:
// the destructor deletes what was created or attached, and Detach gives the
// handle up. FromHandle gives a wrapper for a handle the caller does not own,
// kept by the calling thread until DeleteTempMap (or the thread's end).
#pragma once

#include <afx/object.h>

#include <windows.h>

#include <typeinfo>

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT: as in the framework
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
  UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
  BOOL CreateStockObject(int index);

  static CGdiObject* FromHandle(HGDIOBJ object) { return FromHandleAs<CGdiObject>(object); }
  // A wrapper of class T (CGdiObject or a class derived from it) for a
  // handle; one per handle and class on each thread. Null for null.
  template <class T>
  static T* FromHandleAs(HGDIOBJ object) {
    return static_cast<T*>(Temporary(object, typeid(T), [] { return static_cast<CGdiObject*>(new T); }));
  }
  // Frees the calling thread's wrappers made by FromHandle (of every class).
  static void DeleteTempMap();

 private:
  static CGdiObject* Temporary(HGDIOBJ object, const std::type_info& type, CGdiObject* (*make)());
  bool temporary_ = false;  // a FromHandle wrapper: never deletes the handle
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP bitmap) { return FromHandleAs<CBitmap>(bitmap); }

  BOOL CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
  BOOL CreateBitmapIndirect(const BITMAP* bitmap);
  BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH brush) { return FromHandleAs<CBrush>(brush); }

  BOOL CreateSolidBrush(COLORREF colour);
};
