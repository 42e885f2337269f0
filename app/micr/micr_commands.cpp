// The MICR settings command.
#include "app/application/test_app.h"
#include "app/micr/micr_setting.h"

void CTestApp::OnMicrSetting() {
  CMicrSetting dialog(nullptr);
  dialog.DoModal();  // the dialog saves on OK itself
}
