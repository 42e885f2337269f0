// The MICR log: a CSV text file, named by the setting "MICRLOGFILE", with one
// line per saved page: when it was saved, the page's entry in the page list
// (its key) and its MICR code line:
//   "<short date> <time>","<key>"[,"<code line>"] CR LF
// Every field is written in double quotes; a double quote inside a field is
// doubled and a carriage return or line feed inside it becomes a blank, so any
// key and code line read back exactly. Lines are found by their key, compared
// ignoring letter case; reading is quote-aware and also reads the lines of
// older logs, whose fields were written as they stood. The same key may stand
// on several lines: the lookup takes the first, update and rename change all.
//
// The log is the one record that ties a saved cheque image to its code line,
// so a rewrite never puts it at risk: the new log is written to a temporary
// file in the log's own folder and replaces the old one with one rename, and
// any failure leaves the old log byte for byte as it was.
//
// Results are 1 for success and 0 for failure; callers show the failure.
#pragma once

#include <afx/cmd_target.h>
#include <afx/object.h>
#include <windows.h>

#include <string>

class CMicrlog : public CCmdTarget {
  DECLARE_DYNCREATE(CMicrlog)

 public:
  CMicrlog();
  ~CMicrlog() override;
  CMicrlog(const CMicrlog&) = delete;
  CMicrlog& operator=(const CMicrlog&) = delete;

  // Opens (creating it empty when missing) and holds the log without sharing
  // until Close or destruction; waits a while for another holder to let go.
  int Open(const char* path);
  void Close();

  // Appends one line stamped with the current date and time; no code line
  // (null) leaves out the third field. Writes through the held handle, or
  // opens and closes the log itself as Open does.
  int AppendEntry(const char* path, const char* key, const char* code_line);

  // The code line of the first line with this key into buffer (cut to fit
  // size - 1 bytes). 0, with the buffer untouched, when no line has the key
  // or the log cannot be read.
  static int LookupEntry(const char* path, const char* key, char* buffer, int size);

  // Gives every line with this key the key as given here and the new code
  // line; appends a line when none has the key (creating the log). 0, with
  // nothing written, when an existing log cannot be read.
  int UpdateEntry(const char* path, const char* key, const char* code_line);

  // Gives every line with the old key the new key, keeping its time stamp and
  // code line. 0, with nothing written, when no line has the old key.
  int RenameEntry(const char* path, const char* old_key, const char* new_key);

  HANDLE m_hFile = INVALID_HANDLE_VALUE;  // the held log, or INVALID_HANDLE_VALUE

  DECLARE_MESSAGE_MAP()
};

namespace micrlog_testing {
// Puts the rewritten copy in place of the log (default: one rename that
// replaces it). Tests swap it to make the replacement fail. Returns the
// previous one.
using ReplaceLogFn = BOOL (*)(const char* rewritten_copy, const char* log_path);
ReplaceLogFn SetReplaceLog(ReplaceLogFn replace);
}  // namespace micrlog_testing
