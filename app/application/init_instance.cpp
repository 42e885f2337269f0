// Start-up of the program, in its fixed order.
#include "app/application/test_app.h"

#include "app/frames/main_frame.h"
#include "app/log/program_log.h"
#include "app/res/command_ids.h"

#include <cstring>

namespace {

constexpr char kDriverLogName[] = "Scandesk.log";

// The driver log in the temporary folder; 0 when it does not fit.
int DriverLogPath(char* path, DWORD size) {
  const DWORD length = GetTempPathA(size, path);
  if (length == 0 || length + sizeof kDriverLogName > size) return 0;
  std::memcpy(path + length, kDriverLogName, sizeof kDriverLogName);
  return 1;
}

}  // namespace

BOOL CTestApp::InitInstance() {
  UseProductProfile();

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;

  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();

  m_pScanner = CreateScanner();
  if (!m_pScanner) return FALSE;

  if (OpenScanner()) {
    const int write_log = static_cast<int>(GetProfileInt("", "WriteLog", 0));
    if (write_log) {
      m_pScanner->ParSet(KDX_PAR_LOG_ENABLE, 1);
      char path[MAX_PATH];
      const int have_path = DriverLogPath(path, sizeof path);
      SetLogEnabled(static_cast<int>(GetProfileInt("", "WriteLog", 0)));
      if (have_path) m_pScanner->ParSet(KDX_PAR_LOG_FILE, reinterpret_cast<std::intptr_t>(path));
    } else {
      m_pScanner->ParSet(KDX_PAR_LOG_ENABLE, 0);
    }
  }
  if (IsLogEnabled()) LogPrintf("%s", "------------Kedrova start------------");

  m_pMicrConf = nullptr;
  return TRUE;
}
