/*
 * Runs a private print system from child processes and one temporary folder. Start brings the
 * parts up in the order they depend on each other: the bus, the simulator that needs it, the
 * scheduler, and then the queue that joins the last two. Each daemon is spawned directly, polled
 * until its socket takes a connection, and remembered by its pid so that it can be stopped.
 * Printed documents are found by listing the folder where the simulator stores its jobs.
 */
#include "cups_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace cups_testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts args[0] by its path, without searching PATH, and returns the pid, or 0 on failure.
// Standard error goes to the log, and so does standard output unless `out` names another file; an
// empty log means /dev/null.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            const std::string& log, const std::string& out = "") {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // An inherited entry is dropped when the caller sets the same key, since two entries of one
    // name would leave it open which one the child sees. The "=" in the comparison keeps PATH from
    // matching an entry such as PATHEXT=x.
    const bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                      [&key](const std::string& x) { return x.rfind(key + "=", 0) == 0; });
    if (!replaced) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> argv, envp;
  // These pointers refer into args and env_strings, so neither may change before posix_spawn has
  // returned.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string out_file = out.empty() ? (log.empty() ? std::string("/dev/null") : log) : out;
  // Both outputs may name the same log through separate opens. O_APPEND puts each write at the
  // end, so one does not overwrite the other.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, log.empty() ? "/dev/null" : log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Waits for a child; its exit status, or -1 after killing it at the timeout.
int Reap(pid_t pid, int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    // WNOHANG makes the call return at once, so the loop can watch the deadline. A child that a
    // signal ended gives -1 too, the same as a timeout.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (Clock::now() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The child is continued before SIGTERM because one frozen by SIGSTOP would not act on that signal
// until it runs again. It then has 10 seconds to end.
void Stop(pid_t* pid) {
  // A pid of 0 must not reach kill, which would signal the test's whole process group.
  if (*pid <= 0) return;
  ::kill(*pid, SIGCONT);
  ::kill(*pid, SIGTERM);
  if (Reap(*pid, 10000) == -1) {
    ::kill(*pid, SIGKILL);
  }
  *pid = 0;
}

// Asks every 50 ms and once more after the deadline, so a condition that came true during the last
// sleep still counts. A call to ready() is not interrupted, so a slow one can overrun the timeout.
template <typename Ready>
bool WaitFor(Ready ready, int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

bool CanConnectTcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

bool CanConnectUnix(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The copy stops one byte short of the zeroed array, so the path ends in a zero.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// A port no one listens on now (the simulator takes it a moment later).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // The port in the address is still 0, which asks the kernel to pick a free one; getsockname then
  // tells which. If either call fails the result is 0.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Administration tools often live in the sbin folders, which a user's PATH may leave out. Added
  // at the end, they do not take precedence over PATH.
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= path.size()) {
    // With no colon left, find gives npos and min turns it into the end of the string. `at` then
    // becomes size + 1, which ends the loop.
    const std::size_t colon = std::min(path.find(':', at), path.size());
    const std::string candidate = path.substr(at, colon - at) + "/" + name;
    // An empty entry, as in "a::b", is skipped; otherwise the candidate would be "/name" in the
    // root folder.
    if (colon > at && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return "";
}

int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeout_ms,
               const std::string& stdout_file) {
  if (args.empty()) return -1;
  std::vector<std::string> resolved = args;
  // A name with a slash is taken as a path; any other is looked up here, because Spawn does not
  // search.
  if (resolved[0].find('/') == std::string::npos) resolved[0] = FindProgram(resolved[0]);
  if (resolved[0].empty()) return -1;
  const pid_t pid = Spawn(resolved, env, "", stdout_file);
  return pid > 0 ? Reap(pid, timeout_ms) : -1;
}

// Stops the processes in the reverse of their start order, so none loses a service it relies on
// while it still runs. After a Start that failed halfway, the pids still at 0 are skipped.
CupsFixture::~CupsFixture() {
  StopScheduler();
  StopSimulator();
  Stop(&dbus_);
  if (had_server_) {
    ::setenv("CUPS_SERVER", saved_server_.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  // SCANDESK_KEEP_CUPS=1 keeps the logs and documents to look at.
  const char* keep = std::getenv("SCANDESK_KEEP_CUPS");
  if (!folder_.empty() && !(keep && *keep == '1')) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

bool CupsFixture::Start(std::string* why) {
  // Checking for the programs first names the missing one at once, where a failed spawn would give
  // a vaguer reason.
  for (const char* program : {"cupsd", "ippeveprinter", "lpadmin", "dbus-daemon"}) {
    if (FindProgram(program).empty()) {
      *why = std::string(program) + " is not installed (scripts/install-deps.sh installs it)";
      return false;
    }
  }
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char folder[] = "/tmp/scandesk-cups.XXXXXX";
  if (!::mkdtemp(folder)) {
    *why = "no temporary folder";
    return false;
  }
  folder_ = folder;
  // The scheduler runs its backends as its own user (lp when it runs as
  // root): they must reach the spooled documents.
  ::chmod(folder, 0755);
  for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp", "jobs"})
    fs::create_directories(folder_ + "/" + sub);
  socket_ = folder_ + "/cups.sock";
  if (const char* old = std::getenv("CUPS_SERVER")) {
    had_server_ = true;
    saved_server_ = old;
  }
  // The first step that fails ends the chain, so `why` holds that step's reason.
  return StartDbus(why) && StartSimulator(why) && StartScheduler(why) && AddQueue(why);
}

// The simulator announces itself through DNS-SD (Avahi over D-Bus) and will
// not start without a bus: a private one is enough.
bool CupsFixture::StartDbus(std::string* why) {
  const std::string bus = folder_ + "/dbus.sock";
  // With --nofork the daemon stays our direct child, and dbus_ is the pid to stop.
  dbus_ = Spawn(
      {FindProgram("dbus-daemon"), "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus}, {},
      folder_ + "/log/dbus.log");
  if (dbus_ <= 0 || !WaitFor([&bus] { return CanConnectUnix(bus); }, 10000)) {
    *why = "dbus-daemon did not start";
    return false;
  }
  return true;
}

bool CupsFixture::StartSimulator(std::string* why) {
  // FreePort has let go of the port before the simulator binds it, so another process can take it
  // in between. Each attempt therefore picks a new port.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = FreePort();
    simulator_ = Spawn(
        {FindProgram("ippeveprinter"), "-d", folder_ + "/jobs", "-k", "-n", "localhost", "-p",
         std::to_string(port_), "-r", "off", "-f", "application/pdf", "-s", "60,60", "Scandesk Simulator"},
        {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + folder_ + "/dbus.sock"}, folder_ + "/log/sim.log");
    const int port = port_;
    const pid_t pid = simulator_;
    // The wait also ends when the simulator exits, so a lost port does not cost the full 10
    // seconds. The connection tried afterwards tells the two endings apart.
    if (simulator_ > 0 &&
        WaitFor([port, pid] { return CanConnectTcp(port) || ::waitpid(pid, nullptr, WNOHANG) == pid; },
                10000) &&
        CanConnectTcp(port_)) {
      return true;
    }
    Stop(&simulator_);
  }
  *why = "ippeveprinter did not start (see " + folder_ + "/log/sim.log)";
  return false;
}

bool CupsFixture::StartScheduler(std::string* why) {
  const std::string etc = folder_ + "/etc";
  // Every path here lies under folder_, which keeps this scheduler's files apart from those of a
  // system-wide one.
  std::string files = "ServerRoot " + etc + "\nRequestRoot " + folder_ + "/spool\nTempDir " + folder_ +
                      "/tmp\nCacheDir " + folder_ + "/cache\nStateDir " + folder_ + "/state\nAccessLog " +
                      folder_ + "/log/access_log\nErrorLog " + folder_ + "/log/error_log\nPageLog " +
                      folder_ + "/log/page_log\n";
  // The Unix socket is the one address listened on, so no TCP port can clash with another
  // scheduler's.
  const std::string conf = "Listen " + socket_ +
                           "\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  if (!WriteFile(etc + "/cups-files.conf", files) || !WriteFile(etc + "/cupsd.conf", conf)) {
    *why = "cannot write the scheduler's configuration";
    return false;
  }
  // With -f cupsd stays in the foreground; if it went to the background, scheduler_ would hold the
  // pid of a process that had already exited.
  scheduler_ = Spawn({FindProgram("cupsd"), "-f", "-c", etc + "/cupsd.conf", "-s", etc + "/cups-files.conf"},
                     {}, folder_ + "/log/cupsd.log");
  if (scheduler_ <= 0 || !WaitFor([this] { return CanConnectUnix(socket_); }, 15000)) {
    *why = "cupsd did not start (see " + folder_ + "/log/)";
    return false;
  }
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  return true;
}

// Needs the scheduler and the simulator both running: lpadmin talks to the first, and the queue's
// description comes from the second.
bool CupsFixture::AddQueue(std::string* why) {
  // "everywhere": the scheduler asks the printer for its papers, margins and
  // resolutions and writes the queue's description from them.
  const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
  // The simulator stacks face up, for which CUPS would send the pages last
  // first; the tests read them in the order printed.
  if (!RunTool({"lpadmin", "-p", queue_, "-E", "-v", uri, "-m", "everywhere"}) ||
      !RunTool({"lpadmin", "-d", queue_}) ||
      !RunTool({"lpadmin", "-p", queue_, "-o", "outputorder-default=normal"})) {
    *why = "lpadmin could not add the queue";
    return false;
  }
  const std::string ppd = folder_ + "/etc/ppd/" + queue_ + ".ppd";
  // Success from lpadmin is not taken as proof that the description exists, so its file is awaited
  // as well.
  if (!WaitFor([&ppd] { return fs::exists(ppd); }, 30000)) {
    *why = "the scheduler did not describe the queue in time";
    return false;
  }
  return true;
}

bool CupsFixture::RunTool(const std::vector<std::string>& args) {
  return RunProgram(args, {"CUPS_SERVER=" + socket_}, 30000) == 0;
}

void CupsFixture::StopSimulator() {
  Stop(&simulator_);
}
void CupsFixture::StopScheduler() {
  Stop(&scheduler_);
}

void CupsFixture::FreezeScheduler(bool frozen) {
  // SIGSTOP cannot be caught or ignored. While the process is stopped the kernel can still
  // complete connections to its listening socket, so clients connect and then wait for an answer.
  if (scheduler_ > 0) ::kill(scheduler_, frozen ? SIGSTOP : SIGCONT);
}

std::vector<std::string> CupsFixture::ReceivedDocuments() const {
  std::vector<std::pair<long, std::string>> found;
  std::error_code error;
  // Passing `error` makes a missing folder yield an empty list where the other overload would
  // throw.
  for (const auto& entry : fs::directory_iterator(folder_ + "/jobs", error)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".pdf") continue;
    // The number is sorted as a number: job 10 comes after job 2, while as text "10-" would come
    // first. atol stops at the dash.
    found.emplace_back(std::atol(name.c_str()), entry.path().string());  // named "<job id>-<title>.pdf"
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& f : found) paths.push_back(std::move(f.second));
  return paths;
}

std::string CupsFixture::WaitForDocument(std::size_t before, int timeout_ms) {
  std::string path;
  const bool done = WaitFor(
      [&] {
        const auto documents = ReceivedDocuments();
        // With `before` at 2, the wait goes on until a third document is listed.
        if (documents.size() <= before) return false;
        // Complete once the scheduler has no job left to pass on.
        const std::string pending = folder_ + "/pending.txt";
        std::error_code ignored;
        // Spawn opens the output file for appending, so a list left from the previous round would
        // keep it from being empty.
        fs::remove(pending, ignored);
        if (RunProgram({"lpstat", "-o"}, {"CUPS_SERVER=" + socket_}, 10000, pending) != 0) return false;
        // lpstat prints a line for each job still queued, so an empty file means none is left. If
        // the size cannot be read it comes back as the largest value, and the round counts as not
        // ready.
        if (fs::file_size(pending, ignored) != 0) return false;
        // The list is sorted by job number, so the last entry is the newest job.
        path = documents.back();
        return true;
      },
      timeout_ms);
  return done ? path : std::string();
}

}  // namespace cups_testing
