// The control classes the window layer registers with its own, so a program
// (or a dialog template) creates controls by class name without a call first.
#include "control_classes.h"

#include "../user/user_state.h"

namespace winplat::user {

std::vector<ControlClass> ControlClasses() {
  using namespace winplat::controls;
  return {
      {WC_STATICA, StaticProc},         {WC_BUTTONA, ButtonProc},       {WC_EDITA, EditProc},
      {WC_COMBOBOXA, ComboBoxProc},     {WC_LISTBOXA, ListBoxProc},     {WC_TABCONTROLA, TabControlProc},
      {TRACKBAR_CLASSA, TrackbarProc},  {WC_IPADDRESSA, IpAddressProc}, {TOOLTIPS_CLASSA, ToolTipProc},
      {kComboListClass, ComboListProc},
  };
}

}  // namespace winplat::user

extern "C" void WINAPI InitCommonControls() {}

extern "C" BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
