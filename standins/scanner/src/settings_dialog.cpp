/*
 * Lets the user edit a copy of the driver's settings in a modal dialog and hands the result back
 * only on OK. runSettingsDialog checks the owner window, then DoModal creates the dialog from a
 * template held in memory and runs its message loop. OnInitDialog fills the resolution list from
 * offeredResolutions, while DoDataExchange moves values between the controls and the members.
 * After OK, chosen() merges those members into the settings the dialog started with. A resolution
 * of 0 is shown as 200 but stays 0 when the user leaves it alone.
 */
#include "settings_dialog.h"

#include <afx/controls.h>
#include <afx/dialog.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace kdx {
namespace {

// Must stay in ascending order: the binary search in offeredResolutions relies on it.
constexpr int kScannerResolutions[] = {100, 150, 200, 240, 300, 400, 600};
constexpr int kDefaultResolution = 200;  // what a resolution of 0 stands for

int effectiveResolution(int resolution) {
  return resolution == 0 ? kDefaultResolution : resolution;
}

// The dialog's layout, in dialog units. Its texts are the driver's own: the
// driver does not read the program's language files.
const DialogTemplate& settingsTemplate() {
  // Only the first radio button adds WS_GROUP and WS_TABSTOP, so Tab enters the group once and the
  // arrow keys move within it. The "Resolution:" label carries WS_GROUP to end the group.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  static const DialogTemplate dialog{
      0,
      nullptr,
      "QX-770k Scanner Settings",
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
      0,
      {0, 0, 230, 150},
      "MS Shell Dlg",
      8,
      {
          {IDC_STATIC, "Button", BS_GROUPBOX | WS_VISIBLE, {7, 7, 110, 70}, "Image type"},
          {kSettingsKindBilevel,
           "Button",
           kRadio | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
           {14, 20, 98, 10},
           "Black and white (1-bit)"},
          {kSettingsKindGray4, "Button", kRadio | WS_VISIBLE, {14, 34, 98, 10}, "16 grey levels (4-bit)"},
          {kSettingsKindGray8, "Button", kRadio | WS_VISIBLE, {14, 48, 98, 10}, "256 grey levels (8-bit)"},
          {kSettingsKindColor, "Button", kRadio | WS_VISIBLE, {14, 62, 98, 10}, "Colour (24-bit)"},
          {IDC_STATIC, "Static", WS_GROUP | WS_VISIBLE, {126, 9, 97, 9}, "Resolution:"},
          {kSettingsResolution,
           "ComboBox",
           CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE,
           {126, 20, 97, 90},
           ""},
          {kSettingsDuplex,
           "Button",
           kCheck | WS_GROUP | WS_VISIBLE,
           {7, 86, 216, 10},
           "Scan both sides (duplex)"},
          {kSettingsMicr, "Button", kCheck | WS_VISIBLE, {7, 100, 216, 10}, "Read MICR code lines"},
          {kSettingsDoubleFeed, "Button", kCheck | WS_VISIBLE, {7, 114, 216, 10}, "Detect double feeds"},
          {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, {118, 130, 50, 14}, "OK"},
          {IDCANCEL, "Button", WS_TABSTOP | WS_VISIBLE, {173, 130, 50, 14}, "Cancel"},
      }};
  return dialog;
}

class CDriverSettingsDlg : public CDialog {
  DECLARE_DYNAMIC(CDriverSettingsDlg)

 public:
  CDriverSettingsDlg(HWND owner, const DriverSettings& settings)
      : owner_(owner),
        start_(settings),
        kind_(static_cast<int>(settings.imageKind)),
        resolution_(settings.resolution),
        duplex_(settings.duplex ? 1 : 0),
        micr_(settings.micr ? 1 : 0),
        doubleFeed_(settings.doubleFeedDetection ? 1 : 0) {}

  // The dialog's template is the driver's own and is not put into the
  // program's table of templates.
  INT_PTR DoModal() override {
    // The owner may be a child control, but a modal dialog has to block the whole top-level window
    // around it.
    HWND top = ::GetAncestor(owner_, GA_ROOT);
    // -1 is neither IDOK nor IDCANCEL, so a failed creation reaches the default case of
    // runSettingsDialog and becomes kErrNotAvailable.
    if (!CreateFromTemplate(settingsTemplate(), top ? top : owner_)) return -1;
    return RunModal(m_hWnd, 0);
  }

  DriverSettings chosen() const {
    DriverSettings s = start_;
    // An index outside the ImageKind range, such as -1 when no button is checked, keeps the
    // starting kind.
    if (kind_ >= 0 && kind_ <= static_cast<int>(ImageKind::Color))
      s.imageKind = static_cast<ImageKind>(kind_);
    // 200 chosen where the driver had 0 (meaning 200) keeps the 0.
    if (resolution_ != effectiveResolution(start_.resolution)) s.resolution = resolution_;
    s.duplex = duplex_ != 0;
    s.micr = micr_ != 0;
    s.doubleFeedDetection = doubleFeed_ != 0;
    return s;
  }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // attaches the list and loads the other controls
    const int current = effectiveResolution(start_.resolution);
    // The list has no CBS_SORT style, so the entries keep this ascending order. The current value
    // is among them, so one entry gets selected.
    for (int dpi : offeredResolutions(start_.resolution)) {
      char text[32];
      std::snprintf(text, sizeof text, "%d dpi", dpi);
      const int index = resolutions_.AddString(text);
      // The item data carries the number itself, so reading the choice back needs no parsing of
      // the "N dpi" text.
      resolutions_.SetItemData(index, static_cast<DWORD_PTR>(dpi));
      if (dpi == current) resolutions_.SetCurSel(index);
    }
    return TRUE;
  }

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kSettingsResolution, resolutions_);
    DDX_Radio(dx, kSettingsKindBilevel, kind_);
    DDX_Check(dx, kSettingsDuplex, duplex_);
    DDX_Check(dx, kSettingsMicr, micr_);
    DDX_Check(dx, kSettingsDoubleFeed, doubleFeed_);
    // The list is read only on the way back from the controls; its filling and first selection are
    // left to OnInitDialog, which runs after the first exchange.
    if (dx->m_bSaveAndValidate && resolutions_.m_hWnd) {
      const int index = resolutions_.GetCurSel();
      // With nothing selected, resolution_ keeps the value it started with.
      if (index >= 0) resolution_ = static_cast<int>(resolutions_.GetItemData(index));
    }
  }

 private:
  HWND owner_;
  DriverSettings start_;
  int kind_;
  int resolution_;
  int duplex_;
  int micr_;
  int doubleFeed_;
  CComboBox resolutions_;
};

IMPLEMENT_DYNAMIC(CDriverSettingsDlg, CDialog)

}  // namespace

std::vector<int> offeredResolutions(int current) {
  std::vector<int> offered(std::begin(kScannerResolutions), std::end(kScannerResolutions));
  const int dpi = effectiveResolution(current);
  if (std::find(offered.begin(), offered.end(), dpi) == offered.end()) {
    // For example, 250 goes between 240 and 300, while 0 counts as 200 and adds nothing.
    offered.insert(std::upper_bound(offered.begin(), offered.end(), dpi), dpi);
  }
  return offered;
}

bool isUsableOwner(void* owner) {
  return owner && ::IsWindow(static_cast<HWND>(owner));
}

KdxResult runSettingsDialog(void* owner, DriverSettings& settings) {
  if (!isUsableOwner(owner)) return kErrInvalidParameter;
  CDriverSettingsDlg dialog(static_cast<HWND>(owner), settings);
  switch (dialog.DoModal()) {
    case IDOK:
      settings = dialog.chosen();
      return kOk;
    case IDCANCEL:
      return kErrCancelled;
    default:
      return kErrNotAvailable;
  }
}

}  // namespace kdx
