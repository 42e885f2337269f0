// Start-up of the program, in its fixed order.
#include "app/application/test_app.h"

#include "app/document/test_doc.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/frames/page_windows.h"
#include "app/log/program_log.h"
#include "app/res/command_ids.h"
#include "app/res/program_resources.h"
#include "app/view/test_view.h"

#include <cstdio>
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
  RegisterProgramResources();
  UseProductProfile();

  auto* page_template = new CMultiDocTemplate(IDR_TESTTYPE, RUNTIME_CLASS(CTestDoc),
                                              RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CTestView));
  AddDocTemplate(page_template);

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    // A frame whose window was made and failed has deleted itself already.
    if (CMainFrame::IsAlive(frame)) delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;

  // No document is opened or printed from the command line.
  CCommandLineInfo command_line;
  ParseCommandLine(command_line);
  command_line.m_nShellCommand = CCommandLineInfo::FileNothing;
  if (!ProcessShellCommand(command_line)) return FALSE;

  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();

  // The count read from "View_Number" at construction; the frames read it too.
  for (int i = 0; i < m_Windows.m_nViewCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Window%d", i + 1);
    auto* document = static_cast<CTestDoc*>(page_template->OpenDocumentFile(name));
    m_Windows.m_pPageDocs[i] = document;
    if (document) document->UpdateAllViews(nullptr);
  }
  frame->ReAllocChild();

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

  m_Review.m_pMicrConf = nullptr;
  // Without the table the program runs without shortcuts.
  m_hAccelTable = ::LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
  return TRUE;
}
