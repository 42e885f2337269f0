// The program's one way into the scanner driver: the abstract scanner object.
// Its only implementation, CDevlink, loads the driver library, binds its
// functions, connects to the scanner and forwards every call.
#pragma once

#include <kdx/driver_interface.h>

#include <windows.h>

#include <cstdint>

// What the scanner can do: four bytes, filled with 1, 1, 1, 0. The fourth
// (colour) enables the colour tab of the TIFF options.
struct ScannerCaps {
  BYTE flags[4];
};

class CScanner {
 public:
  virtual ~CScanner() = default;
  // Loads and binds the driver when needed and connects by the stored
  // connection method. 0 when connected (or already), else a driver code.
  virtual KdxResult Open() = 0;
  // Saves the driver's settings and disconnects when connected, then unloads
  // the driver and forgets everything bound.
  virtual void Close() = 0;
  virtual KdxResult Probe() = 0;
  virtual KdxResult Probe2(const char* text, std::int32_t method) = 0;
  virtual KdxResult GetDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) = 0;
  virtual KdxResult ParGet(std::int32_t number, void* buffer) = 0;
  virtual KdxResult ParSet(std::int32_t number, std::intptr_t value) = 0;
  virtual KdxResult StartScan() = 0;
  virtual KdxResult ReadPage(PageRecord* record) = 0;
  virtual KdxResult LoadImage(const char* path, PageRecord* record) = 0;
  virtual KdxResult SaveImage(const char* path, const PageRecord* record) = 0;
  virtual KdxResult CreateImage(PageRecord* record) = 0;
  virtual KdxResult ReleaseImage(PageRecord* record) = 0;
  virtual KdxResult FormatString(KdxResult code, char* buffer, std::int32_t* size) = 0;
  virtual KdxResult DrvSetDialog(std::int32_t reserved, HWND owner) = 0;
  virtual KdxResult StopScan() = 0;
  virtual KdxResult AbortScan() = 0;
  virtual KdxResult GetScannerName(char* buffer, std::int32_t* size) = 0;
  // Nonzero while an Open runs.
  virtual int IsOpening() = 0;
  virtual BOOL GetCapability(ScannerCaps* caps) = 0;
  // Nonzero while connected: an Open succeeded and no Close came since.
  virtual int IsOpen() = 0;
};

// A new scanner object (a CDevlink), or null when memory is exhausted.
CScanner* CreateScanner();

// The running application's scanner object; null before start-up made it.
CScanner* GetAppScanner();
