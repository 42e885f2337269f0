// CSelectScannerDlg: how the program finds its scanner - automatically, as
// one device of the driver's list (remembered by its serial number), or at a
// fixed IP address. OK stores the choice in the registry section
// "Connection", which the scanner object reads at every open.
#pragma once

#include <afx/controls.h>
#include <afx/dialog.h>
#include <kdx/driver_interface.h>

#include <cstddef>

class CSelectScannerDlg : public CDialog {
  DECLARE_DYNAMIC(CSelectScannerDlg)

 public:
  explicit CSelectScannerDlg(CWnd* parent = nullptr);

  CListBox m_DeviceList;
  CIPAddressCtrl m_IpAddress;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateControls();
  void OnBnClickedOk();
  void OnBnClickedCancel();
  void OnDestroy();

 private:
  // Fills the list from the driver: false, after telling the user, when the
  // driver could not give it.
  bool FillDeviceList();

  DECLARE_MESSAGE_MAP()
};

// How a device is connected: "USB", its address text, or "Unknown".
const char* FormatConnectionKind(const DeviceListEntry& entry);
// A device's row, "name (serial[:detail]) on connection", cut to size - 1
// characters.
void FormatDeviceRow(const DeviceListEntry& entry, char* buffer, std::size_t size);
// A heap copy of the text (delete[] frees it), or null for none.
char* DupString(const char* text);
