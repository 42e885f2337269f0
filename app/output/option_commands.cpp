// The TIFF and JPEG options commands.
#include "app/application/test_app.h"
#include "app/output/dlg_comp.h"
#include "app/output/jpeg_settings.h"
#include "app/output/jpg_setting_dialog.h"

void CTestApp::OnTiffSetting() {
  CDlgComp dialog(nullptr);
  dialog.DoModal();  // the dialog saves on OK itself
}

void CTestApp::OnJpegSetting() {
  const JpegSettings stored = LoadJpegSettings();
  CJpgSettingDialog dialog(nullptr, stored);
  if (dialog.DoModal() != IDOK) return;
  JpegSettings chosen;
  dialog.GetSettings(&chosen);
  SaveJpegSettings(chosen);
  m_Output.m_nJpegQuality = chosen.quality;
}
