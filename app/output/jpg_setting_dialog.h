// CJpgSettingDialog: the JPEG options dialog. Three fixed presets and a user
// preset in a radio group, and the quality slider (0 to 100), enabled only
// under the user preset, whose value the user preset then follows.
#pragma once

#include "app/output/jpeg_settings.h"

#include <afx/controls.h>
#include <afx/dialog.h>

class CJpgSettingDialog : public CDialog {
  DECLARE_DYNAMIC(CJpgSettingDialog)

 public:
  CJpgSettingDialog(CWnd* parent, const JpegSettings& settings);

  // The six values as the dialog left them.
  void GetSettings(JpegSettings* settings) const { *settings = m_Settings; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnSliderDraw(NMHDR* header, LRESULT* result);
  void OnPresetClicked();

  JpegSettings m_Settings;
  CButton m_ValueGroup;
  CStatic m_Scale100;
  CStatic m_Scale50;
  CStatic m_Scale0;
  CButton m_PresetGroup;
  CStatic m_BetterEnd;
  CStatic m_SmallerEnd;
  CSliderCtrl m_Slider;
  CStatic m_ValueText;

 private:
  void UpdateControls();
  void ShowQuality();
  DECLARE_MESSAGE_MAP()
};
