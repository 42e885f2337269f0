// A private printing system for tests: CUPS's IPP printer simulator
// (ippeveprinter, keeping the documents it receives in a folder) and a CUPS
// scheduler of the test's own (its configuration, spool and socket in a
// temporary folder) with one queue on the simulator. CUPS_SERVER points at
// the scheduler while the fixture runs.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace cups_testing {

class CupsFixture {
 public:
  CupsFixture() = default;
  ~CupsFixture();
  CupsFixture(const CupsFixture&) = delete;
  CupsFixture& operator=(const CupsFixture&) = delete;

  // Starts everything; false with the reason when a program is missing or
  // does not come up in time.
  bool Start(std::string* why);
  void StopSimulator();
  void StopScheduler();
  // Freezes or thaws the scheduler (it keeps its socket but answers nothing).
  void FreezeScheduler(bool frozen);

  const std::string& queue() const { return queue_; }
  const std::string& server() const { return socket_; }
  // Runs a CUPS command-line tool (lpadmin, cupsreject, ...) against the
  // scheduler; true when it exits with 0 in time.
  bool RunTool(const std::vector<std::string>& args);
  // The documents the simulator has received, oldest first.
  std::vector<std::string> ReceivedDocuments() const;
  // Waits until the scheduler has passed on every job and a new document
  // (one more than `before`) is complete; its path, or empty on timeout.
  std::string WaitForDocument(std::size_t before, int timeout_ms = 60000);

 private:
  bool StartDbus(std::string* why);
  bool StartSimulator(std::string* why);
  bool StartScheduler(std::string* why);
  bool AddQueue(std::string* why);

  std::string folder_;
  std::string socket_;
  std::string queue_ = "scandesk-sim";
  int port_ = 0;
  pid_t dbus_ = 0;
  pid_t simulator_ = 0;
  pid_t scheduler_ = 0;
  std::string saved_server_;
  bool had_server_ = false;
};

// Runs a program (no shell) with extra environment entries; its exit status,
// or -1 when it could not run or did not end within the timeout (then killed).
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeout_ms,
               const std::string& stdout_file = "");
// Finds a program on PATH, /usr/sbin or /sbin; empty when not installed.
std::string FindProgram(const std::string& name);

}  // namespace cups_testing
