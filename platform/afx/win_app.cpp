/*
 * Runs the application's life and keeps its settings. AfxWinMain calls InitInstance, then Run
 * pumps messages until WM_QUIT, and ExitInstance supplies the process result. The constructor
 * publishes the object in the_app, through which the free functions and the pre-translation
 * handler reach it. Profile values live under a per-user registry path built from the registry key
 * and the application name, so both must be set before values are read or written.
 */
#include <afx/win_app.h>

#include <afx/doc_template.h>

#include <cstdio>
#include <cstdlib>

namespace {

CWinApp* the_app = nullptr;

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char* app_name) {
  // The application constructed last becomes the current one.
  the_app = this;
  if (app_name) SetAppName(app_name);
  // Every loop of the window layer (modal loops, message boxes) runs the
  // application's pre-translation chain, as the framework's own loop does.
  winplat::SetPreTranslateHandler([](MSG* msg) { return the_app && the_app->PreTranslateMessage(msg); });
}

CWinApp::~CWinApp() {
  // The application owns its document templates and the two printer memory handles.
  for (CDocTemplate* t : templates_) delete t;
  if (m_hDevMode) ::GlobalFree(m_hDevMode);
  if (m_hDevNames) ::GlobalFree(m_hDevNames);
  // An application that a later one has replaced must leave the later one's handler and pointer in
  // place.
  if (the_app == this) {
    winplat::SetPreTranslateHandler(nullptr);
    the_app = nullptr;
  }
}

void CWinApp::SetAppName(const char* name) {
  app_name_ = name;
  m_pszAppName = app_name_;
}

// Offers the message to the target window's permanent CWnd and then to those of its ancestors; the
// first TRUE consumes it, and Run then neither translates nor dispatches it. Windows without a
// permanent CWnd are passed over.
BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // Only windows of the pumping thread take part: a dialog that a worker
  // runs, owned by the main window, must not run the main window's
  // pre-translation on the worker.
  const DWORD thread = ::GetCurrentThreadId();
  auto ours = [thread](HWND hwnd) { return ::GetWindowThreadProcessId(hwnd, nullptr) == thread; };
  if (main && !ours(main)) main = nullptr;
  for (HWND hwnd = msg->hwnd; hwnd && ours(hwnd); hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd)) {
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    }
    if (hwnd == main) return FALSE;  // the main window had its turn
  }
  // A message of a window outside the main window's tree (or of the thread):
  // the main window still gets its turn, as the framework gives it.
  if (main && msg->hwnd != main && m_pMainWnd->PreTranslateMessage(msg)) return TRUE;
  return FALSE;
}

BOOL CWinApp::OnIdle(LONG count) {
  // Run restarts the count after each message, so command states are refreshed once per idle
  // period, at count 0.
  if (count <= 0) IdleUpdateCommandUI();
  return FALSE;
}

int CWinApp::Run() {
  LONG idle_count = 0;
  for (;;) {
    MSG msg;
    // PM_NOREMOVE leaves the message for GetMessageA below. While the queue is empty OnIdle gets
    // 0, 1, 2 and so on; once it returns FALSE the loop stops idling and blocks in GetMessageA
    // instead of spinning.
    while (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle_count++)) break;
    }
    // GetMessageA gives 0 for WM_QUIT, whose wParam is the code passed to PostQuitMessage.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      m_nExitCode = static_cast<int>(msg.wParam);
      return ExitInstance();
    }
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    idle_count = 0;
  }
}

int CWinApp::ExitInstance() {
  return m_nExitCode;
}

void CWinApp::SetRegistryKey(const char* company) {
  registry_key_ = company;
  m_pszRegistryKey = registry_key_;
}

// With company "Co", application "App" and section "Settings" the path is
// Software\Co\App\Settings. Only writers pass create, so reading a missing section adds no keys.
// The caller closes the returned key; null means no registry key was set, no section was given or
// the registry call failed.
HKEY CWinApp::OpenSectionKey(const char* section, bool create) {
  if (registry_key_.IsEmpty() || !section) return nullptr;
  CString path;
  path.Format("Software\\%s\\%s\\%s", registry_key_.GetString(), app_name_.GetString(), section);
  HKEY key = nullptr;
  LSTATUS status = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_WRITE | KEY_READ, nullptr, &key, nullptr)
                          : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int default_value) {
  HKEY key = OpenSectionKey(section, false);
  if (!key) return static_cast<UINT>(default_value);
  DWORD value = 0, type = 0, size = sizeof value;
  const LSTATUS status =
      RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // A value of another type or one too long for a DWORD also yields the default. A stored -1 comes
  // back as 4294967295 and regains its sign when cast to int.
  return status == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(default_value);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* default_value) {
  CString fallback(default_value);
  HKEY key = OpenSectionKey(section, false);
  if (!key) return fallback;
  DWORD type = 0, size = 0;
  CString value;
  // The first query has no buffer and fetches only the type and the size in bytes; the second
  // reads the text into a buffer of that size.
  LSTATUS status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS && type == REG_SZ) {
    status = RegQueryValueExA(key, entry, nullptr, &type,
                              reinterpret_cast<LPBYTE>(value.GetBuffer(static_cast<int>(size))), &size);
    value.ReleaseBuffer();
  }
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_SZ ? value : fallback;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  HKEY key = OpenSectionKey(section, true);
  if (!key) return FALSE;
  const DWORD data = static_cast<DWORD>(value);
  const LSTATUS status =
      RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  HKEY key = OpenSectionKey(section, true);
  if (!key) return FALSE;
  const CString text(value);
  const LSTATUS status =
      RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                     static_cast<DWORD>(text.GetLength() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

CWinApp* AfxGetApp() {
  return the_app;
}

CWnd* AfxGetMainWnd() {
  return the_app ? the_app->m_pMainWnd : nullptr;
}

// The main window owns the box and is disabled while it is up; before there is a main window the
// box has no owner. The third argument is ignored.
int AfxMessageBox(const char* text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBoxA(main ? main->m_hWnd : nullptr, text, the_app ? the_app->m_pszAppName : nullptr, type);
}

int AfxWinMain(CWinApp* app, int show_command) {
  if (!app) return -1;
  app->m_nCmdShow = show_command;
  // A failed start never enters Run, but a main window it already made is destroyed before
  // ExitInstance gives the result.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
