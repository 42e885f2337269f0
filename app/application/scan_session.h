// The scan session: what the scanner and the current scan run know, the page
// list the run fills, and the temporary files of the last single-page scan.
#pragma once

#include <afx/afx.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

// The flags that the driver's callbacks and the scan workers share with the
// user-interface thread are atomics.
struct ScanSession {
  int m_bScannerOpen = 0;                 // CTestApp::OpenScanner has opened the scanner
  std::atomic<int> m_bScanning{0};        // a scan (single page or batch) runs, until its worker has ended
  int m_bBatchToFile = 0;                 // the running batch saves its pages to files
  int m_bBatchToPrint = 0;                // the running batch prints its pages
  int m_bMicrRead = 0;                    // the driver reads MICR code lines in this batch
  int m_bDuplex = 0;                      // both sides are scanned
  int m_nImagesA = 1;                     // images per sheet, front
  int m_nImagesB = 1;                     // images per sheet, back
  int m_nImagesCounted = 0;               // page images received in the current batch run
  std::atomic<int> m_nPocketFlags{0};     // pocket-full bits 0x10, 0x20, 0x40 (pockets 1, 2, 3)
  std::atomic<int> m_bDoubleFeedMode{0};  // the one-shot double-feed mode is armed
  // Driver parameters (number, value) to set back after a single-page scan.
  std::vector<std::pair<std::int32_t, std::int32_t>> RestoreQueue;
  // Temporary page files of the last single-page scan (empty slots are "").
  char m_pTempNames[3][MAX_PATH] = {};
  // Those of a sheet with more than three images, so none is left behind.
  std::vector<CString> m_TempNamesBeyond;
  // The single-page scan's worker while it may still run (its thread handle).
  HANDLE m_hScanPageThread = nullptr;
  // The batch worker of the latest run while it may still run.
  HANDLE m_hBatchThread = nullptr;
  // Performance-counter readings at the first and the latest page of a batch
  // run (0: none yet), for the scan-speed figures.
  std::int64_t ScanSpeedTimes[2] = {0, 0};

  // The page list: one path per page ("(n)" behind it for page n of a
  // multi-page TIFF file) and the MICR code line of each page beside it.
  CStringArray FileArray;
  CStringArray MicrList;
  int m_nPageCount = 0;    // pages added to FileArray in this run
  int m_nCurrentPage = 0;  // index in FileArray of the current page; -1 before the first of a run
};
