// CDC: the framework's object for a device context, with the drawing calls
// the program makes; CPaintDC (BeginPaint/EndPaint around a WM_PAINT) and
// CClientDC (GetDC/ReleaseDC) for windows. A CDC deletes the DC it created
// (CreateCompatibleDC, CreateDC) and leaves attached ones to their owner's
// Detach; printing a page goes through StartDoc ... EndDoc.
#pragma once

#include <afx/cstring.h>
#include <afx/gdi_object.h>
#include <afx/geometry.h>
#include <afx/object.h>

#include <windows.h>

class CWnd;

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  operator HDC() const { return m_hDC; }  // NOLINT: as in the framework
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hdc);
  static void DeleteTempMap();

  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init_data);
  BOOL DeleteDC();
  BOOL IsPrinting() const { return m_bPrinting; }

  // Objects.
  CGdiObject* SelectObject(CGdiObject* object);
  CBitmap* SelectObject(CBitmap* bitmap);
  CBrush* SelectObject(CBrush* brush);
  // Any other class of drawing object with m_hObject and a static
  // FromHandle (fonts): the previous object of its kind.
  template <class T>
  T* SelectObject(T* object) {
    HGDIOBJ previous = ::SelectObject(m_hDC, object ? object->m_hObject : nullptr);
    using Handle = decltype(HandleArgument(&T::FromHandle));
    return previous ? T::FromHandle(static_cast<Handle>(previous)) : nullptr;
  }
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  CGdiObject* SelectStockObject(int index);
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index); }

  // State.
  COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint GetViewportOrg() const;

  // Drawing.
  void FillRect(LPCRECT rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  void FillSolidRect(LPCRECT rect, COLORREF colour);
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int x_src, int y_src, DWORD rop);
  int StretchDIBits(int x_dest, int y_dest, int dest_width, int dest_height, int x_src, int y_src,
                    int src_width, int src_height, const void* bits, const BITMAPINFO* info, UINT usage,
                    DWORD rop) {
    return ::StretchDIBits(m_hDC, x_dest, y_dest, dest_width, dest_height, x_src, y_src, src_width,
                           src_height, bits, info, usage, rop);
  }
  int SetDIBitsToDevice(int x_dest, int y_dest, DWORD width, DWORD height, int x_src, int y_src,
                        UINT start_scan, UINT scan_lines, const void* bits, const BITMAPINFO* info,
                        UINT usage) {
    return ::SetDIBitsToDevice(m_hDC, x_dest, y_dest, width, height, x_src, y_src, start_scan, scan_lines,
                               bits, info, usage);
  }

  // Text.
  BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
  BOOL TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text.GetString(), text.GetLength());
  }
  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

  // Printing.
  int StartDoc(LPDOCINFOA doc_info);
  int StartDoc(LPCSTR doc_name);
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }
  int SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }

 protected:
  template <class R, class H>
  static H HandleArgument(R* (*)(H));
  bool owns_ = false;       // made by CreateCompatibleDC or CreateDC: deleted with the object
  bool temporary_ = false;  // a FromHandle wrapper
};

// The DC of a WM_PAINT handler: BeginPaint when made, EndPaint when gone.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};
  HWND m_hWnd = nullptr;
};

// A DC on a window's client area outside painting: GetDC / ReleaseDC.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

  HWND m_hWnd = nullptr;
};
