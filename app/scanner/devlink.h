// CDevlink: the scanner object over the driver library. Every forwarding call
// reaches the driver only through a bound function: before the driver is
// bound, and after Close, they return kErrDriverNotFound without a call.
#pragma once

#include "app/scanner/scanner.h"

class CDevlink : public CScanner {
 public:
  CDevlink() = default;
  ~CDevlink() override;
  CDevlink(const CDevlink&) = delete;
  CDevlink& operator=(const CDevlink&) = delete;

  KdxResult Open() override;
  void Close() override;
  KdxResult Probe() override;
  KdxResult Probe2(const char* text, std::int32_t method) override;
  KdxResult GetDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) override;
  KdxResult ParGet(std::int32_t number, void* buffer) override;
  KdxResult ParSet(std::int32_t number, std::intptr_t value) override;
  KdxResult StartScan() override;
  KdxResult ReadPage(PageRecord* record) override;
  KdxResult LoadImage(const char* path, PageRecord* record) override;
  KdxResult SaveImage(const char* path, const PageRecord* record) override;
  KdxResult CreateImage(PageRecord* record) override;
  KdxResult ReleaseImage(PageRecord* record) override;
  KdxResult FormatString(KdxResult code, char* buffer, std::int32_t* size) override;
  KdxResult DrvSetDialog(std::int32_t reserved, HWND owner) override;
  KdxResult StopScan() override;
  KdxResult AbortScan() override;
  KdxResult GetScannerName(char* buffer, std::int32_t* size) override;
  int IsOpening() override { return m_bOpening; }
  BOOL GetCapability(ScannerCaps* caps) override;
  int IsOpen() override { return m_bOpened; }

 private:
  // The driver's entry points; each null until bound.
  struct Functions {
    KdxProbeFn probe = nullptr;
    KdxProbe2Fn probe2 = nullptr;
    KdxTerminateFn terminate = nullptr;
    KdxGetDeviceListFn get_device_list = nullptr;
    KdxParGetFn par_get = nullptr;
    KdxParSetFn par_set = nullptr;
    KdxStartScanFn start_scan = nullptr;
    KdxReadPageFn read_page = nullptr;
    KdxLoadImageFn load_image = nullptr;
    KdxSaveImageFn save_image = nullptr;
    KdxCreateImageFn create_image = nullptr;
    KdxReleaseImageFn release_image = nullptr;
    KdxFormatStringFn format_string = nullptr;
    KdxDrvSetDialogFn drv_set_dialog = nullptr;
    KdxAbortScanFn abort_scan = nullptr;
    KdxStopScanFn stop_scan = nullptr;
    KdxGetScannerNameFn get_scanner_name = nullptr;
  };

  // Binds every required function (all or none) and the optional ones.
  bool BindFunctions();
  KdxResult ConnectByStoredMethod();

  HMODULE m_hLibrary = nullptr;
  Functions m_fn;
  int m_bOpened = 0;
  int m_bOpening = 0;
};
