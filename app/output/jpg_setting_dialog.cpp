/*
 * Runs the JPEG options on the dialog's own copy of the settings, which the caller reads back
 * after OK. The data exchange ties the slider to the quality and the radio group to the preset. A
 * preset click loads that preset's quality into the slider; a repaint of the slider goes the other
 * way, from its position into the quality and, under the user preset, the user value.
 */
#include "app/output/jpg_setting_dialog.h"

#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/dialog_ids.h"

#include <afx/cstring.h>

#include <cstdio>

IMPLEMENT_DYNAMIC(CJpgSettingDialog, CDialog)

BEGIN_MESSAGE_MAP(CJpgSettingDialog, CDialog)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_JPEG_SLIDER, OnSliderDraw)
ON_BN_CLICKED(IDC_JPEG_HIGH_QUALITY, OnPresetClicked)
ON_BN_CLICKED(IDC_JPEG_STANDARD, OnPresetClicked)
ON_BN_CLICKED(IDC_JPEG_HIGH_COMPRESSION, OnPresetClicked)
ON_BN_CLICKED(IDC_JPEG_USER, OnPresetClicked)
END_MESSAGE_MAP()

CJpgSettingDialog::CJpgSettingDialog(CWnd* parent, const JpegSettings& settings)
    : CDialog(IDD_JPEG_SETTING, parent), m_Settings(settings) {}

void CJpgSettingDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_JPEG_VALUE_GROUP, m_ValueGroup);
  DDX_Control(dx, IDC_JPEG_SCALE_100, m_Scale100);
  DDX_Control(dx, IDC_JPEG_SCALE_50, m_Scale50);
  DDX_Control(dx, IDC_JPEG_SCALE_0, m_Scale0);
  DDX_Control(dx, IDC_JPEG_PRESET_GROUP, m_PresetGroup);
  DDX_Control(dx, IDC_JPEG_BETTER_END, m_BetterEnd);
  DDX_Control(dx, IDC_JPEG_SMALLER_END, m_SmallerEnd);
  DDX_Control(dx, IDC_JPEG_SLIDER, m_Slider);
  DDX_Control(dx, IDC_JPEG_VALUE_TEXT, m_ValueText);
  DDX_Slider(dx, IDC_JPEG_SLIDER, m_Settings.quality);
  // DDX_Radio numbers the buttons from 0 in group order, so that order must match the kJpegPreset
  // constants.
  DDX_Radio(dx, IDC_JPEG_HIGH_QUALITY, m_Settings.preset);
}

BOOL CJpgSettingDialog::OnInitDialog() {
  // The base call runs the first data exchange, which attaches the control members; m_PresetGroup
  // and the others have no window before it.
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextJpegCaption));
  SetDlgItemText(IDCANCEL, GetLangString(kTextButtonCancel));
  m_PresetGroup.SetWindowText(GetLangString(kTextJpegPresetGroup));
  SetDlgItemLangTexts(*this, {{IDC_JPEG_HIGH_QUALITY, kTextJpegHighQuality},
                              {IDC_JPEG_STANDARD, kTextJpegStandard},
                              {IDC_JPEG_HIGH_COMPRESSION, kTextJpegHighCompression},
                              {IDC_JPEG_USER, kTextJpegUser}});
  UpdateControls();
  return TRUE;
}

void CJpgSettingDialog::ShowQuality() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_Settings.quality);
  m_ValueText.SetWindowText(text);
}

// The slider and everything that describes it work only under the user
// preset; the fixed presets set the quality themselves.
void CJpgSettingDialog::UpdateControls() {
  ShowQuality();
  CString end;
  end.Format("<<<%s", GetLangString(kTextJpegSmallerEnd));
  m_SmallerEnd.SetWindowText(end);
  end.Format("%s>>>", GetLangString(kTextJpegBetterEnd));
  m_BetterEnd.SetWindowText(end);
  m_ValueGroup.SetWindowText(GetLangString(kTextJpegValueGroup));
  // Range before position: a trackbar clamps a position to the range it has at that moment.
  m_Slider.SetRange(0, 100);
  m_Slider.SetTicFreq(10);
  m_Slider.SetPos(m_Settings.quality);
  m_Slider.SetBuddy(&m_ValueText, TRUE);

  const BOOL user = m_Settings.preset == kJpegPresetUser ? TRUE : FALSE;
  CWnd* const by_preset[] = {&m_Slider,   &m_ValueText,  &m_Scale0,    &m_Scale50,
                             &m_Scale100, &m_SmallerEnd, &m_BetterEnd, &m_ValueGroup};
  for (CWnd* control : by_preset) control->EnableWindow(user);
}

void CJpgSettingDialog::OnPresetClicked() {
  UpdateData(TRUE);
  m_Settings.quality = m_Settings.PresetValue(m_Settings.preset);
  // The slider must move before UpdateControls can make it repaint: OnSliderDraw reads its
  // position back, so a slider still at 10 would overwrite a user value of 33.
  UpdateData(FALSE);
  UpdateControls();
  UpdateData(FALSE);
}

// The slider tells its parent whenever it paints, also while it is dragged:
// the value shown, and under the user preset the user value, follow it.
void CJpgSettingDialog::OnSliderDraw(NMHDR*, LRESULT* result) {
  UpdateData(TRUE);
  // Under a fixed preset the user value is left alone, so a 33 set by hand survives a visit to the
  // preset of 10.
  if (m_Settings.preset == kJpegPresetUser) m_Settings.user = m_Settings.quality;
  ShowQuality();
  *result = 0;
}
