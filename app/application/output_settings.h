// Output settings: how the pages of a batch to files are named and saved.
#pragma once

#include "app/output/output_options.h"

#include <afx/afx.h>

// Naming state of a batch to files; the counter picks the page window of the
// next page.
struct OutputNameParts {
  int m_nWindowCounter = 0;
  CString m_strFolder;
  CString m_strPrefix;
  CString m_strExtension;
};

struct OutputSettings {
  OutputNameParts m_OutputName;
  int m_nFileCounter = 0;      // the next output file, or the next page of a multi-page file
  int m_bMultiPage = 0;        // all pages of the batch go into one multi-page TIFF file
  int m_nTiffCompression = 0;  // TIFF compression of the page being saved
  int m_nJpegQuality = 75;     // 0..100, from "JPEG_Value"
  int m_bAskOverwrite = 0;     // ask before an existing page file is replaced
  // The options of the batch to files that runs, read when it started: a
  // change of config.ini meanwhile waits for the next batch.
  OutputOptions m_BatchOptions;
  // Paths and code lines kept for the images of one duplex sheet.
  char m_szPathB[MAX_PATH] = {};
  char m_szMicrA[128] = {};
  char m_szPathA2[MAX_PATH] = {};
  char m_szMicrA2[128] = {};
};
