// CTestDoc: the document of one page window. It holds the one page image the
// window shows: a driver's page (kept without a copy and handed back to the
// driver exactly once) or a file image whose buffer it owns. It widens 4-bit
// pages to a byte per pixel, keeps colour in blue, green, red order, turns the
// page by quarter turns and carries the page's label.
//
// A page window is opened by a name ("Window1" .. "Window4") that names no
// file: opening reads nothing and the name becomes the document's title.
#pragma once

#include "app/document/image_desc.h"

#include <afx/afx.h>
#include <kdx/driver_interface.h>

class CTestView;

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)

 public:
  CTestDoc();
  ~CTestDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR path) override;
  void Serialize(CArchive& archive) override;

  // Stores the bytes per row of the description's width, samples and bits
  // (4-bit grey counted a byte per pixel); leaves it unchanged for a layout
  // other than 1 or 3 samples.
  static void CalcStride(ImageDesc* image);

  // Drops the current image and takes a driver page: the document keeps its
  // own copy of the record and the driver's pixels (a colour page is swapped
  // to blue, green, red in place), except that a 4-bit page is widened into
  // the document's own buffer and its driver pixels stay the caller's to hand
  // back. 0 when taken; negative when the record is unusable or memory is
  // short: the document then holds nothing, and a driver page it was given
  // to keep has been handed back. title: the new document title, or null.
  int SetPageImage(LPCSTR title, const PageRecord* record);
  // Whether SetPageImage keeps a page's driver pixels, handing them back
  // itself when it drops them (also at once when it refuses the page): every
  // kind but 4-bit grey, which it widens into a buffer of its own and leaves
  // to the page's owner.
  static bool KeepsDriverPixels(const PageRecord& record);
  // Drops the current image and takes a file reader's description with its
  // buffer (from AllocImageBuffer, owner kImageOwnBuffer), which from then on
  // belongs to the document, also when it is refused. 4-bit grey given two
  // pixels per byte is widened. 0 when taken; negative when the size is not
  // acceptable, the description has no pixels or memory is short: the
  // document then holds nothing.
  int SetImageInfo(LPCSTR title, const ImageDesc* image);
  // Drops the image: driver pixels go back to the driver, an own buffer is
  // freed, and the whole description is forgotten (label included).
  void ClearImage();
  // A copy of the description; the copy shares the pixels, which the caller
  // reads and never frees. hasImage is 0 when the document is empty.
  void GetImageInfo(ImageDesc* image) const;
  BOOL HasImage() const { return m_Image.hasImage != 0; }
  // The label (at most 127 characters are kept), drawn by every view at once
  // over the picture it shows.
  void SetLabel(LPCSTR text);
  // Every view prints itself.
  void PrintPage(CDC* dc, CPrintInfo* info);
  // Every view draws itself now, without waiting for a paint.
  void RedrawViews();
  // Quarter turns, counter-clockwise and clockwise. Without an image, or
  // without memory for the turned page, nothing changes.
  void RotateLeft();
  void RotateRight();

  void OnRotateLeft();
  void OnRotateRight();
  void OnUpdateRotate(CCmdUI* cmd);

 private:
  void Rotate(bool left);
  // Every view fits its scroll bars to the image, then draws now or is
  // invalidated to paint later.
  void ShowInViews(bool draw_now);
  void HandBackDriverPixels();

  ImageDesc m_Image{};
  PageRecord m_PageRecord{};

  DECLARE_MESSAGE_MAP()
};
