/*
 * Loads the driver library, binds its exported functions into a table and connects by the method
 * stored in the application's settings. Open runs these steps in that order, and a failed
 * connection leaves the library loaded and bound for the next try. The forwarding calls each test
 * their own entry in the table, so clearing the table is enough to cut the driver off. Close saves
 * settings and terminates while the functions are still bound, then clears the table and unloads
 * the library.
 */
#include "app/scanner/devlink.h"

#include "app/scanner/driver_library.h"
#include "app/settings/driver_settings.h"

#include <afx/win_app.h>

#include <cstdio>
#include <new>

namespace {

// What a forwarding call returns when its function is not bound; the same code Open gives when no
// usable driver is found.
constexpr KdxResult kUnbound = kdx::kErrDriverNotFound;

template <class Fn>
bool Bind(HMODULE library, const char* name, Fn& fn) {
  // The pointer is written even when the name is missing, so a function that was not found ends up
  // null.
  fn = reinterpret_cast<Fn>(GetProcAddress(library, name));
  return fn != nullptr;
}

// The stored connection: section "Connection" of the application's key.
struct Connection {
  // These defaults repeat the ones passed to the profile calls below, so a missing application
  // object acts like an empty store: automatic probing.
  int method = 1;
  CString serial;
  DWORD address = 0;
};

// Called on each connection attempt, so a changed setting takes effect at the next Open without
// reloading the driver.
Connection ReadConnection() {
  Connection c;
  CWinApp* app = AfxGetApp();
  if (!app) return c;
  c.method = static_cast<int>(app->GetProfileInt("Connection", "Method", 1));
  c.serial = app->GetProfileString("Connection", "Serial", "");
  c.address = app->GetProfileInt("Connection", "FixedIPAddress", 0);
  app->GetProfileInt("Connection", "Type", 1);  // kept in the store, without effect
  return c;
}

}  // namespace

CScanner* CreateScanner() {
  // With nothrow, exhausted memory gives null instead of an exception, as the declaration
  // promises.
  return new (std::nothrow) CDevlink;
}

CDevlink::~CDevlink() {
  // After an explicit Close this does nothing more, because both the open flag and the library
  // handle are already cleared.
  Close();
}

bool CDevlink::BindFunctions() {
  // Filled locally and copied to m_fn only when complete, so a half-bound table is never visible
  // to the forwarding calls.
  Functions fn;
  const bool bound =
      Bind(m_hLibrary, "KdxProbe", fn.probe) && Bind(m_hLibrary, "KdxTerminate", fn.terminate) &&
      Bind(m_hLibrary, "KdxParGet", fn.par_get) && Bind(m_hLibrary, "KdxParSet", fn.par_set) &&
      Bind(m_hLibrary, "KdxStartScan", fn.start_scan) && Bind(m_hLibrary, "KdxReadPage", fn.read_page) &&
      Bind(m_hLibrary, "KdxLoadImage", fn.load_image) &&
      Bind(m_hLibrary, "KdxCreateImage", fn.create_image) &&
      Bind(m_hLibrary, "KdxReleaseImage", fn.release_image) &&
      Bind(m_hLibrary, "KdxFormatString", fn.format_string) &&
      Bind(m_hLibrary, "KdxStopScan", fn.stop_scan) && Bind(m_hLibrary, "KdxAbortScan", fn.abort_scan) &&
      Bind(m_hLibrary, "KdxSaveImage", fn.save_image) &&
      Bind(m_hLibrary, "KdxDrvSetDialog", fn.drv_set_dialog) &&
      Bind(m_hLibrary, "KdxGetScannerName", fn.get_scanner_name);
  if (!bound) {
    // A driver without all of them is unusable: nothing of it stays callable.
    m_fn = Functions{};
    return false;
  }
  // The results are ignored on purpose: a missing optional function stays null, and its forwarding
  // call answers kErrNotSupported.
  Bind(m_hLibrary, "KdxProbe2", fn.probe2);
  Bind(m_hLibrary, "KdxGetDeviceList", fn.get_device_list);
  m_fn = fn;
  return true;
}

KdxResult CDevlink::ConnectByStoredMethod() {
  const Connection c = ReadConnection();
  // A method outside 1, 2 and 4 is refused without calling the driver.
  switch (c.method) {
    case 1:
      return Probe();
    case 4:
      return Probe2(c.serial, KDX_PROBE_SERIAL);
    case 2: {
      // The longest text is four three-digit numbers with three dots, 15 characters, plus the
      // terminator. The highest byte comes first: 0xC0A80105 gives 192, 168, 1 and 5.
      char text[16];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", (c.address >> 24) & 0xFFu, (c.address >> 16) & 0xFFu,
                    (c.address >> 8) & 0xFFu, c.address & 0xFFu);
      return Probe2(text, KDX_PROBE_ADDRESS);
    }
    default:
      return kdx::kErrNoScanner;
  }
}

KdxResult CDevlink::Open() {
  if (m_bOpened) return kdx::kOk;
  // An Open that arrives while another is still connecting is turned away instead of probing
  // twice.
  if (m_bOpening) return kdx::kErrOpenInProgress;
  m_bOpening = 1;
  // The handle may still be there from an Open whose connection failed. It is then reused, but the
  // functions are bound again.
  if (!m_hLibrary) m_hLibrary = LoadDriverLibrary();
  if (!m_hLibrary || !BindFunctions()) {
    m_bOpening = 0;
    return kdx::kErrDriverNotFound;
  }
  const KdxResult result = ConnectByStoredMethod();
  if (result == kdx::kOk) m_bOpened = 1;
  m_bOpening = 0;
  return result;
}

void CDevlink::Close() {
  if (m_bOpened) {
    // Saving needs a connected driver with its functions bound, so it comes before terminate and
    // before the table is cleared. After a failed connection both steps are skipped and the
    // library is only unloaded.
    SaveDriverSettings(*this);
    if (m_fn.terminate) m_fn.terminate();
  }
  if (m_hLibrary) {
    // Forget every entry point with the library, so nothing can call into it.
    m_fn = Functions{};
    FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
  }
  m_bOpened = 0;
}

KdxResult CDevlink::Probe() {
  return m_fn.probe ? m_fn.probe() : kUnbound;
}

KdxResult CDevlink::Probe2(const char* text, std::int32_t method) {
  // The required probe function stands for the whole binding. Null means no driver is bound; bound
  // without probe2 means this driver lacks the optional function, which is a different code.
  if (!m_fn.probe) return kUnbound;
  return m_fn.probe2 ? m_fn.probe2(text, method) : kdx::kErrNotSupported;
}

KdxResult CDevlink::GetDeviceList(std::int32_t kinds, std::int32_t* count, DeviceListEntry** list) {
  if (!m_fn.probe) return kUnbound;
  return m_fn.get_device_list ? m_fn.get_device_list(kinds, count, list) : kdx::kErrNotSupported;
}

KdxResult CDevlink::ParGet(std::int32_t number, void* buffer) {
  return m_fn.par_get ? m_fn.par_get(number, buffer) : kUnbound;
}

KdxResult CDevlink::ParSet(std::int32_t number, std::intptr_t value) {
  return m_fn.par_set ? m_fn.par_set(number, value) : kUnbound;
}

KdxResult CDevlink::StartScan() {
  return m_fn.start_scan ? m_fn.start_scan(0, 0, 0) : kUnbound;
}

KdxResult CDevlink::ReadPage(PageRecord* record) {
  return m_fn.read_page ? m_fn.read_page(record) : kUnbound;
}

KdxResult CDevlink::LoadImage(const char* path, PageRecord* record) {
  return m_fn.load_image ? m_fn.load_image(path, record) : kUnbound;
}

KdxResult CDevlink::SaveImage(const char* path, const PageRecord* record) {
  return m_fn.save_image ? m_fn.save_image(path, record) : kUnbound;
}

KdxResult CDevlink::CreateImage(PageRecord* record) {
  return m_fn.create_image ? m_fn.create_image(record) : kUnbound;
}

KdxResult CDevlink::ReleaseImage(PageRecord* record) {
  return m_fn.release_image ? m_fn.release_image(record) : kUnbound;
}

KdxResult CDevlink::FormatString(KdxResult code, char* buffer, std::int32_t* size) {
  return m_fn.format_string ? m_fn.format_string(code, buffer, size) : kUnbound;
}

KdxResult CDevlink::DrvSetDialog(std::int32_t reserved, HWND owner) {
  return m_fn.drv_set_dialog ? m_fn.drv_set_dialog(reserved, owner) : kUnbound;
}

KdxResult CDevlink::StopScan() {
  return m_fn.stop_scan ? m_fn.stop_scan() : kUnbound;
}

KdxResult CDevlink::AbortScan() {
  return m_fn.abort_scan ? m_fn.abort_scan() : kUnbound;
}

KdxResult CDevlink::GetScannerName(char* buffer, std::int32_t* size) {
  return m_fn.get_scanner_name ? m_fn.get_scanner_name(buffer, size) : kUnbound;
}

// Fixed answers that do not depend on the driver, so this works before Open and after Close. A
// null caps is accepted and still returns TRUE.
BOOL CDevlink::GetCapability(ScannerCaps* caps) {
  if (caps) {
    caps->flags[0] = 1;
    caps->flags[1] = 1;
    caps->flags[2] = 1;
    caps->flags[3] = 0;
  }
  return TRUE;
}
