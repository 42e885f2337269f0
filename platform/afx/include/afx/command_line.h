// CCommandLineInfo: what the program's command line asks for. The first
// plain parameter is a file to open; "/p" prints it, "/pt" prints it to a
// printer, "/dde" and "/Automation" and "/Embedding" are flags.
#pragma once

#include <afx/cstring.h>
#include <afx/object.h>

class CCommandLineInfo : public CObject {
 public:
  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // Called for each parameter; flag tells whether it started with '-' or '/'
  // (given without that character); last marks the final one.
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  } m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 private:
  int print_to_params_ = 0;
};
