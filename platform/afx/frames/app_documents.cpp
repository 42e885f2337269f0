// The application's document templates, command line and framework commands.
#include <afx/command_line.h>
#include <afx/doc_template.h>
#include <afx/document.h>
#include <afx/frame_wnd.h>
#include <afx/win_app.h>

#include <strings.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Kept as a local static so that it is built on first use, whatever the order in which other
// static objects start.
std::vector<std::string>& CommandLine() {
  static std::vector<std::string> args;
  return args;
}

// A null position means the end of the list, so positions are indexes plus one: index 0 becomes 1.
POSITION ToPosition(std::size_t index) {
  return reinterpret_cast<POSITION>(index + 1);
}
// A null position wraps round to the largest index, so callers have to test the position for null
// before they use the result.
std::size_t FromPosition(POSITION position) {
  return reinterpret_cast<std::uintptr_t>(position) - 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void AfxSetCommandLine(int argc, const char* const* argv) {
  // A new call replaces the old arguments. A null entry becomes an empty string, which keeps the
  // indexes of the others.
  CommandLine().clear();
  for (int i = 0; i < argc && argv; ++i) CommandLine().emplace_back(argv[i] ? argv[i] : "");
}

// The order of adding matters: opening and creating documents goes to the first template. Null is
// ignored.
void CWinApp::AddDocTemplate(CDocTemplate* doc_template) {
  if (doc_template) templates_.push_back(doc_template);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return templates_.empty() ? nullptr : ToPosition(0);
}

// Returns the template at the position and moves the position on. With two templates the first
// call turns position 1 into 2, and the second turns 2 into null, which ends the caller's loop.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const {
  const std::size_t index = FromPosition(position);
  if (!position || index >= templates_.size()) {
    position = nullptr;
    return nullptr;
  }
  position = index + 1 < templates_.size() ? ToPosition(index + 1) : nullptr;
  return templates_[index];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
  return templates_.empty() ? nullptr : templates_.front()->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments(BOOL ending_session) {
  for (CDocTemplate* t : templates_) t->CloseAllDocuments(ending_session);
}

void CWinApp::OnFileNew() {
  if (!templates_.empty()) templates_.front()->OpenDocumentFile(nullptr);
}

// Sends a close message instead of destroying the window, so that OnClose can close the documents
// first.
void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  const auto& args = CommandLine();
  // Starts at 1 because the first argument is the program itself. For "/p a.txt" this calls
  // ParseParam with "p" as a flag, then with "a.txt" as the last, plain argument.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool flag = !arg.empty() && (arg[0] == '-' || arg[0] == '/');
    info.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag ? TRUE : FALSE, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Without a template there is nothing to make, and that is no failure.
      if (!templates_.empty() && !templates_.front()->OpenDocumentFile(nullptr)) return FALSE;
      return TRUE;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    default:
      // Printing, DDE and registration from the command line are not offered.
      return FALSE;
  }
}

void CWinApp::IdleUpdateCommandUI() {
  // Nothing is updated while the main window is missing or hidden.
  if (!m_pMainWnd || !m_pMainWnd->m_hWnd || !::IsWindowVisible(m_pMainWnd->m_hWnd)) return;
  m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  AfxSendMessageToDescendants(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  const std::string p = param ? param : "";
  if (flag) {
    auto is = [&](const char* name) { return strcasecmp(p.c_str(), name) == 0; };
    if (is("p")) {
      m_nShellCommand = FilePrint;
    } else if (is("pt")) {
      m_nShellCommand = FilePrintTo;
      // The printer, driver and port names that follow the file name are counted from here.
      print_to_params_ = 0;
    } else if (is("dde")) {
      m_nShellCommand = FileDDE;
    } else if (is("Embedding")) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (is("Automation")) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
    return;
  }
  // The first plain argument is the file. It turns the default command into opening, but a command
  // already chosen by a flag stays: "/p a.txt" still prints. After "pt", up to three more
  // arguments fill printer, driver and port in that order; further ones are dropped.
  if (m_strFileName.IsEmpty()) {
    m_strFileName = p.c_str();
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  } else if (m_nShellCommand == FilePrintTo) {
    CString* slots[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
    if (print_to_params_ < 3) *slots[print_to_params_++] = p.c_str();
  }
}
