// The Select Scanner command and its dialog.
#include "app/scanning/scanner_selection.h"

#include "app/application/test_app.h"
#include "app/document/test_doc.h"
#include "app/language/dialog_texts.h"
#include "app/language/language_table.h"
#include "app/language/text_ids.h"
#include "app/res/command_ids.h"
#include "app/res/dialog_ids.h"
#include "app/scanner/driver_error_text.h"
#include "app/settings/product_names.h"
#include "app/view/test_view.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kConnection[] = "Connection";

// The methods the scanner object knows, as stored in "Method".
constexpr int kMethodAuto = 1;
constexpr int kMethodAddress = 2;
constexpr int kMethodSerial = 4;

constexpr std::size_t kRowSize = 1024;

// Passing null for a %s is undefined, and a driver entry may lack any of its texts.
const char* TextOrEmpty(const char* text) {
  return text ? text : "";
}

// The page a window shows must not point into a driver that is about to be
// unloaded: it is handed back now, and the window keeps a copy of it (or
// nothing, when memory is short).
void KeepOwnCopyOfDriverPage(CTestDoc* document) {
  ImageDesc image{};
  document->GetImageInfo(&image);
  // Pages the program already owns survive the unloading and are left as they are.
  if (!image.hasImage || image.owner != kImageDriverPixels) return;
  // The product is formed in 64 bits: 40,000 bytes per row times 60,000 rows is 2.4 billion, more
  // than a 32-bit int holds. A size of zero or less gets no buffer, and the window is cleared as
  // it is when memory is short.
  const std::int64_t bytes = static_cast<std::int64_t>(image.bytesPerRow) * image.height;
  std::uint8_t* copy = bytes > 0 ? AllocImageBuffer(bytes) : nullptr;
  if (!copy) {
    document->ClearImage();
    return;
  }
  // The pixels are copied while the driver's image is still valid. Once SetImageInfo below has
  // handed it back, the old pointer must not be read.
  std::memcpy(copy, image.pixels, static_cast<std::size_t>(bytes));
  // Just the owner and the pointer change. Size, format and label stay as GetImageInfo gave them,
  // so the window shows the same page as before.
  image.owner = kImageOwnBuffer;
  image.pixels = copy;
  // Hands the driver's pixels back, then takes the copy with its label.
  if (document->SetImageInfo(nullptr, &image) != 0) document->ClearImage();
}

}  // namespace

// For a network device the result can be the entry's own address pointer, so it is valid no longer
// than the entry. FormatDeviceRow writes it into the row at once.
const char* FormatConnectionKind(const DeviceListEntry& entry) {
  switch (entry.kind) {
    case KDX_DEVICE_USB:
      return "USB";
    case KDX_DEVICE_NETWORK:
      return entry.address && entry.address[0] ? entry.address : "Unknown";
    default:
      return "Unknown";
  }
}

// The colon depends on the kind of connection and not on the detail: a network device without
// detail gives "S (123:) on A", a USB device without detail "S (123) on USB". snprintf ends the
// row with a zero inside the buffer; a null buffer or size 0 is left alone.
void FormatDeviceRow(const DeviceListEntry& entry, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  const bool has_serial = entry.serialNumber && entry.serialNumber[0];
  std::snprintf(buffer, size, "%s (%s%s%s) on %s", TextOrEmpty(entry.name),
                has_serial ? entry.serialNumber : "No serial", entry.kind == KDX_DEVICE_USB ? "" : ":",
                TextOrEmpty(entry.detail), FormatConnectionKind(entry));
}

// Null comes back for a null text and also when memory is short, so a caller cannot tell the two
// apart and has to accept both.
char* DupString(const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

IMPLEMENT_DYNAMIC(CSelectScannerDlg, CDialog)

BEGIN_MESSAGE_MAP(CSelectScannerDlg, CDialog)
ON_BN_CLICKED(IDOK, OnBnClickedOk)
ON_BN_CLICKED(IDCANCEL, OnBnClickedCancel)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSelectScannerDlg::CSelectScannerDlg(CWnd* parent) : CDialog(IDD_SELECT_SCANNER, parent) {}

void CSelectScannerDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SELECT_DEVICES, m_DeviceList);
  DDX_Control(dx, IDC_SELECT_ADDRESS, m_IpAddress);
}

BOOL CSelectScannerDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which binds m_DeviceList and m_IpAddress to their controls.
  // Using either member before it would reach no window.
  CDialog::OnInitDialog();
  SetWindowText(GetLangString(kTextSelectScannerCaption));
  SetDlgItemLangTexts(*this, {{IDC_SELECT_METHOD_LABEL, kTextSelectScannerMethod},
                              {IDC_SELECT_AUTO, kTextSelectScannerAuto},
                              {IDC_SELECT_SPECIFIED, kTextSelectScannerSpecified},
                              {IDC_SELECT_IP, kTextSelectScannerIpAddress},
                              {IDOK, kTextButtonOk},
                              {IDCANCEL, kTextButtonCancel}});

  CWinApp* app = AfxGetApp();
  // With nothing stored yet the method counts as automatic.
  switch (static_cast<int>(app->GetProfileInt(kConnection, "Method", kMethodAuto))) {
    case kMethodAuto:
      CheckDlgButton(IDC_SELECT_AUTO, BST_CHECKED);
      break;
    case kMethodAddress:
      CheckDlgButton(IDC_SELECT_IP, BST_CHECKED);
      break;
    case kMethodSerial:
      CheckDlgButton(IDC_SELECT_SPECIFIED, BST_CHECKED);
      break;
    default:  // an unknown method shows no choice
      break;
  }
  // The stored address is filled in whichever method is chosen, so it is there when the user
  // switches to the address choice.
  m_IpAddress.SetAddress(app->GetProfileInt(kConnection, "FixedIPAddress", 0));

  // Ending the dialog during its initialization closes it before it waits for the user, who has by
  // then seen the box from FillDeviceList.
  if (!FillDeviceList()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  UpdateControls();
  return TRUE;
}

bool CSelectScannerDlg::FillDeviceList() {
  CScanner* scanner = GetAppScanner();
  std::int32_t count = 0;
  DeviceListEntry* list = nullptr;
  // A missing scanner object is treated like a missing driver, so both take the same way to the
  // message below.
  const KdxResult code =
      scanner ? scanner->GetDeviceList(KDX_DEVICES_ALL, &count, &list) : kdx::kErrDriverNotFound;
  if (code != kdx::kOk) {
    // Without a loaded driver the text is language text 32.
    ::MessageBoxA(m_hWnd, GetDriverErrorText(code), GetProductTitle(), MB_OK);
    return false;
  }
  for (std::int32_t i = 0; list && i < count; ++i) {
    char row[kRowSize];
    FormatDeviceRow(list[i], row, sizeof row);
    // The position comes from the list box and need not equal i, so the serial number is attached
    // to that row and the choice does not rely on the driver's order.
    const int index = m_DeviceList.AddString(row);
    if (index < 0) continue;
    const char* serial = list[i].serialNumber && list[i].serialNumber[0] ? list[i].serialNumber : nullptr;
    // The row gets its own copy because the driver's list is freed below. OnDestroy deletes the
    // copies; a device without a serial number carries null.
    m_DeviceList.SetItemDataPtr(index, DupString(serial));
  }
  if (list) LocalFree(list);
  return true;
}

void CSelectScannerDlg::UpdateControls() {
  const bool specified = IsDlgButtonChecked(IDC_SELECT_SPECIFIED) == BST_CHECKED;
  m_DeviceList.EnableWindow(specified ? TRUE : FALSE);
  // OK is blocked in one case alone: a specified device is wanted and no row is selected. With an
  // empty list it therefore stays disabled until another method is chosen.
  GetDlgItem(IDOK)->EnableWindow(!specified || m_DeviceList.GetCurSel() >= 0 ? TRUE : FALSE);
  m_IpAddress.EnableWindow(IsDlgButtonChecked(IDC_SELECT_IP) == BST_CHECKED ? TRUE : FALSE);
}

BOOL CSelectScannerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Relies on the ids of the list, the address field and the choices lying between these two
  // values. A new control that affects the enabling needs an id inside the range.
  if (id >= IDC_SELECT_DEVICES && id <= IDC_SELECT_IP) UpdateControls();
  return CDialog::OnCommand(wParam, lParam);
}

// The values not belonging to the chosen method keep their old content, so switching to automatic
// forgets neither the serial number nor the address. If no choice is checked, as after an unknown
// stored method, nothing is written and the dialog still ends with IDOK.
void CSelectScannerDlg::OnBnClickedOk() {
  CWinApp* app = AfxGetApp();
  if (IsDlgButtonChecked(IDC_SELECT_AUTO) == BST_CHECKED)
    app->WriteProfileInt(kConnection, "Method", kMethodAuto);
  if (IsDlgButtonChecked(IDC_SELECT_SPECIFIED) == BST_CHECKED) {
    // Without a chosen device nothing is stored and the dialog stays open.
    const int row = m_DeviceList.GetCurSel();
    if (row < 0) return;
    app->WriteProfileInt(kConnection, "Method", kMethodSerial);
    if (const char* serial = static_cast<const char*>(m_DeviceList.GetItemDataPtr(row)))
      app->WriteProfileString(kConnection, "Serial", serial);
  }
  if (IsDlgButtonChecked(IDC_SELECT_IP) == BST_CHECKED) {
    app->WriteProfileInt(kConnection, "Method", kMethodAddress);
    DWORD address = 0;
    m_IpAddress.GetAddress(address);
    app->WriteProfileInt(kConnection, "FixedIPAddress", static_cast<int>(address));
  }
  CDialog::OnOK();
}

void CSelectScannerDlg::OnBnClickedCancel() {
  CDialog::OnCancel();
}

void CSelectScannerDlg::OnDestroy() {
  CDialog::OnDestroy();
  // The list box still exists while its parent handles WM_DESTROY, so the serial copies can be
  // fetched and freed here, after OK and Cancel alike. Row 0 is removed until none is left; the
  // window check covers a list that was never bound.
  while (m_DeviceList.m_hWnd && m_DeviceList.GetCount() > 0) {
    delete[] static_cast<char*>(m_DeviceList.GetItemDataPtr(0));
    m_DeviceList.DeleteString(0);
  }
}

void CTestView::OnSelectScanner() {
  CTestApp* app = GetTestApp();
  // The scanner a scan is using is never closed under it.
  if (!app || app->m_Scan.m_bScanning || !app->m_pScanner) return;
  CSelectScannerDlg dialog;
  // Scanning is tested again because messages are dispatched while the dialog is open, and a scan
  // may have begun meanwhile.
  if (dialog.DoModal() != IDOK || app->m_Scan.m_bScanning) return;

  // This has to come before Close: afterwards the driver pixels a window still shows would no
  // longer be valid.
  for (CTestDoc* document : app->m_Windows.m_pPageDocs) {
    if (document) KeepOwnCopyOfDriverPage(document);
  }
  app->m_pScanner->Close();
  // The next command that needs the scanner finds it closed and opens it
  // through the application, which then reports a failure; a reopening that
  // works now is completed there at once (settings, panel buttons).
  app->m_Scan.m_bScannerOpen = 0;
  if (app->m_pScanner->Open() == kdx::kOk) app->OpenScanner();
}

void CTestView::OnUpdateSelectScanner(CCmdUI* cmd) {
  const CTestApp* app = GetTestApp();
  cmd->Enable(app && !app->m_Scan.m_bScanning);
}
