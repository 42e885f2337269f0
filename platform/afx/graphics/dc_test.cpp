// The framework's device contexts over the drawing layer: painting a CWnd
// with CPaintDC, client DCs, memory DCs with selected objects, and a printer
// job through CDC.
#include <afx/afx.h>
#include <afx/dc.h>
#include <afx/wnd_messages.h>
#include <win/gdi_surface.h>
#include <win/printers.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class PaintedWnd : public CWnd {
 public:
  std::vector<CRect> painted;
  // Starts as true so that a later false shows OnPaint really ran and stored its answer.
  bool printing_seen = true;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    // rcPaint is the area BeginPaint reports as needing paint, so the vector holds one entry per
    // WM_PAINT.
    painted.emplace_back(dc.m_ps.rcPaint);
    printing_seen = dc.IsPrinting();
    dc.FillSolidRect(&dc.m_ps.rcPaint, kRed);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

winplat::RgbImage Picture(HWND hwnd) {
  winplat::RgbImage image;
  EXPECT_TRUE(winplat::SnapshotWindow(hwnd, &image));
  return image;
}

TEST(CPaintDC, PaintsTheInvalidatedPartAndValidatesIt) {
  PaintedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));
  wnd.ShowWindow(SW_SHOW);
  // UpdateWindow sends WM_PAINT at once without a message loop. The record of this first paint is
  // then dropped, so the count below covers only the later invalidation.
  wnd.UpdateWindow();
  wnd.painted.clear();
  // Whitens the whole window outside of OnPaint, so any red seen later comes from the partial
  // repaint.
  HDC dc = ::GetDC(wnd);
  RECT all{0, 0, 40, 30};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::ReleaseDC(wnd, dc);

  CRect part(5, 6, 15, 16);
  wnd.InvalidateRect(part, FALSE);
  wnd.UpdateWindow();
  ASSERT_EQ(wnd.painted.size(), 1u);
  EXPECT_EQ(wnd.painted[0], part);
  EXPECT_FALSE(wnd.printing_seen);
  const winplat::RgbImage image = Picture(wnd);
  // The part spans x 5 to 14 and y 6 to 15, because right 15 and bottom 16 are exclusive. Hence
  // (14, 15) is the last red pixel, while (15, 15) and (4, 6) stay white.
  EXPECT_EQ(image.At(5, 6), kRed);
  EXPECT_EQ(image.At(14, 15), kRed);
  EXPECT_EQ(image.At(15, 15), kWhite);
  EXPECT_EQ(image.At(4, 6), kWhite);
  RECT left;
  // BeginPaint validated the area, so no update region is left.
  EXPECT_FALSE(::GetUpdateRect(wnd, &left, FALSE));
  wnd.DestroyWindow();
}

TEST(CDC, MemoryDCWithBitmapCopiedToAClientDC) {
  // Taken before the window and the inner scope, so it is the baseline for everything they create.
  const std::size_t objects_before = winplat::LiveGdiObjectCount();
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "client", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr));
  {
    CClientDC client(&wnd);
    ASSERT_NE(client.GetSafeHdc(), nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&client));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&client, 8, 4));
    BITMAP info{};
    ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 8);
    // The DC's original bitmap is kept so that it can be put back before the scope ends.
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    CBrush green(kGreen);
    CRect whole(0, 0, 8, 4);
    memory.FillRect(whole, &green);
    EXPECT_TRUE(client.BitBlt(2, 3, 8, 4, &memory, 0, 0, SRCCOPY));
    // Selecting the old bitmap returns the one it displaces. It also frees bitmap from the DC in
    // time, since locals die in reverse order and bitmap goes before memory.
    EXPECT_EQ(memory.SelectObject(old), CBitmap::FromHandle(bitmap));
    EXPECT_EQ(CBitmap::FromHandle(bitmap), CBitmap::FromHandle(bitmap)) << "one wrapper per handle";
  }
  // Drops the temporary wrappers that FromHandle made in the scope above.
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(winplat::LiveGdiObjectCount(), objects_before) << "objects and DCs free what they made";

  const winplat::RgbImage image = Picture(wnd);
  // The copy of 8 by 4 pixels at (2, 3) covers x 2 to 9 and y 3 to 6, so (9, 6) is its last corner
  // and (10, 6) lies just outside.
  EXPECT_EQ(image.At(2, 3), kGreen);
  EXPECT_EQ(image.At(9, 6), kGreen);
  EXPECT_EQ(image.At(1, 3), kWhite);
  EXPECT_EQ(image.At(10, 6), kWhite);

  // CWnd::GetDC hands out a DC object that ReleaseDC frees.
  CDC* dc = wnd.GetDC();
  ASSERT_NE(dc, nullptr);
  dc->SetBkColor(kWhite);
  dc->SetTextColor(kRed);
  CSize extent = dc->GetTextExtent("Ab", 2);
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  CPoint previous = dc->SetViewportOrg(3, 4);
  EXPECT_EQ(previous, CPoint(0, 0));
  EXPECT_EQ(dc->GetViewportOrg(), CPoint(3, 4));
  // A result of 1 means the DC object has been deleted too, so dc must not be used after this.
  EXPECT_EQ(wnd.ReleaseDC(dc), 1);
  wnd.DestroyWindow();
}

TEST(CDC, AttachedHandlesAreLeftToTheirOwner) {
  HDC hdc = ::CreateCompatibleDC(nullptr);
  {
    CDC dc;
    ASSERT_TRUE(dc.Attach(hdc));
    EXPECT_FALSE(dc.Attach(hdc)) << "one handle at a time";
    EXPECT_EQ(dc.Detach(), hdc);
  }
  EXPECT_EQ(::GetObjectType(hdc), static_cast<DWORD>(OBJ_MEMDC)) << "a detached DC lives on";
  {
    CDC dc;
    dc.Attach(hdc);
    // DeleteDC destroys even a handle that was only attached, unlike the destructor.
    EXPECT_TRUE(dc.DeleteDC());
  }
  EXPECT_EQ(::GetObjectType(hdc), 0u);

  HBRUSH brush = ::CreateSolidBrush(kRed);
  {
    CBrush* wrapper = CBrush::FromHandle(brush);
    EXPECT_EQ(static_cast<HBRUSH>(*wrapper), brush);
    CGdiObject::DeleteTempMap();
  }
  EXPECT_EQ(::GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)) << "a wrapper never deletes its handle";
  {
    CBrush owned;
    // Attaching to a CBrush hands over ownership, whereas attaching to a CDC only borrows the
    // handle.
    owned.Attach(brush);
  }
  EXPECT_EQ(::GetObjectType(brush), 0u) << "an attached object is deleted with its owner";
}

TEST(CDC, PrintsAJobOnAPrinterDC) {
  namespace fs = std::filesystem;
  // The process id gives each test process its own spool folder, so parallel runs do not mix their
  // output.
  const fs::path spool =
      fs::path(SCANDESK_BINARY_DIR) / "test-spool" / ("afx-dc-" + std::to_string(::getpid()));
  winplat::SetSpoolFolder(spool.string());
  winplat::PrinterConfig printer;
  printer.name = "Framework Test";
  printer.dpi_x = printer.dpi_y = 50;
  winplat::SetPrinters({printer});
  winplat::ClearPrintedJobs();
  // Page images have to be kept for the pixel checks on the finished job.
  winplat::KeepPrintedPages(true);

  DEVMODEA settings{};
  winplat::FillDevMode(printer, &settings);
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Framework Test", nullptr, &settings));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 50);
    EXPECT_FALSE(dc.IsPrinting());
    ASSERT_GT(dc.StartDoc("framework job"), 0);
    EXPECT_TRUE(dc.IsPrinting());
    ASSERT_GT(dc.StartPage(), 0);
    // Fills pixels 0 to 9 in both directions, so (9, 9) is red on the printed page and (10, 10) is
    // still white.
    dc.FillSolidRect(0, 0, 10, 10, kRed);
    ASSERT_GE(dc.EndPage(), 0);
    ASSERT_GE(dc.EndDoc(), 0);
  }
  const auto jobs = winplat::PrintedJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].document, "framework job");
  ASSERT_EQ(jobs[0].pages.size(), 1u);
  EXPECT_EQ(jobs[0].pages[0].At(9, 9), kRed);
  EXPECT_EQ(jobs[0].pages[0].At(10, 10), kWhite);
  // The printing settings are global to the process, so page keeping and the spool folder are
  // reset before the folder is removed.
  winplat::KeepPrintedPages(false);
  winplat::SetSpoolFolder("");
  fs::remove_all(spool);
}

// A drawing object class of another folder's kind (as the control fonts are):
// a handle member and a static FromHandle.
struct FontObject {
  HGDIOBJ m_hObject = nullptr;
  static FontObject* FromHandle(HFONT font) {
    // One static wrapper serves all calls, so each call overwrites the handle that the previous
    // result showed.
    static FontObject wrapper;
    wrapper.m_hObject = font;
    return &wrapper;
  }
};

TEST(CDC, SelectsOtherObjectClassesThroughTheirFromHandle) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  FontObject font;
  font.m_hObject =
      ::CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  ASSERT_NE(font.m_hObject, nullptr);
  const CSize small = dc.GetTextExtent("M", 1);
  FontObject* previous = dc.SelectObject(&font);
  ASSERT_NE(previous, nullptr);
  EXPECT_NE(previous->m_hObject, font.m_hObject);
  EXPECT_NE(dc.GetTextExtent("M", 1), small);
  // The handle in previous is read for the selection before FromHandle overwrites the shared
  // wrapper, so the returned pointer is the same object, now holding the font. This also deselects
  // the font, so it can be deleted next.
  EXPECT_EQ(dc.SelectObject(previous)->m_hObject, font.m_hObject);
  EXPECT_TRUE(::DeleteObject(font.m_hObject));
}

TEST(CRect, GeometryHelpers) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.Size(), CSize(20, 40));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(30, 20))) << "the right edge is outside";
  CRect overlap;
  // The overlap takes the larger left and top and the smaller right and bottom: max(10, 25),
  // max(20, 0), min(30, 100) and min(60, 30) give 25, 20, 30, 30.
  EXPECT_TRUE(overlap.IntersectRect(r, CRect(25, 0, 100, 30)));
  EXPECT_EQ(overlap, CRect(25, 20, 30, 30));
  // The x ranges 10 to 30 and 40 to 50 do not meet, so the result is emptied.
  EXPECT_FALSE(overlap.IntersectRect(r, CRect(40, 0, 50, 10)));
  EXPECT_TRUE(overlap.IsRectNull());
  r.OffsetRect(-10, -20);
  EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
  // After the offset the rectangle is 0, 0, 20, 40; inflating moves each side outwards by 1 across
  // and 2 down, giving -1, -2, 21, 42.
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(-1, -2, 21, 42));
}

}  // namespace
