// CWinApp: the one application object. The program constructs it after the
// platform is ready (not as a static), then calls AfxWinMain, which runs
// InitInstance, the message loop and ExitInstance.
#pragma once

#include <afx/cmd_target.h>
#include <afx/cstring.h>
#include <afx/position.h>
#include <afx/wnd.h>

#include <vector>

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CPrintDialog;
struct PRINTDLGA;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(const char* app_name = nullptr);
  ~CWinApp() override;

  // The application name: the caption of AfxMessageBox and the last level of
  // the registry key of the profile functions.
  const char* m_pszAppName = nullptr;
  CWnd* m_pMainWnd = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  const char* m_pszRegistryKey = nullptr;

  virtual BOOL InitInstance() { return TRUE; }
  // The message loop: pre-translation, dispatch, and idle processing whenever
  // the queue runs empty. Ends on WM_QUIT with ExitInstance's result.
  virtual int Run();
  virtual int ExitInstance();
  // Idle work; TRUE asks for more calls before the loop waits again.
  virtual BOOL OnIdle(LONG count);
  // The pre-translation chain: the window of the message and its parents up to
  // the main window, then the main window.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Profile values under HKEY_CURRENT_USER\Software\<registry key>\<app name>.
  void SetRegistryKey(const char* company);
  void LoadStdProfileSettings(UINT max_recent_files = 4) { m_nMaxRecentFiles = max_recent_files; }
  UINT GetProfileInt(const char* section, const char* entry, int default_value);
  CString GetProfileString(const char* section, const char* entry, const char* default_value = nullptr);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);

  // Replaces the application name (the program sets its product title).
  void SetAppName(const char* name);

  UINT m_nMaxRecentFiles = 0;
  int m_nExitCode = 0;

  // Document templates: the application owns them and deletes them when it goes.
  void AddDocTemplate(CDocTemplate* doc_template);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& position) const;
  // Opens a document of the first template.
  virtual CDocument* OpenDocumentFile(LPCSTR path);
  void CloseAllDocuments(BOOL ending_session);

  // The command line given with AfxSetCommandLine, parameter by parameter.
  void ParseCommandLine(CCommandLineInfo& info);
  // Carries out the parsed command: FileNew opens a new document through the
  // first template (none when there is no template), FileOpen opens the
  // file, FileNothing does nothing. FALSE when it failed.
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  // Command handlers: ID_FILE_NEW (when the program maps it) and ID_APP_EXIT
  // (always), which closes the main window.
  void OnFileNew();
  void OnAppExit();

  // The printer the framework's print jobs use: the default printer until
  // the user chooses another in a print or setup dialog.
  // Runs the dialog on the application's printer selection; the selection
  // takes what the dialog gives back (a new one on OK). IDOK or IDCANCEL.
  INT_PTR DoPrintDialog(CPrintDialog* dialog);
  // The selection's DEVMODE and DEVNAMES (still the application's) in pd;
  // FALSE when there is no printer at all.
  BOOL GetPrinterDeviceDefaults(PRINTDLGA* pd);
  // Makes the default printer the selection when there is none yet, or always
  // with force_defaults.
  void UpdatePrinterSelection(BOOL force_defaults);
  // ID_FILE_PRINT_SETUP, when the program maps it: the setup dialog.
  void OnFilePrintSetup();

 protected:
  // While idle the main frame and its bars update their command states.
  void IdleUpdateCommandUI();

  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

 private:
  HKEY OpenSectionKey(const char* section, bool create);
  std::vector<CDocTemplate*> templates_;
  DECLARE_MESSAGE_MAP()
  CString app_name_;
  CString registry_key_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// A message box owned by the main window with the application name as caption.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT help_id = 0);
// The program's command line (argv[0] the program), kept for ParseCommandLine.
void AfxSetCommandLine(int argc, const char* const* argv);

// Runs the application object: InitInstance, then Run when it succeeded; the
// main window is destroyed when InitInstance fails. Returns the exit code.
int AfxWinMain(CWinApp* app, int show_command = SW_SHOWNORMAL);
