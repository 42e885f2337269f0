/*
 * Wraps the print and print setup dialogs around a PRINTDLGA in m_pd. GetDefaults fills it without
 * a window, while DoModal shows the dialog and lets Hook give the frame its identity. Both leave
 * the settings and device names in global memory blocks, which the getters read. The caller
 * releases those blocks and any DC.
 */
#include <afx/print_dialog.h>
#include <win/printers.h>
#include <windows.h>

namespace {

constexpr short kCollateTrue = 1;

// The dialog whose Windows dialog is being made on this thread.
thread_local CPrintDialog* dialog_being_made = nullptr;

}  // namespace

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CPrintDialog::CPrintDialog(BOOL print_setup_only, DWORD flags, CWnd* parent) : CDialog(0u, parent), m_pd{} {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags;
  if (print_setup_only) {
    m_pd.Flags |= PD_PRINTSETUP;
  } else {
    m_pd.Flags |= PD_RETURNDC;
  }
  // A caller's PD_RETURNIC is dropped, so that printing yields a full device context rather than
  // an information context.
  m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNIC);
  m_pd.nCopies = 1;
}

UINT_PTR CALLBACK CPrintDialog::Hook(HWND frame, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG && dialog_being_made) {
    const bool setup = (dialog_being_made->m_pd.Flags & PD_PRINTSETUP) != 0;
    winplat::SetDialogIdentity(frame, static_cast<int>(setup ? AFX_IDD_PRINTSETUP : AFX_IDD_PRINT),
                               dialog_being_made->GetRuntimeClass()->m_lpszClassName);
    dialog_being_made = nullptr;
  }
  return 0;
}

BOOL CPrintDialog::GetDefaults() {
  m_pd.Flags |= PD_RETURNDEFAULT;
  const BOOL made = ::PrintDlgA(&m_pd);
  // The flag lasts for this call only; left set, it would make a later DoModal return defaults
  // without showing a dialog.
  m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
  return made;
}

INT_PTR CPrintDialog::DoModal() {
  const HWND given_owner = m_pd.hwndOwner;
  if (!given_owner) m_pd.hwndOwner = ModalOwner();
  m_pd.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
  m_pd.lpfnPrintHook = &CPrintDialog::Hook;
  m_pd.lpfnSetupHook = &CPrintDialog::Hook;
  dialog_being_made = this;
  const BOOL chosen = ::PrintDlgA(&m_pd);
  dialog_being_made = nullptr;
  m_pd.hwndOwner = given_owner;
  return chosen ? IDOK : IDCANCEL;
}

HDC CPrintDialog::CreatePrinterDC() {
  const CString device = GetDeviceName();
  // Null when the block is missing or too small; CreateDCA then uses the device's default
  // settings.
  const DEVMODEA* dm = GetDevMode();
  m_pd.hDC = ::CreateDCA(nullptr, device, nullptr, dm);
  if (m_pd.hDevMode) ::GlobalUnlock(m_pd.hDevMode);
  return m_pd.hDC;
}

HDC CPrintDialog::GetPrinterDC() const {
  return m_pd.hDC;
}

// A non-null result is locked, and the caller must GlobalUnlock m_pd.hDevMode after use. A null
// result holds no lock.
LPDEVMODEA CPrintDialog::GetDevMode() const {
  if (!m_pd.hDevMode || ::GlobalSize(m_pd.hDevMode) < sizeof(DEVMODEA)) return nullptr;
  return static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode));
}

int CPrintDialog::GetCopies() const {
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    const DEVMODEA* dm = GetDevMode();
    const int copies = dm ? dm->dmCopies : m_pd.nCopies;
    if (dm) ::GlobalUnlock(m_pd.hDevMode);
    return copies;
  }
  return m_pd.nCopies;
}

BOOL CPrintDialog::GetCollate() const {
  // PD_USEDEVMODECOPIES and PD_USEDEVMODECOPIESANDCOLLATE are the same bit, so this one test
  // covers both spellings.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    const DEVMODEA* dm = GetDevMode();
    const BOOL collate = dm && dm->dmCollate == kCollateTrue;
    if (dm) ::GlobalUnlock(m_pd.hDevMode);
    return collate;
  }
  return (m_pd.Flags & PD_COLLATE) != 0;
}

BOOL CPrintDialog::PrintAll() const {
  // PD_ALLPAGES is zero and cannot be tested as a bit, so "all" is the absence of the other two
  // choices.
  return !PrintRange() && !PrintSelection();
}
BOOL CPrintDialog::PrintRange() const {
  return (m_pd.Flags & PD_PAGENUMS) != 0;
}
BOOL CPrintDialog::PrintSelection() const {
  return (m_pd.Flags & PD_SELECTION) != 0;
}
int CPrintDialog::GetFromPage() const {
  return PrintRange() ? m_pd.nFromPage : -1;
}
int CPrintDialog::GetToPage() const {
  return PrintRange() ? m_pd.nToPage : -1;
}
CString CPrintDialog::GetDriverName() const {
  // DEVNAMES stores offsets to its strings, and the member pointer selects which offset to follow.
  return CString(winplat::DevNamesEntry(m_pd.hDevNames, &DEVNAMES::wDriverOffset));
}
CString CPrintDialog::GetDeviceName() const {
  return CString(winplat::DevNamesEntry(m_pd.hDevNames, &DEVNAMES::wDeviceOffset));
}
CString CPrintDialog::GetPortName() const {
  return CString(winplat::DevNamesEntry(m_pd.hDevNames, &DEVNAMES::wOutputOffset));
}
