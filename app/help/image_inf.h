// CImageInf: the size, depth and resolution of one page and its name. The
// numbers are -1 where nothing is known; such a field shows "---".
#pragma once

#include <afx/cstring.h>
#include <afx/dialog.h>

#include <cstdint>

class CImageInf : public CDialog {
  DECLARE_DYNAMIC(CImageInf)

 public:
  explicit CImageInf(CWnd* parent = nullptr);

  std::int32_t m_nBitsPerSample = -1;
  std::int32_t m_nSamplesPerPixel = -1;
  std::int32_t m_nHeight = -1;
  std::int32_t m_nWidth = -1;
  std::int32_t m_nXResolution = -1;
  std::int32_t m_nYResolution = -1;
  CString m_strText;

 protected:
  BOOL OnInitDialog() override;

 private:
  void SetNumber(int id, std::int32_t value);
};

// The resolution line: the language's format for two numbers (x, y), or the
// built-in one when the language text is not such a format.
CString FormatResolution(std::int32_t x_resolution, std::int32_t y_resolution);
