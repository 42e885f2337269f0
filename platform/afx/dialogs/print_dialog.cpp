#include <afx/print_dialog.h>

#include <windows.h>
#include "common_dialog_frame.h"

#include <win/printers.h>

#include <cstdlib>
#include <cstring>
#include <memory>

struct PrintDialogFrame : winplat::WindowExtension {
  CPrintDialog* dialog = nullptr;
  bool Command(HWND frame, int id) { return dialog && dialog->HandleFrameCommand(frame, id); }
};

namespace {

constexpr char kFrameKey[] = "afx.printdlg";
constexpr char kOutOfRange[] = "This value is not within the page range.\nEnter a number between %d and %d.";
constexpr char kBadCopies[] = "Enter a number of copies between 1 and 9999.";
constexpr int kMaxCopies = 9999;
constexpr short kCollateTrue = 1;

LRESULT CALLBACK PrintDialogFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    auto state = winplat::GetWindowExtensionAs<PrintDialogFrame>(frame, kFrameKey);
    if (state && state->Command(frame, LOWORD(wParam))) return 0;
  }
  return ::DefDlgProcA(frame, message, wParam, lParam);
}

// A whole number in [low, high] typed in a box; false otherwise.
bool ReadNumber(HWND box, long low, long high, long* value) {
  const std::string text = afxdlg::WindowText(box);
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  while (*end == ' ') ++end;
  if (*end || v < low || v > high) return false;
  *value = v;
  return true;
}

std::string DeviceNameOf(const DEVMODEA& dm) {
  return std::string(reinterpret_cast<const char*>(dm.dmDeviceName),
                     strnlen(reinterpret_cast<const char*>(dm.dmDeviceName), CCHDEVICENAME));
}

// The name at one of a DEVNAMES block's offsets.
CString DevNamesText(HGLOBAL block, WORD DEVNAMES::*offset) {
  if (!block) return CString();
  const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(block));
  if (!names) return CString();
  const std::size_t size = ::GlobalSize(block);
  const std::size_t at = names->*offset;
  CString text;
  if (at < size)
    text = CString(reinterpret_cast<const char*>(names) + at,
                   static_cast<int>(strnlen(reinterpret_cast<const char*>(names) + at, size - at)));
  ::GlobalUnlock(block);
  return text;
}

HGLOBAL NewBlock(const void* data, std::size_t size) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  std::memcpy(::GlobalLock(block), data, size);
  ::GlobalUnlock(block);
  return block;
}

// New DEVMODE and DEVNAMES blocks for a printer; settings of the previous
// DEVMODE stay when it names the same printer.
bool MakeBlocks(const winplat::PrinterConfig& printer, HGLOBAL previous_mode, HGLOBAL* mode, HGLOBAL* names) {
  DEVMODEA dm{};
  winplat::FillDevMode(printer, &dm);
  if (previous_mode && ::GlobalSize(previous_mode) >= sizeof(DEVMODEA)) {
    const auto* old = static_cast<const DEVMODEA*>(::GlobalLock(previous_mode));
    if (old && DeviceNameOf(*old) == printer.name) dm = *old;
    ::GlobalUnlock(previous_mode);
  }
  dm.dmDriverExtra = 0;
  std::vector<char> name_block(winplat::DevNamesSize(printer));
  if (!winplat::FillDevNames(printer, name_block.data(), name_block.size())) return false;
  *mode = NewBlock(&dm, sizeof dm);
  *names = NewBlock(name_block.data(), name_block.size());
  if (*mode && *names) return true;
  if (*mode) ::GlobalFree(*mode);
  if (*names) ::GlobalFree(*names);
  return false;
}

void SetBlocks(PRINTDLGA& pd, HGLOBAL mode, HGLOBAL names) {
  if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
  if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
  pd.hDevMode = mode;
  pd.hDevNames = names;
}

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
  m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNIC);
  m_pd.nCopies = 1;
}

BOOL CPrintDialog::GetDefaults() {
  afxdlg::SetLastCommonDialogError(0);
  if (m_pd.hDevMode || m_pd.hDevNames) {
    afxdlg::SetLastCommonDialogError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  winplat::PrinterConfig printer;
  if (!winplat::DefaultPrinter(&printer)) {
    afxdlg::SetLastCommonDialogError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  HGLOBAL mode = nullptr, names = nullptr;
  if (!MakeBlocks(printer, nullptr, &mode, &names)) {
    afxdlg::SetLastCommonDialogError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  SetBlocks(m_pd, mode, names);
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
  return TRUE;
}

INT_PTR CPrintDialog::DoModal() {
  afxdlg::SetLastCommonDialogError(0);
  const std::vector<winplat::PrinterConfig> printers = winplat::Printers();
  if (printers.empty()) {
    afxdlg::SetLastCommonDialogError(PDERR_NODEFAULTPRN);
    return IDCANCEL;
  }
  const bool setup = (m_pd.Flags & PD_PRINTSETUP) != 0;
  std::vector<afxdlg::FrameControl> controls = {
      {-1, "Static", 0, {8, 12, 80, 28}, "Name:"},
      {AFX_IDC_PRINT_PRINTER, "ComboBox", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {90, 8, 380, 200}, ""},
  };
  if (!setup) {
    controls.insert(
        controls.end(),
        {
            {AFX_IDC_PRINT_ALL,
             "Button",
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
             {8, 48, 120, 64},
             "&All"},
            {AFX_IDC_PRINT_SELECTION, "Button", BS_AUTORADIOBUTTON, {8, 68, 120, 84}, "&Selection"},
            {AFX_IDC_PRINT_PAGES, "Button", BS_AUTORADIOBUTTON, {8, 88, 120, 104}, "&Pages"},
            {-1, "Static", WS_GROUP, {130, 88, 170, 104}, "from:"},
            {AFX_IDC_PRINT_FROM, "Edit", WS_TABSTOP | WS_BORDER, {170, 84, 220, 106}, ""},
            {-1, "Static", 0, {230, 88, 260, 104}, "to:"},
            {AFX_IDC_PRINT_TO, "Edit", WS_TABSTOP | WS_BORDER, {260, 84, 310, 106}, ""},
            {-1, "Static", 0, {8, 124, 120, 140}, "Number of &copies:"},
            {AFX_IDC_PRINT_COPIES, "Edit", WS_TABSTOP | WS_BORDER, {130, 120, 180, 142}, ""},
        });
  }
  const int height = setup ? 100 : 200;
  controls.push_back(
      {IDOK, "Button", WS_TABSTOP | BS_DEFPUSHBUTTON, {220, height - 40, 300, height - 16}, "OK"});
  controls.push_back({IDCANCEL, "Button", WS_TABSTOP, {310, height - 40, 390, height - 16}, "Cancel"});

  HWND owner = m_pd.hwndOwner ? m_pd.hwndOwner : ModalOwner();
  HWND frame =
      afxdlg::MakeFrame(owner, setup ? "Print Setup" : "Print", 400, height, controls, PrintDialogFrameProc);
  if (!frame) {
    afxdlg::SetLastCommonDialogError(CDERR_INITIALIZATION);
    return IDCANCEL;
  }
  auto state = std::make_shared<PrintDialogFrame>();
  state->dialog = this;
  winplat::SetWindowExtension(frame, kFrameKey, state);

  // The printer given in the DEVNAMES (or DEVMODE), else the default one.
  std::string wanted = GetDeviceName().str();
  if (wanted.empty() && m_pd.hDevMode && ::GlobalSize(m_pd.hDevMode) >= sizeof(DEVMODEA)) {
    wanted = DeviceNameOf(*static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)));
    ::GlobalUnlock(m_pd.hDevMode);
  }
  HWND combo = ::GetDlgItem(frame, AFX_IDC_PRINT_PRINTER);
  int selected = -1;
  for (std::size_t i = 0; i < printers.size(); ++i) {
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printers[i].name.c_str()));
    if (printers[i].name == wanted || (selected < 0 && printers[i].is_default))
      selected = static_cast<int>(i);
    if (printers[i].name == wanted) wanted.clear();  // found: keep this one
  }
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected < 0 ? 0 : selected), 0);

  if (!setup) {
    const int range = (m_pd.Flags & PD_PAGENUMS)    ? AFX_IDC_PRINT_PAGES
                      : (m_pd.Flags & PD_SELECTION) ? AFX_IDC_PRINT_SELECTION
                                                    : AFX_IDC_PRINT_ALL;
    ::SendMessageA(::GetDlgItem(frame, range), BM_SETCHECK, BST_CHECKED, 0);
    if (m_pd.Flags & PD_NOSELECTION) ::EnableWindow(::GetDlgItem(frame, AFX_IDC_PRINT_SELECTION), FALSE);
    if (m_pd.Flags & PD_NOPAGENUMS) {
      for (int id : {AFX_IDC_PRINT_PAGES, AFX_IDC_PRINT_FROM, AFX_IDC_PRINT_TO}) {
        ::EnableWindow(::GetDlgItem(frame, id), FALSE);
      }
    }
    ::SetWindowTextA(::GetDlgItem(frame, AFX_IDC_PRINT_FROM), std::to_string(m_pd.nFromPage).c_str());
    ::SetWindowTextA(::GetDlgItem(frame, AFX_IDC_PRINT_TO), std::to_string(m_pd.nToPage).c_str());
    int copies = m_pd.nCopies;
    if ((m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.hDevMode) copies = GetCopies();
    ::SetWindowTextA(::GetDlgItem(frame, AFX_IDC_PRINT_COPIES),
                     std::to_string(copies < 1 ? 1 : copies).c_str());
  }
  const INT_PTR result = RunModal(frame, static_cast<int>(setup ? AFX_IDD_PRINTSETUP : AFX_IDD_PRINT));
  return result == IDOK ? IDOK : IDCANCEL;
}

bool CPrintDialog::HandleFrameCommand(HWND frame, int id) {
  if (id == IDOK) {
    if (Accept(frame)) ::EndDialog(frame, IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    ::EndDialog(frame, IDCANCEL);
    return true;
  }
  return false;
}

bool CPrintDialog::Accept(HWND frame) {
  const std::vector<winplat::PrinterConfig> printers = winplat::Printers();
  const LRESULT index = ::SendMessageA(::GetDlgItem(frame, AFX_IDC_PRINT_PRINTER), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= printers.size()) return false;
  const winplat::PrinterConfig& printer = printers[static_cast<std::size_t>(index)];

  const bool setup = (m_pd.Flags & PD_PRINTSETUP) != 0;
  DWORD range = PD_ALLPAGES;
  long from = m_pd.nFromPage, to = m_pd.nToPage, copies = 1;
  if (!setup) {
    auto checked = [frame](int id) {
      return ::SendMessageA(::GetDlgItem(frame, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    if (checked(AFX_IDC_PRINT_PAGES) && !(m_pd.Flags & PD_NOPAGENUMS)) {
      range = PD_PAGENUMS;
      const int low = m_pd.nMinPage, high = m_pd.nMaxPage;
      if (!ReadNumber(::GetDlgItem(frame, AFX_IDC_PRINT_FROM), low, high, &from) ||
          !ReadNumber(::GetDlgItem(frame, AFX_IDC_PRINT_TO), low, high, &to)) {
        CString message;
        message.Format(kOutOfRange, low, high);
        ::MessageBoxA(frame, message, "Print", MB_OK | MB_ICONWARNING);
        return false;
      }
    } else if (checked(AFX_IDC_PRINT_SELECTION) && !(m_pd.Flags & PD_NOSELECTION)) {
      range = PD_SELECTION;
    }
    if (!ReadNumber(::GetDlgItem(frame, AFX_IDC_PRINT_COPIES), 1, kMaxCopies, &copies)) {
      ::MessageBoxA(frame, kBadCopies, "Print", MB_OK | MB_ICONWARNING);
      return false;
    }
  }

  HGLOBAL mode = nullptr, names = nullptr;
  if (!MakeBlocks(printer, m_pd.hDevMode, &mode, &names)) {
    afxdlg::SetLastCommonDialogError(CDERR_MEMALLOCFAILURE);
    ::EndDialog(frame, IDCANCEL);
    return false;
  }
  if (!setup) {
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
      dm->dmCopies = static_cast<short>(copies);
      dm->dmFields |= DM_COPIES;
      m_pd.nCopies = 1;
    } else {
      m_pd.nCopies = static_cast<WORD>(copies);
    }
    ::GlobalUnlock(mode);
    m_pd.Flags = (m_pd.Flags & ~static_cast<DWORD>(PD_PAGENUMS | PD_SELECTION)) | range;
    m_pd.nFromPage = static_cast<WORD>(from);
    m_pd.nToPage = static_cast<WORD>(to);
  }
  SetBlocks(m_pd, mode, names);
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
  return true;
}

HDC CPrintDialog::CreatePrinterDC() {
  const CString device = GetDeviceName();
  const DEVMODEA* dm = GetDevMode();
  m_pd.hDC = ::CreateDCA(nullptr, device, nullptr, dm);
  if (m_pd.hDevMode) ::GlobalUnlock(m_pd.hDevMode);
  return m_pd.hDC;
}

HDC CPrintDialog::GetPrinterDC() const {
  return m_pd.hDC;
}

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
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    const DEVMODEA* dm = GetDevMode();
    const BOOL collate = dm && dm->dmCollate == kCollateTrue;
    if (dm) ::GlobalUnlock(m_pd.hDevMode);
    return collate;
  }
  return (m_pd.Flags & PD_COLLATE) != 0;
}

BOOL CPrintDialog::PrintAll() const {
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
  return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}
CString CPrintDialog::GetDeviceName() const {
  return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}
CString CPrintDialog::GetPortName() const {
  return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}
