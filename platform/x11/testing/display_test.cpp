// The program on a screen: the real scandesk executable on a virtual X
// server (Xvfb on a free display number), driven through the X test
// extension as a user would, its windows read back from the server.
#include <win/gdi_surface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kMainTitle[] = "Pagedesk for QX-335k/770k";
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
const std::string kDrive = SCANDESK_BINARY_DIR "/tests/x11_drive";
const std::string kProgram = SCANDESK_BINARY_DIR "/bin/scandesk";

// A child process; killed when still running at the end.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  ~Child() { Kill(); }

  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd = -1,
             int extra_fd = -1) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, 3);
    const int rc = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }
  // The wait status, or -1 when it still runs after the timeout.
  int Wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }
  bool Running() {
    int status;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool dropped = false;
    for (const auto& name : drop) dropped |= entry.rfind(name + "=", 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  return env;
}

// A virtual X server on a display number it picks itself (-displayfd).
class VirtualScreen {
 public:
  // Empty when it started; else why not.
  std::string Start() {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    std::vector<std::string> args = {"", "-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"};
    for (const char* dir : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
      if (access(dir, X_OK) == 0) args[0] = dir;
    }
    if (args[0].empty()) {
      close(fds[0]);
      close(fds[1]);
      return "Xvfb is not installed (scripts/install-deps.sh installs it)";
    }
    const int devnull = open("/dev/null", O_WRONLY);
    const bool started = server_.Start(args, InheritedEnvironment({}), devnull, fds[1]);
    close(devnull);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (started && std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) > 0) {
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
      }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      server_.Kill();
      return "Xvfb did not start within 20 s";
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return "";
  }
  const std::string& display() const { return display_; }
  // The server ends, as when the session it belongs to closes.
  void Stop() { server_.Kill(); }

 private:
  Child server_;
  std::string display_;
};

struct Shown {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  unsigned long owner = 0;
};

bool ReadPpm(const std::string& path, winplat::RgbImage* image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image->width >> image->height >> max;
  in.get();
  if (magic != "P6" || max != 255 || image->width <= 0 || image->height <= 0) return false;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(image->width) * image->height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  if (!in) return false;
  image->pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < image->pixels.size(); ++i) {
    image->pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return true;
}

class OnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = screen_.Start();
    if (!why.empty()) GTEST_SKIP() << "no virtual X server for the display tests: " << why;
    work_ = fs::temp_directory_path() / ("scandesk-display-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    for (const char* dir : {"home", "config", "runtime", "pictures"}) fs::create_directories(work_ / dir);
    fs::permissions(work_ / "runtime", fs::perms::owner_all);
  }
  void TearDown() override {
    program_.Kill();
    if (!HasFailure()) fs::remove_all(work_);
  }

  std::vector<std::string> Environment() {
    std::vector<std::string> env =
        InheritedEnvironment({"DISPLAY", "SCANDESK_HEADLESS", "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                              "SCANDESK_DISPLAY_PICTURES", "SCANDESK_DOUBLE_CLICK_TIME"});
    env.push_back("DISPLAY=" + screen_.display());
    env.push_back("HOME=" + (work_ / "home").string());
    env.push_back("XDG_CONFIG_HOME=" + (work_ / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (work_ / "runtime").string());
    env.push_back("SCANDESK_DISPLAY_PICTURES=" + (work_ / "pictures").string());
    // Only the presses of one x11_drive command ("click X Y double") come
    // close enough to make a double click: clicks a test makes in turn, a
    // process apart, stay single ones.
    env.push_back("SCANDESK_DOUBLE_CLICK_TIME=10");
    return env;
  }

  void StartProgram(const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env = Environment();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    const int err = open((work_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard error of the program goes to the file (fd 2 through dup2 below).
    int saved = dup(2);
    dup2(err, 2);
    const bool started = program_.Start({kProgram}, env);
    dup2(saved, 2);
    close(saved);
    close(err);
    ASSERT_TRUE(started);
  }

  std::string ProgramErrors() {
    std::ifstream in(work_ / "stderr.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs x11_drive; its output, and false when it failed.
  bool Drive(const std::vector<std::string>& args, std::string* output = nullptr) {
    std::vector<std::string> full = {kDrive};
    full.insert(full.end(), args.begin(), args.end());
    const fs::path out = work_ / "drive.txt";
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Child drive;
    const bool started = drive.Start(full, Environment(), fd);
    close(fd);
    if (!started) return false;
    const int status = drive.Wait(60s);
    if (output) {
      std::ifstream in(out);
      std::stringstream s;
      s << in.rdbuf();
      *output = s.str();
    }
    return status == 0;
  }

  Shown Find(const std::string& title, int timeout_ms = 30000) {
    std::string out;
    Shown shown;
    if (Drive({"find", title, std::to_string(timeout_ms)}, &out)) {
      std::istringstream(out) >> shown.id >> shown.x >> shown.y >> shown.width >> shown.height >> shown.owner;
    }
    return shown;
  }

  // A shown window owned by `owner` whose title is `title` (a popup has
  // none), waited for up to ten seconds; id 0 when none came.
  Shown FindOwned(const Shown& owner, const std::string& title) {
    for (int tries = 0; tries < 100; ++tries) {
      std::string list;
      if (!Drive({"list"}, &list)) break;
      std::istringstream lines(list);
      for (std::string line; std::getline(lines, line);) {
        Shown s;
        std::string rest;
        std::istringstream fields(line);
        fields >> s.id >> s.x >> s.y >> s.width >> s.height >> s.owner;
        std::getline(fields, rest);
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        if (s.owner == owner.id && rest == title) return s;
      }
      std::this_thread::sleep_for(100ms);
    }
    return Shown{};
  }

  // True once the server shows exactly the picture the layer composed for
  // the window (pictures may still come for a moment).
  bool ShowsComposedPicture(const Shown& window, std::string* why) {
    char name[32];
    std::snprintf(name, sizeof name, "0x%lx.png", window.id);
    const fs::path composed_path = work_ / "pictures" / name;
    const fs::path shot_path = work_ / "shot.ppm";
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      winplat::RgbImage composed, shot;
      if (Drive({"shot", std::to_string(window.id), shot_path.string()}) &&
          ReadPpm(shot_path.string(), &shot) && winplat::ReadPng(composed_path.string(), &composed)) {
        if (shot.width == composed.width && shot.height == composed.height &&
            shot.pixels == composed.pixels) {
          return true;
        }
        std::size_t differ = 0;
        if (shot.pixels.size() == composed.pixels.size()) {
          for (std::size_t i = 0; i < shot.pixels.size(); ++i) differ += shot.pixels[i] != composed.pixels[i];
        }
        *why = "server shows " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
               ", composed " + std::to_string(composed.width) + "x" + std::to_string(composed.height) + ", " +
               std::to_string(differ) + " pixels differ";
      } else {
        *why = "no screenshot or no composed picture";
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  void Click(const Shown& window, int x, int y) {
    ASSERT_TRUE(Drive({"click", std::to_string(window.x + x), std::to_string(window.y + y)}));
  }

  // An item of the File menu chosen by the mouse: File on the menu bar,
  // then the item under `items` items and `separators` separators.
  void ChooseFromFileMenu(const Shown& main, int items, int separators) {
    Click(main, 18, 30);
    const Shown menu = FindOwned(main, "");
    ASSERT_NE(menu.id, 0u) << "the File menu did not open";
    Click(menu, 40, 3 + items * 17 + separators * 9 + 8);  // the edge, the items above, half an item
  }

  // The dialog an item of the File menu shows: owned by the main window and
  // on the server as the layer composed it. Id 0 when none came.
  Shown DialogFromFileMenu(const Shown& main, int items, int separators, const std::string& title) {
    ChooseFromFileMenu(main, items, separators);
    const Shown dialog = Find(title);
    if (dialog.id == 0) {
      ADD_FAILURE() << "no dialog \"" << title << "\": " << ProgramErrors();
      return dialog;
    }
    EXPECT_EQ(dialog.owner, main.id) << title;
    std::string why;
    EXPECT_TRUE(ShowsComposedPicture(dialog, &why)) << title << ": " << why;
    return dialog;
  }

  // Keys typed before the server gives a new window the keyboard would go
  // to the window that had it: a user waits for the window to be ready too.
  bool HasKeyboard(const Shown& window) { return Drive({"focus", std::to_string(window.id), "20000"}); }

  // True once the window is no longer shown (waited for up to ten seconds).
  bool Gone(const Shown& window) {
    for (int tries = 0; tries < 100; ++tries) {
      std::string list;
      if (!Drive({"list"}, &list)) return false;
      if (list.find(std::to_string(window.id) + " ") == std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // File Open by its keys from the main window, the text typed as the
  // name and Return pressed: the dialog (id 0, and a failure, when none
  // took the keys).
  Shown TypeIntoFileOpen(const Shown& main, const std::string& typed) {
    Shown open;
    if (!HasKeyboard(main) || !Drive({"key", "Alt+f", "o"}) || (open = Find("Open")).id == 0 ||
        !HasKeyboard(open) || !Drive({"type", typed}) || !Drive({"key", "Return"})) {
      ADD_FAILURE() << "File Open did not take \"" << typed << "\": " << ProgramErrors();
      return Shown{};
    }
    return open;
  }

  // Whether the user's registry store keeps the window's placement text
  // (which it writes in hexadecimal).
  bool StoreKeepsPlacement(const std::string& text, std::string* store) {
    std::ifstream in(work_ / "config" / "Scandesk" / "user.reg");
    std::stringstream kept;
    kept << in.rdbuf();
    *store = kept.str();
    std::string hex;
    for (char ch : text) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(ch));
      hex += two;
    }
    return store->find(hex) != std::string::npos;
  }

  // The latest picture the layer composed for the window.
  bool ComposedPicture(const Shown& window, winplat::RgbImage* picture) {
    char name[32];
    std::snprintf(name, sizeof name, "0x%lx.png", window.id);
    return winplat::ReadPng((work_ / "pictures" / name).string(), picture);
  }

  // A shown window with this title other than `other`, waited for.
  Shown FindAnother(const std::string& title, const Shown& other) {
    for (int tries = 0; tries < 300; ++tries) {
      const Shown shown = Find(title, 1000);
      if (shown.id != 0 && shown.id != other.id) return shown;
      std::this_thread::sleep_for(100ms);
    }
    return Shown{};
  }

  VirtualScreen screen_;
  fs::path work_;
  Child program_;
};

TEST_F(OnScreen, TheMainWindowShowsItsComposedPictureAndTheWindowManagersCloseEndsIt) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  EXPECT_EQ(main.owner, 0u);
  std::string why;
  EXPECT_TRUE(ShowsComposedPicture(main, &why)) << why;
  EXPECT_NE(ProgramErrors().find("showing its windows on display " + screen_.display()), std::string::npos)
      << ProgramErrors();

  ASSERT_TRUE(Drive({"close", std::to_string(main.id)}));
  const int status = program_.Wait(60s);
  ASSERT_NE(status, -1) << "the program did not end after the window manager's close";
  ASSERT_TRUE(WIFEXITED(status)) << ProgramErrors();
  EXPECT_EQ(WEXITSTATUS(status), 0) << ProgramErrors();
  // The usual clean-up: the window position is kept in the user's registry file.
  EXPECT_TRUE(fs::exists(work_ / "config" / "Scandesk" / "user.reg"));
}

TEST_F(OnScreen, AUserOpensAFileByKeysAndAnswersTheProgramsBoxByAClick) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  {
    std::ofstream bad(work_ / "bad.tif");
    bad << "not a picture";
  }
  ASSERT_TRUE(HasKeyboard(main));
  ASSERT_TRUE(Drive({"key", "Alt+f", "o"}));
  const Shown open = Find("Open");
  ASSERT_NE(open.id, 0u);
  EXPECT_EQ(open.owner, main.id);
  ASSERT_TRUE(HasKeyboard(open));
  ASSERT_TRUE(Drive({"type", (work_ / "bad.tif").string()}));
  ASSERT_TRUE(Drive({"key", "Return"}));

  // The program's box, owned by the main window, on the screen as composed.
  const Shown box = FindOwned(main, kMainTitle);
  ASSERT_NE(box.id, 0u) << "no box";
  std::string why;
  EXPECT_TRUE(ShowsComposedPicture(box, &why)) << why;
  // Its one button, OK, centred under the text.
  Click(box, box.width / 2, box.height - 27);
  EXPECT_TRUE(Gone(box)) << "the box is still shown";
  EXPECT_TRUE(program_.Running());
  EXPECT_EQ(ProgramErrors().find("headless"), std::string::npos) << ProgramErrors();
}

TEST_F(OnScreen, TheDriversModalDialogIsOwnedByTheMainWindowAndAnsweredByAClick) {
  StartProgram({"SCANDESK_DEBUG=1"});
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  // By the mouse: Scanner Settings, under five items and two separators.
  const Shown dialog = DialogFromFileMenu(main, 5, 2, "QX-770k Scanner Settings");
  ASSERT_NE(dialog.id, 0u);
  // Cancel, at the bottom right.
  Click(dialog, dialog.width - 52, dialog.height - 25);
  for (int tries = 0; tries < 300; ++tries) {
    if (ProgramErrors().find("KdxDrvSetDialog") != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_NE(ProgramErrors().find("KdxDrvSetDialog 19"), std::string::npos) << ProgramErrors();
}

// How much of a picture is paper white (a page shown in a page window).
std::size_t WhitePixels(const winplat::RgbImage& picture) {
  std::size_t white = 0;
  for (COLORREF pixel : picture.pixels) white += pixel == RGB(255, 255, 255);
  return white;
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(OnScreen, AUserScansABatchOfChequesToFilesThroughTheMenuAndTheFileSettings) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  const fs::path folder = work_ / "cheques of today";
  fs::create_directories(folder);
  std::string why;
  ASSERT_TRUE(ShowsComposedPicture(main, &why)) << why;
  winplat::RgbImage before;
  ASSERT_TRUE(ComposedPicture(main, &before));

  // Scan batch to file, under Open, Save As, the three print items, Scanner
  // Settings and Scan page, and two separators.
  const Shown settings = DialogFromFileMenu(main, 7, 2, "Scan batch to file");
  ASSERT_NE(settings.id, 0u);

  // A whole path typed as the name: the dialog takes its folder and name
  // apart, as the program's check wants them; Return saves.
  ASSERT_TRUE(HasKeyboard(settings));
  ASSERT_TRUE(Drive({"type", (folder / "cheque").string()}));
  ASSERT_TRUE(Drive({"key", "Return"}));

  // Start Scanning (the default button) for both sides of the feeder; at the
  // end of the stack the same dialog asks again and Escape stops.
  const Shown start = Find("Continue Scanning");
  ASSERT_NE(start.id, 0u) << ProgramErrors();
  EXPECT_EQ(start.owner, main.id);
  ASSERT_TRUE(HasKeyboard(start));
  ASSERT_TRUE(Drive({"key", "Return"}));
  const Shown again = FindAnother("Continue Scanning", start);
  ASSERT_NE(again.id, 0u) << "the batch did not end: " << ProgramErrors();
  ASSERT_TRUE(HasKeyboard(again));
  ASSERT_TRUE(Drive({"key", "Escape"}));
  ASSERT_TRUE(Gone(again));

  // The simulated scanner's twelve cheques, front and back, each a TIFF
  // file that libtiff reads.
  std::vector<std::string> expected;
  for (int sheet = 1; sheet <= 12; ++sheet) {
    for (const char* side : {"_A", "_B"}) {
      char name[32];
      std::snprintf(name, sizeof name, "cheque%04d%s.tif", sheet, side);
      expected.push_back(name);
    }
  }
  EXPECT_EQ(FileNames(folder), expected);
  for (const std::string& name : FileNames(folder)) {
    Child info;
    const int devnull = open("/dev/null", O_WRONLY);
    ASSERT_TRUE(info.Start({"/usr/bin/tiffinfo", (folder / name).string()}, Environment(), devnull));
    close(devnull);
    const int status = info.Wait(30s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " is not a TIFF file libtiff reads";
  }

  // The page window shows the last page, on the server as composed.
  EXPECT_TRUE(ShowsComposedPicture(main, &why)) << why;
  winplat::RgbImage after;
  ASSERT_TRUE(ComposedPicture(main, &after));
  EXPECT_GT(WhitePixels(after), WhitePixels(before) + 100000) << "no page in the page window";
  EXPECT_TRUE(program_.Running());
}

// A bi-level TIFF page of 400 x 500 pixels, all white or all black.
void WriteBilevelPage(const fs::path& path, bool black) {
  const std::uint32_t width = 400, height = 500, row = width / 8;
  std::string file = std::string("II*\0", 4);
  auto u16 = [&](std::uint32_t v) { file.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const std::uint32_t entries = 12, rationals = 8 + 2 + entries * 12 + 4, strip = rationals + 16;
  u32(8);
  u16(entries);
  auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  entry(256, 3, width);
  entry(257, 3, height);
  entry(258, 3, 1);
  entry(259, 3, 1);  // no compression
  entry(262, 3, 0);  // 0 is white
  entry(273, 4, strip);
  entry(277, 3, 1);
  entry(278, 3, height);
  entry(279, 4, row * height);
  entry(282, 5, rationals);
  entry(283, 5, rationals + 8);
  entry(296, 3, 2);  // inches
  u32(0);
  for (int i = 0; i < 2; ++i) {
    u32(200);
    u32(1);
  }
  file.append(row * height, black ? '\xFF' : '\0');
  std::ofstream(path, std::ios::binary) << file;
}

// File Open as a user works it: a folder typed as the name opens it, a
// double click walks into the folder below, a click and a Ctrl+click
// choose two of its three pages, and Return opens both, in that order.
TEST_F(OnScreen, FileOpenWalksIntoAFolderByDoubleClickAndOpensTwoPagesChosenWithCtrlClick) {
  const fs::path scans = work_ / "scans";
  fs::create_directories(scans / "today");
  WriteBilevelPage(scans / "today" / "p1.tif", false);
  WriteBilevelPage(scans / "today" / "p2.tif", true);
  WriteBilevelPage(scans / "today" / "p3.tif", false);
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  std::string why;
  ASSERT_TRUE(ShowsComposedPicture(main, &why)) << why;
  winplat::RgbImage empty;
  ASSERT_TRUE(ComposedPicture(main, &empty));
  const Shown open = TypeIntoFileOpen(main, scans.string());
  ASSERT_NE(open.id, 0u);
  // The list's lines: the list sits 40 pixels into the client area (under
  // the dialog's frame and caption, 3 + 18 pixels), inside its 2-pixel
  // edge, 16 pixels a line; "today" is the first line.
  auto click = [&](int line, const std::string& how) {
    std::vector<std::string> args = {"click", std::to_string(open.x + 60),
                                     std::to_string(open.y + 21 + 40 + 2 + 16 * line + 8)};
    if (!how.empty()) args.push_back(how);
    return Drive(args);
  };
  std::this_thread::sleep_for(600ms);  // the list shows the folder typed
  ASSERT_TRUE(click(0, "double"));
  ASSERT_TRUE(click(0, ""));
  ASSERT_TRUE(click(1, "Ctrl"));
  ASSERT_TRUE(Drive({"key", "Return"}));
  ASSERT_TRUE(Gone(open)) << ProgramErrors();

  // The first page, white, fills the page window; the next page is the
  // black one, and there is none after it.
  auto white_shown = [&](std::size_t* white) {
    std::string why_not;
    winplat::RgbImage picture;
    if (!ShowsComposedPicture(main, &why_not) || !ComposedPicture(main, &picture)) return false;
    *white = WhitePixels(picture);
    return true;
  };
  std::size_t first = 0, second = 0, after = 0;
  ASSERT_TRUE(white_shown(&first));
  EXPECT_GT(first, WhitePixels(empty) + 50000) << "no white page shown";
  ASSERT_TRUE(Drive({"key", "Alt+p", "n"}));
  for (int tries = 0; tries < 50 && (second == 0 || second == first); ++tries) {
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(white_shown(&second));
  }
  EXPECT_LT(second + 50000, first) << "the second page listed is not the black one";
  // With no page after it Next Page is greyed: its letter leaves the Page
  // menu open, and Escape closes it.
  ASSERT_TRUE(Drive({"key", "Alt+p", "n"}));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(Drive({"key", "Escape", "Escape"}));
  ASSERT_TRUE(white_shown(&after));
  EXPECT_EQ(after, second) << "a third page was listed";
  EXPECT_TRUE(program_.Running());
}

// The size of a PNG file's picture, read from its header; 0 x 0 when it is
// no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  auto big_endian = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | header[at + 3];
  };
  return {big_endian(16), big_endian(20)};
}

// Print Setup's paper and orientation reach the printed page: A4 landscape
// on the spool printer is a PNG page 3508 x 2480 (A4 turned, at 300 dpi).
TEST_F(OnScreen, PrintSetupChoosesA4LandscapeAndThePrintedPageIsA4Landscape) {
  const fs::path spool = work_ / "spool";
  fs::create_directories(spool);
  WriteBilevelPage(work_ / "page.tif", false);
  // The spool printers only (no CUPS server answers): the default one is
  // Letter at 300 dots per inch.
  StartProgram({"SCANDESK_SPOOL_DIR=" + spool.string(), "CUPS_SERVER=" + (work_ / "no-cups").string()});
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  const Shown open = TypeIntoFileOpen(main, (work_ / "page.tif").string());
  ASSERT_NE(open.id, 0u);
  ASSERT_TRUE(Gone(open));

  // Print Setup, under Open, Save As, Print and the print format, and a
  // separator: A4 from the paper box's list (its last paper), Landscape by
  // a click, OK by Return.
  const Shown setup = DialogFromFileMenu(main, 4, 1, "Print Setup");
  ASSERT_NE(setup.id, 0u);
  ASSERT_TRUE(HasKeyboard(setup));
  // The paper box's dropped list holds the pointer: a click on the desktop
  // closes it and lets the pointer go.
  Click(setup, 3 + 200, 21 + 54);
  const Shown papers = FindOwned(setup, "");
  ASSERT_NE(papers.id, 0u) << "the paper box did not drop its list";
  ASSERT_TRUE(Drive({"click", std::to_string(kScreenWidth - 5), std::to_string(kScreenHeight - 5)}));
  EXPECT_TRUE(Gone(papers)) << "the list stayed open after a click on the desktop";
  EXPECT_TRUE(Drive({"free", "5000"})) << "the program still holds the pointer";
  Click(setup, 3 + 200, 21 + 54);  // the paper box opens its list again
  const Shown again = FindOwned(setup, "");
  ASSERT_NE(again.id, 0u) << "the paper box did not drop its list again";
  ASSERT_TRUE(Drive({"key", "End", "Return"}));
  // The click on Landscape waits until the list has closed and let the
  // pointer go: a press while the list still holds it is the list's.
  ASSERT_TRUE(Gone(again));
  ASSERT_TRUE(Drive({"free", "5000"})) << "the program still holds the pointer";
  Click(setup, 3 + 220, 21 + 92);  // Landscape
  ASSERT_TRUE(Drive({"key", "Return"}));
  ASSERT_TRUE(Gone(setup));

  // Print, under Open, Save As and a separator; OK by Return.
  const Shown print = DialogFromFileMenu(main, 2, 1, "Print");
  ASSERT_NE(print.id, 0u);
  ASSERT_TRUE(HasKeyboard(print));
  ASSERT_TRUE(Drive({"key", "Return"}));
  ASSERT_TRUE(Gone(print));

  // One page in a job folder of the spool: an A4 sheet turned, at 300 dpi.
  fs::path page;
  for (int tries = 0; tries < 300 && page.empty(); ++tries) {
    for (const auto& entry : fs::recursive_directory_iterator(spool)) {
      if (entry.path().extension() == ".png") page = entry.path();
    }
    if (page.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(page.empty()) << "nothing printed: " << ProgramErrors();
  std::pair<std::uint32_t, std::uint32_t> size;
  for (int tries = 0; tries < 100 && (size = PngSize(page)).first == 0; ++tries) {
    std::this_thread::sleep_for(100ms);  // until its header is written
  }
  EXPECT_EQ(size, (std::pair<std::uint32_t, std::uint32_t>{3508, 2480}));
  EXPECT_TRUE(program_.Running());
}

// The double-feed dialog is shown by the scan's own thread while the
// scanner waits in its callback; the user answers it on the screen.
TEST_F(OnScreen, TheDoubleFeedDialogOfTheScanThreadIsOwnedByTheMainWindowAndAnsweredByAClick) {
  const fs::path scenario = work_ / "double-feed.txt";
  std::ofstream(scenario) << "double-feed-detection on\nduplex off\nsheet\n  double-feed\n";
  StartProgram({"SCANDESK_DEBUG=1", "SCANDESK_SCANNER_SCENARIO=" + scenario.string()});
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  // Scan page, under six items and two separators.
  const Shown dialog = DialogFromFileMenu(main, 6, 2, "Double feeding detected.");
  ASSERT_NE(dialog.id, 0u);
  // Centred over the main window, though the scan's thread has no window.
  EXPECT_NEAR(dialog.x + dialog.width / 2, main.x + main.width / 2, 1);
  EXPECT_NEAR(dialog.y + dialog.height / 2, main.y + main.height / 2, 1);
  EXPECT_EQ(ProgramErrors().find("After KdxReadPage"), std::string::npos)
      << "the page came before the answer";
  // Continue, left of the middle at the bottom.
  Click(dialog, dialog.width / 2 - 40, dialog.height - 25);
  ASSERT_TRUE(Gone(dialog));
  for (int tries = 0; tries < 300 && ProgramErrors().find("After KdxReadPage") == std::string::npos;
       ++tries) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_NE(ProgramErrors().find("After KdxReadPage"), std::string::npos) << ProgramErrors();
  EXPECT_TRUE(program_.Running());
}

// Whether two pictures agree in a rectangle (x0, y0)-(x1, y1).
bool SameIn(const winplat::RgbImage& a, const winplat::RgbImage& b, int x0, int y0, int x1, int y1) {
  if (a.width != b.width || a.height != b.height || x1 > a.width || y1 > a.height) return false;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// The MICR review has the desktop as its parent, no window to come up over:
// it comes up in the middle of the screen the server shows.
TEST_F(OnScreen, TheMicrReviewComesUpInTheMiddleOfTheScreen) {
  const fs::path settings = work_ / "config" / "Tarsk Electronics" / "Pagedesk for QX-335k_770k";
  fs::create_directories(settings);
  std::ofstream(settings / "config.ini") << "[General Settings]\nMICR2TAG=TRUE\n";
  const fs::path page = work_ / "page.tif";
  {
    Child convert;
    ASSERT_TRUE(convert.Start(
        {"/usr/bin/convert", "-size", "64x32", "xc:white", "-depth", "1", page.string()}, Environment()));
    const int status = convert.Wait(30s);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ImageMagick made no page";
  }
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  const Shown open = TypeIntoFileOpen(main, page.string());
  ASSERT_NE(open.id, 0u);
  ASSERT_TRUE(Gone(open));

  // View, then MICR Review under ten items.
  Click(main, 53, 30);
  const Shown menu = FindOwned(main, "");
  ASSERT_NE(menu.id, 0u) << "the View menu did not open";
  Click(menu, 40, 3 + 10 * 17 + 8);
  const Shown review = Find("MICR Review");
  ASSERT_NE(review.id, 0u) << ProgramErrors();
  EXPECT_EQ(review.owner, 0u);
  EXPECT_NEAR(2 * review.x + review.width, kScreenWidth, 1);
  EXPECT_NEAR(2 * review.y + review.height, kScreenHeight, 1);
  std::string why;
  EXPECT_TRUE(ShowsComposedPicture(review, &why)) << why;

  // The review stays on top: the main window given the keyboard (as a
  // window manager does when the user turns to it) is the active window,
  // raised, but still under the review.
  ASSERT_TRUE(Drive({"give", std::to_string(main.id)}));
  ASSERT_TRUE(HasKeyboard(main));
  std::string list;
  for (int tries = 0; tries < 50; ++tries) {
    ASSERT_TRUE(Drive({"list"}, &list));  // bottom first
    if (list.find(std::to_string(review.id) + " ") > list.find(std::to_string(main.id) + " ")) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GT(list.find(std::to_string(review.id) + " "), list.find(std::to_string(main.id) + " "))
      << "the main window went over the review: " << list;
}

// The pointer resting on a toolbar button raises it and brings its tip; the
// pointer leaving the main window lowers the button and takes the tip away.
TEST_F(OnScreen, ThePointerLeavingTheToolbarLowersItsButtonAndTakesItsTipAway) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  std::string why;
  ASSERT_TRUE(ShowsComposedPicture(main, &why)) << why;
  winplat::RgbImage before, now;
  ASSERT_TRUE(ComposedPicture(main, &before));
  // The Open button, the first of the toolbar under the menu bar.
  const int x0 = 0, y0 = 42, x1 = 60, y1 = 84;
  auto toolbar_is = [&](bool as_before) {
    for (int tries = 0; tries < 100; ++tries) {
      if (ComposedPicture(main, &now) && SameIn(before, now, x0, y0, x1, y1) == as_before) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  };
  ASSERT_TRUE(Drive({"move", std::to_string(main.x + 25), std::to_string(main.y + 62)}));
  const Shown tip = FindOwned(main, "");
  ASSERT_NE(tip.id, 0u) << "no tip came";
  EXPECT_TRUE(toolbar_is(false)) << "the button did not rise";
  ASSERT_TRUE(
      Drive({"move", std::to_string(main.x + main.width + 50), std::to_string(main.y + main.height + 50)}));
  EXPECT_TRUE(Gone(tip)) << "the tip stayed";
  EXPECT_TRUE(toolbar_is(true)) << "the button stayed raised";
}

// The user moves the main window, with no window manager or through one
// that reports the new place itself: menus open under the menu bar where it
// now is, the window stays where the user left it, and that place is the
// one kept at exit.
TEST_F(OnScreen, AMovedMainWindowOpensItsMenusWhereItNowIsAndKeepsThatPlace) {
  struct Case {
    const char* name;
    const char* command;
    bool window_moves;  // a window manager's report leaves the window itself where it was
  } cases[] = {
      {"moved on the server", "place", true},
      {"reported by a window manager", "report", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work_ / "config");
    fs::create_directories(work_ / "config");
    StartProgram();
    const Shown main = Find(kMainTitle);
    ASSERT_NE(main.id, 0u) << ProgramErrors();
    ASSERT_TRUE(HasKeyboard(main));
    // Where the File menu opens from the window's corner; Escape closes it
    // and leaves the menu bar.
    Click(main, 18, 30);
    const Shown before = FindOwned(main, "");
    ASSERT_NE(before.id, 0u) << "the File menu did not open";
    ASSERT_TRUE(Drive({"key", "Escape", "Escape"}));
    ASSERT_TRUE(Gone(before));

    const int x = 200, y = 150;
    ASSERT_TRUE(Drive({c.command, std::to_string(main.id), std::to_string(x), std::to_string(y)}));
    const Shown there = c.window_moves ? Shown{main.id, x, y, main.width, main.height, 0} : main;
    Click(there, 18, 30);
    const Shown menu = FindOwned(main, "");
    ASSERT_NE(menu.id, 0u) << "the File menu did not open";
    EXPECT_EQ(menu.x - x, before.x - main.x);
    EXPECT_EQ(menu.y - y, before.y - main.y);
    ASSERT_TRUE(Drive({"key", "Escape", "Escape"}));
    ASSERT_TRUE(Gone(menu));
    const Shown now = Find(kMainTitle);
    EXPECT_EQ(now.x, there.x) << "the window was moved back";
    EXPECT_EQ(now.y, there.y) << "the window was moved back";

    ASSERT_TRUE(Drive({"close", std::to_string(main.id)}));
    const int status = program_.Wait(60s);
    ASSERT_NE(status, -1) << "the program did not end";
    // The store keeps the text "flags,show,min x,min y,max x,max y,left,top,...".
    std::string store;
    EXPECT_TRUE(StoreKeepsPlacement("," + std::to_string(x) + "," + std::to_string(y) + ",", &store))
        << store;
  }
}

// Under a window manager its caption and border are the only ones: the
// window shows the program's picture from the menu bar down, the manager's
// frame moves it (menus then open under the menu bar where it is), its
// minimise and close reach the program, and its icon is the program's.
TEST_F(OnScreen, UnderAWindowManagerTheManagersCaptionIsTheOnlyOneAndMovesTheWindow) {
  const std::string manager = "/usr/bin/openbox";
  if (access(manager.c_str(), X_OK) != 0) {
    // The test script installs it: there, a missing manager is a failure.
    if (std::getenv("SCANDESK_TEST_SCRIPT")) FAIL() << manager << " is missing";
    GTEST_SKIP() << "no window manager (scripts/install-deps.sh installs openbox)";
  }
  Child window_manager;
  const int devnull = open("/dev/null", O_WRONLY);
  ASSERT_TRUE(window_manager.Start({manager, "--sm-disable"}, Environment(), devnull));
  close(devnull);
  ASSERT_TRUE(Drive({"manager", "20000"})) << "the window manager did not start";
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  std::string decor;
  ASSERT_TRUE(Drive({"decor", std::to_string(main.id)}, &decor));
  int framed = 0, left = 0, right = 0, top = 0, bottom = 0, icon_width = 0, icon_height = 0, opaque = 0;
  std::istringstream(decor) >> framed >> left >> right >> top >> bottom >> icon_width >> icon_height >>
      opaque;
  EXPECT_EQ(framed, 1) << "the manager did not frame the window";
  EXPECT_GT(top, 10) << "the manager drew no caption";
  EXPECT_EQ(icon_width, 32);
  EXPECT_EQ(icon_height, 32);
  EXPECT_GT(opaque, 32 * 32 / 4) << "the window's icon is empty";

  // The server shows the composed picture without the program's caption:
  // its top rows are the menu bar's, with no caption colour in them.
  std::string why;
  ASSERT_TRUE(ShowsComposedPicture(main, &why)) << why;
  winplat::RgbImage shown;
  ASSERT_TRUE(ComposedPicture(main, &shown));
  ASSERT_GT(shown.height, 40);
  const COLORREF menu_bar = shown.At(shown.width - 20, 5);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(shown.At(shown.width - 20, y), menu_bar) << "row " << y;
  EXPECT_EQ(menu_bar, shown.At(shown.width - 20, 20)) << "the menu bar is not under the manager's caption";

  // The File menu opens under the menu bar, at the window's top.
  Click(main, 14, 9);
  const Shown before = FindOwned(main, "");
  ASSERT_NE(before.id, 0u) << "the File menu did not open";
  EXPECT_NEAR(before.y, main.y + 19, 2);
  ASSERT_TRUE(Drive({"key", "Escape", "Escape"}));
  ASSERT_TRUE(Gone(before));
  // The menu lets go of the pointer after its window is gone; a press while
  // it still holds it goes to the program, not to the manager's caption.
  ASSERT_TRUE(Drive({"free", "5000"})) << "the program still holds the pointer";

  // Dragged by the manager's caption, the window moves; the program follows.
  const int dx = 120, dy = 90;
  ASSERT_TRUE(Drive({"drag", std::to_string(main.x + main.width / 2), std::to_string(main.y - top / 2),
                     std::to_string(main.x + main.width / 2 + dx), std::to_string(main.y - top / 2 + dy)}));
  Shown moved;
  for (int tries = 0; tries < 100; ++tries) {
    moved = Find(kMainTitle);
    if (moved.x == main.x + dx && moved.y == main.y + dy) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(moved.x, main.x + dx) << "the manager's caption did not move the window";
  ASSERT_EQ(moved.y, main.y + dy);
  Click(moved, 14, 9);
  const Shown menu = FindOwned(main, "");
  ASSERT_NE(menu.id, 0u) << "the File menu did not open where the window now is";
  EXPECT_EQ(menu.x - moved.x, before.x - main.x);
  EXPECT_EQ(menu.y - moved.y, before.y - main.y);
  ASSERT_TRUE(Drive({"key", "Escape", "Escape"}));
  ASSERT_TRUE(Gone(menu));

  // Minimised by the manager and closed by it while minimised: the program
  // keeps the place it was moved to, shown minimised.
  ASSERT_TRUE(Drive({"iconify", std::to_string(main.id)}));
  ASSERT_TRUE(Gone(main)) << "the manager did not minimise the window";
  ASSERT_TRUE(Drive({"close", std::to_string(main.id)}));
  const int status = program_.Wait(60s);
  ASSERT_NE(status, -1) << "the program did not end after the manager's close";
  // "flags,show,min x,min y,max x,max y,left,top,...", the window's own
  // corner a thick border and a caption above and left of what is shown.
  const std::string placement =
      "0,2,-1,-1,-1,-1," + std::to_string(moved.x - 4) + "," + std::to_string(moved.y - 22) + ",";
  std::string store;
  EXPECT_TRUE(StoreKeepsPlacement(placement, &store))
      << "not kept as minimised at " << placement << ": " << store;
}

// A user who turns from the program with a menu open (a click on the
// desktop, the keyboard to another program) finds the menu closed, and the
// next click on the menu bar opens its menu at once.
TEST_F(OnScreen, TurningFromTheProgramClosesItsOpenMenu) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  ASSERT_TRUE(HasKeyboard(main));
  ASSERT_LT(main.x + main.width, kScreenWidth - 10) << "no desktop to click on";
  struct Case {
    const char* name;
    std::vector<std::string> turn;
  } cases[] = {
      {"a click on the desktop",
       {"click", std::to_string(kScreenWidth - 5), std::to_string(kScreenHeight - 5)}},
      {"the keyboard to another program", {"away"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(main, 18, 30);
    const Shown menu = FindOwned(main, "");
    ASSERT_NE(menu.id, 0u) << "the File menu did not open";
    ASSERT_TRUE(Drive(c.turn));
    EXPECT_TRUE(Gone(menu)) << "the menu stayed open";
    Click(main, 18, 30);
    const Shown again = FindOwned(main, "");
    ASSERT_NE(again.id, 0u) << "the click on the bar did not open the File menu";
    // A second click on File closes it (the keyboard may be elsewhere now).
    Click(main, 18, 30);
    ASSERT_TRUE(Gone(again));
    EXPECT_TRUE(Drive({"free", "5000"})) << "the program still holds the pointer";
  }
}

TEST_F(OnScreen, WhenTheDisplayGoesAwayTheProgramEndsAsOnClose) {
  StartProgram();
  const Shown main = Find(kMainTitle);
  ASSERT_NE(main.id, 0u) << ProgramErrors();
  std::string why;
  ASSERT_TRUE(ShowsComposedPicture(main, &why)) << why;
  const fs::path settings = work_ / "config" / "Scandesk" / "user.reg";
  ASSERT_FALSE(fs::exists(settings)) << "kept before the close";

  screen_.Stop();
  const int status = program_.Wait(60s);
  ASSERT_NE(status, -1) << "the program still runs without its display";
  ASSERT_TRUE(WIFEXITED(status)) << ProgramErrors();
  EXPECT_EQ(WEXITSTATUS(status), 0) << ProgramErrors();
  EXPECT_NE(ProgramErrors().find("the display went away"), std::string::npos) << ProgramErrors();
  EXPECT_TRUE(fs::exists(settings)) << "the window position is kept as on close";
}

}  // namespace
