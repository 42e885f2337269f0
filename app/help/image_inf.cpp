// The Image Information command and its dialog.
#include "app/help/image_inf.h"

#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/language/text_shapes.h"
#include "app/res/dialog_ids.h"

#include <cstdio>

namespace {

// The built-in resolution format, used when a language file's text would
// not take the two numbers safely.
constexpr char kResolutionFormat[] = "%d x %d dpi";

// Shown for a value below zero, which is how the dialog's members mark "not known".
constexpr char kUnknown[] = "---";

}  // namespace

// With the built-in format, 300 and 200 give "300 x 200 dpi".
CString FormatResolution(std::int32_t x_resolution, std::int32_t y_resolution) {
  const char* format = GetLangString(kTextImageInfoResolutionFormat);
  // The text comes from a language file and is about to serve as a printf format: a "%s" in it
  // would make snprintf read a number as a pointer.
  if (!IsFormatFor(format, "dd")) format = kResolutionFormat;
  // Room for a full language text and the digits of two numbers; snprintf cuts off anything
  // longer.
  char text[kLanguageTextSize + 64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(text, sizeof text, format, static_cast<int>(x_resolution), static_cast<int>(y_resolution));
#pragma GCC diagnostic pop
  return text;
}

IMPLEMENT_DYNAMIC(CImageInf, CDialog)

CImageInf::CImageInf(CWnd* parent) : CDialog(IDD_IMAGE_INFO, parent) {}

// Zero counts as a known value and is shown as "0"; only negative numbers give the dashes.
void CImageInf::SetNumber(int id, std::int32_t value) {
  if (value < 0) {
    SetDlgItemText(id, kUnknown);
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  SetDlgItemText(id, text);
}

// Copies the members into the controls once, so they must be set before DoModal.
BOOL CImageInf::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextImageInfoCaption));
  SetDlgItemLangTexts(*this, {{IDOK, kTextButtonOk},
                              {IDC_IMAGE_INFO_WIDTH_LABEL, kTextImageInfoWidth},
                              {IDC_IMAGE_INFO_HEIGHT_LABEL, kTextImageInfoHeight},
                              {IDC_IMAGE_INFO_SAMPLES_LABEL, kTextImageInfoSamples},
                              {IDC_IMAGE_INFO_BITS_LABEL, kTextImageInfoBits},
                              {IDC_IMAGE_INFO_RESOLUTION_LABEL, kTextImageInfoResolution}});

  SetNumber(IDC_IMAGE_INFO_WIDTH, m_nWidth);
  SetNumber(IDC_IMAGE_INFO_HEIGHT, m_nHeight);
  SetNumber(IDC_IMAGE_INFO_SAMPLES, m_nSamplesPerPixel);
  SetNumber(IDC_IMAGE_INFO_BITS, m_nBitsPerSample);
  // The x value alone decides whether the resolution counts as known.
  SetDlgItemText(IDC_IMAGE_INFO_RESOLUTION,
                 m_nXResolution < 0 ? CString(kUnknown) : FormatResolution(m_nXResolution, m_nYResolution));

  // The name replaces everything in the field, and the caret shows its end.
  const HWND name_field = ::GetDlgItem(m_hWnd, IDC_IMAGE_INFO_TITLE);
  ::SendMessageA(name_field, EM_SETSEL, 0, -1);
  ::SendMessageA(name_field, EM_SCROLLCARET, 0, 0);
  ::SendMessageA(name_field, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strText)));
  // TRUE leaves the initial focus to the dialog manager.
  return TRUE;
}

// The dialog opens in any case: without an active page the numbers show as dashes and the name is
// empty.
void CTestApp::OnImageInfo() {
  CImageInf dialog;
  if (const CTestDoc* document = ActivePageDocument()) {
    ImageDesc image{};
    document->GetImageInfo(&image);
    // A document without an image leaves the members at -1 but still supplies its title below.
    if (image.hasImage) {
      dialog.m_nWidth = image.width;
      dialog.m_nHeight = image.height;
      dialog.m_nSamplesPerPixel = image.samplesPerPixel;
      dialog.m_nBitsPerSample = image.bitsPerSample;
      dialog.m_nXResolution = image.xResolution;
      dialog.m_nYResolution = image.yResolution;
    }
    dialog.m_strText = document->GetTitle();
  }
  dialog.DoModal();
}
