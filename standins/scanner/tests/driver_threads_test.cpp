// The driver across threads: KdxStopScan and KdxAbortScan wake a waiting
// KdxReadPage; double feeds decided from the callback on the caller's thread
// and on the driver's; panel buttons from the driver's thread; the log.
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <vector>

#include "driver_library.h"
#include "testing/temp_folder.h"

namespace kdx::test {
namespace {

using std::chrono::milliseconds;

// Runs KdxReadPage on a thread of its own and keeps the record.
class Reader {
 public:
  // The read starts at once. The thread is launched in the constructor's body, when all members
  // are initialised, since it writes to record_ and threadId_.
  explicit Reader(DriverLibrary& d) : d_(d) {
    result_ = std::async(std::launch::async, [this] {
      threadId_ = std::this_thread::get_id();
      return d_.ReadPage(&record_);
    });
  }
  ~Reader() {
    // A read that hangs (a failing test) is ended so that the test ends too.
    if (result_.valid() && result_.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
      d_.Terminate();
    // The thread writes into record_, so it has to be finished before the record is looked at.
    // After a successful result() the future is no longer valid and both waits are skipped.
    if (result_.valid()) result_.wait();
    // A read that failed leaves no pixels and there is nothing to give back. Otherwise the page is
    // released here, so how long a Reader lives decides how long its image counts as outstanding.
    if (record_.pixels) d_.ReleaseImage(&record_);
  }
  // The result, or -1 when the read has not returned in time.
  KdxResult result(milliseconds timeout = std::chrono::seconds(20)) {
    // A timeout leaves the future intact, so result() may be called again. Once it has returned
    // the driver's result the future is used up, and it must not be called a second time.
    if (result_.wait_for(timeout) != std::future_status::ready) return -1;
    return result_.get();
  }
  // Written by the reading thread without a lock, so it may be read only after result() has
  // returned the driver's answer.
  std::thread::id threadId() const { return threadId_; }
  PageRecord& record() { return record_; }

 private:
  DriverLibrary& d_;
  PageRecord record_ = emptyRecord();
  std::thread::id threadId_;
  std::future<KdxResult> result_;
};

enum class Ending { Stop, Abort };
void PrintTo(Ending e, std::ostream* out) {
  *out << (e == Ending::Stop ? "stop" : "abort");
}

class StopTest : public DriverTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(StopTest, StopOrAbortFromAnotherThreadWakesAReadThatWaitsForTheFeeder) {
  useScenario("feed-delay 600000\nsynthetic-sheets 1\n");  // the sheet would take ten minutes
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  Reader reader(d);
  // Makes sure that the read is already waiting. Otherwise the stop could come first, and the test
  // would not show that a waiting read is woken.
  ASSERT_TRUE(waitUntil([&] { return d.ReadsWaitingForFeeder() == 1; }));
  ASSERT_EQ(GetParam() == Ending::Stop ? d.StopScan() : d.AbortScan(), kOk);
  EXPECT_EQ(reader.result(), GetParam() == Ending::Stop ? kErrScanStopped : kErrScanAborted);
}

INSTANTIATE_TEST_SUITE_P(Endings, StopTest, ::testing::Values(Ending::Stop, Ending::Abort),
                         [](const auto& info) { return info.param == Ending::Stop ? "Stop" : "Abort"; });

// What the double-feed callback saw and how it decided.
struct DoubleFeedProbe {
  // The callback may run on the reading thread or on the driver's, while the test's own thread
  // checks the fields, so both sides take this lock.
  std::mutex mutex;
  bool abort = false;
  int calls = 0;
  std::int32_t reason = 0, status = 0;
  std::intptr_t lParam = 0;
  std::thread::id thread;
  // The -1 here and in outstandingInside means that the callback has not filled the field in.
  KdxResult reentrantRead = -1;
  std::int32_t reentrantWidth = 0;
  std::int32_t outstandingInside = -1;
};
// The driver takes a plain function pointer, which cannot capture anything, so the callback finds
// its notes and the driver through these globals.
DoubleFeedProbe gProbe;
DriverLibrary* gDriver = nullptr;

// Notes its arguments, reads and releases the sheet, then either aborts the scan or tells the
// driver to continue. It keeps the probe's mutex throughout, including its calls into the driver,
// so a test must not hold that mutex while waiting for a read.
std::int32_t decideDoubleFeed(std::int32_t reason, std::intptr_t lParam, std::int32_t status) {
  std::lock_guard lock(gProbe.mutex);
  ++gProbe.calls;
  gProbe.reason = reason;
  gProbe.lParam = lParam;
  gProbe.status = status;
  gProbe.thread = std::this_thread::get_id();
  // As the program does: read the double-fed sheet, show it, hand it back.
  PageRecord sheet = emptyRecord();
  // The ReadPage that led to this callback has not returned yet, so the driver has to allow a
  // second read from inside it.
  gProbe.reentrantRead = gDriver->ReadPage(&sheet);
  gProbe.reentrantWidth = sheet.width;
  // Counted before the release, so this sheet itself is included.
  gProbe.outstandingInside = gDriver->OutstandingImages();
  gDriver->ReleaseImage(&sheet);
  if (gProbe.abort) {
    gDriver->AbortScan();
  } else {
    gDriver->ParSet(KDX_PAR_DBLFEED_CONTINUE, 0);
  }
  return 0;
}

struct DoubleFeedCase {
  const char* callbacks;  // scenario value
  bool abort;
};
void PrintTo(const DoubleFeedCase& c, std::ostream* out) {
  *out << "callbacks " << c.callbacks << (c.abort ? ", abort" : ", continue");
}

class DoubleFeedTest : public DriverTest, public ::testing::WithParamInterface<DoubleFeedCase> {
 protected:
  // The probe is global and outlives each case, so the call count and the decision are set afresh
  // before a scan can call back.
  void SetUp() override {
    DriverTest::SetUp();
    std::lock_guard lock(gProbe.mutex);
    gProbe.calls = 0;
    gProbe.abort = GetParam().abort;
    gProbe.reentrantRead = -1;
    gDriver = &d;
  }
};

TEST_P(DoubleFeedTest, TheCallbackReadsTheDoubleFedSheetThenContinuesOrAborts) {
  const DoubleFeedCase& c = GetParam();
  useScenario(std::string("callbacks ") + c.callbacks +
              "\nduplex off\ndouble-feed-detection on\nresolution 50\n"
              "sheet\n micr \"T1T\"\nsheet\n double-feed\n micr \"T2T\"\nsheet\n micr \"T3T\"\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&decideDoubleFeed)), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  {
    // The inner scope releases the first page before the second read. Were it still held, the
    // callback would count two outstanding images and not the expected one.
    Reader first(d);
    ASSERT_EQ(first.result(), kOk);
  }
  Reader second(d);
  const KdxResult result = second.result();
  {
    std::lock_guard lock(gProbe.mutex);
    // The double-fed sheet is read twice, once inside the callback and once by this reader, but
    // the callback may be called only once for it.
    ASSERT_EQ(gProbe.calls, 1);
    EXPECT_EQ(gProbe.reason, kEventDoubleFeed);
    EXPECT_EQ(gProbe.lParam, 1);
    EXPECT_NE(gProbe.status, 0);
    EXPECT_EQ(gProbe.reentrantRead, kOk);
    EXPECT_EQ(gProbe.reentrantWidth, 300);
    EXPECT_EQ(gProbe.outstandingInside, 1);
    // The scenario's "callbacks" value picks the thread: with "caller" it is the one inside
    // ReadPage, with "driver" it has to be another.
    if (std::string(c.callbacks) == "caller") {
      EXPECT_EQ(gProbe.thread, second.threadId());
    } else {
      EXPECT_NE(gProbe.thread, second.threadId());
    }
  }
  if (c.abort) {
    EXPECT_EQ(result, kErrScanAborted);
    return;
  }
  ASSERT_EQ(result, kOk);  // the double-fed sheet, accepted
  char codeLine[kMicrTextSize];
  ASSERT_EQ(d.ParGet(KDX_PAR_MICR_TEXT, codeLine), kOk);
  // Shows that the outer read delivered the sheet the callback had already seen, and did not move
  // on to the third, whose line is T3T.
  EXPECT_STREQ(codeLine, "T2T");
  Reader third(d);
  EXPECT_EQ(third.result(), kOk);
  Reader end(d);
  EXPECT_EQ(end.result(), kEndNoPaper);
}

INSTANTIATE_TEST_SUITE_P(Threads, DoubleFeedTest,
                         ::testing::Values(DoubleFeedCase{"caller", false}, DoubleFeedCase{"caller", true},
                                           DoubleFeedCase{"driver", false}, DoubleFeedCase{"driver", true}),
                         [](const auto& info) {
                           return std::string(info.param.callbacks) +
                                  (info.param.abort ? "Abort" : "Continue");
                         });

// A callback on the driver's thread that does not return until released.
std::mutex gBlockMutex;
std::condition_variable gBlockWake;
// Both flags are guarded by gBlockMutex and shared by two tests, so each test clears them before
// its scan starts.
bool gBlockEntered = false, gBlockReleased = false;

std::int32_t blockingCallback(std::int32_t, std::intptr_t, std::int32_t) {
  std::unique_lock lock(gBlockMutex);
  gBlockEntered = true;
  gBlockWake.notify_all();
  // Waiting gives up the mutex, which lets the test take it and set the flag. The time limit ends
  // the callback even if a failed test never releases it.
  gBlockWake.wait_for(lock, std::chrono::seconds(20), [] { return gBlockReleased; });
  return 0;
}

TEST_F(DriverTest, StopDoesNotWaitForACallbackOnTheDriversThread) {
  {
    std::lock_guard lock(gBlockMutex);
    gBlockEntered = gBlockReleased = false;
  }
  useScenario("callbacks driver\ndouble-feed-detection on\nresolution 50\nsheet\n double-feed\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&blockingCallback)), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  Reader reader(d);
  {
    std::unique_lock lock(gBlockMutex);
    // The stop must come while the callback is known to be running; otherwise the test would prove
    // nothing.
    ASSERT_TRUE(gBlockWake.wait_for(lock, std::chrono::seconds(20), [] { return gBlockEntered; }));
  }
  ASSERT_EQ(d.StopScan(), kOk);
  EXPECT_EQ(reader.result(), kErrScanStopped);  // while the callback still runs
  {
    std::lock_guard lock(gBlockMutex);
    // Set only after the read's result has been checked, so the read cannot have ended because the
    // callback returned.
    gBlockReleased = true;
  }
  gBlockWake.notify_all();
}

struct PanelPress {
  std::int32_t button, action;
  std::thread::id thread;
};
std::mutex gPanelMutex;
std::vector<PanelPress> gPresses;

std::int32_t recordPanel(std::int32_t, std::int32_t button, std::int32_t action) {
  // The driver's thread appends while the test's thread polls the size, so both take gPanelMutex.
  std::lock_guard lock(gPanelMutex);
  gPresses.push_back({button, action, std::this_thread::get_id()});
  return 1;
}

TEST_F(DriverTest, PanelButtonsReachTheCallbackFromTheDriversThreadInOrder) {
  {
    std::lock_guard lock(gPanelMutex);
    gPresses.clear();
  }
  useScenario("");
  EXPECT_EQ(d.PressPanelButton(kPanelStart, kPanelPressed), kErrNotAvailable);  // nobody listens yet
  ASSERT_EQ(d.ParSet(KDX_PAR_PANEL_CALLBACK, reinterpret_cast<std::intptr_t>(&recordPanel)), kOk);
  ASSERT_EQ(d.PressPanelButton(kPanelStart, kPanelPressed), kOk);
  ASSERT_EQ(d.PressPanelButton(kPanelDoubleFeed, kPanelHeld), kOk);
  ASSERT_EQ(d.PressPanelButton(kPanelStop, kPanelPressed), kOk);
  EXPECT_EQ(d.PressPanelButton(3, kPanelPressed), kErrInvalidParameter);
  EXPECT_EQ(d.PressPanelButton(kPanelStop, 0), kErrInvalidParameter);
  // The presses arrive on another thread, so the test polls. The predicate takes the lock anew
  // each time, which leaves recordPanel() room to append. The two refused presses must not add a
  // fourth entry.
  ASSERT_TRUE(waitUntil([] {
    std::lock_guard lock(gPanelMutex);
    return gPresses.size() == 3;
  }));
  std::lock_guard lock(gPanelMutex);
  EXPECT_EQ(gPresses[0].button, kPanelStart);
  EXPECT_EQ(gPresses[1].button, kPanelDoubleFeed);
  EXPECT_EQ(gPresses[1].action, kPanelHeld);
  EXPECT_EQ(gPresses[2].button, kPanelStop);
  EXPECT_NE(gPresses[0].thread, std::this_thread::get_id());
}

// A box open in an event callback holds the event thread; the panel still
// reaches the program (its buttons answer that box).
TEST_F(DriverTest, PanelButtonsArriveWhileAnEventCallbackIsRunning) {
  {
    std::lock_guard lock(gBlockMutex);
    gBlockEntered = gBlockReleased = false;
  }
  {
    std::lock_guard lock(gPanelMutex);
    gPresses.clear();
  }
  useScenario("callbacks driver\ndouble-feed-detection on\nresolution 50\nsheet\n double-feed\n");
  ASSERT_EQ(d.ParSet(KDX_PAR_EVENT_CALLBACK, reinterpret_cast<std::intptr_t>(&blockingCallback)), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_PANEL_CALLBACK, reinterpret_cast<std::intptr_t>(&recordPanel)), kOk);
  ASSERT_EQ(d.StartScan(0, 0, 0), kOk);
  Reader reader(d);
  {
    std::unique_lock lock(gBlockMutex);
    ASSERT_TRUE(gBlockWake.wait_for(lock, std::chrono::seconds(20), [] { return gBlockEntered; }));
  }
  // The event callback is still blocked at this point, so the press can only be recorded if the
  // driver delivers it without waiting for that callback.
  ASSERT_EQ(d.PressPanelButton(kPanelStart, kPanelPressed), kOk);
  EXPECT_TRUE(waitUntil([] {
    std::lock_guard lock(gPanelMutex);
    return gPresses.size() == 1;
  }));
  {
    std::lock_guard lock(gBlockMutex);
    gBlockReleased = true;
  }
  gBlockWake.notify_all();
  // Once the callback is released the one-sheet scan may end by itself
  // before the abort arrives.
  const KdxResult aborted = d.AbortScan();
  EXPECT_TRUE(aborted == kOk || aborted == kErrNotScanning) << aborted;
  // Waits for the read to finish. Its result is not checked, because the scan may have ended
  // either way.
  reader.result();
}

TEST_F(DriverTest, LogLinesFromManyThreadsStayWhole) {
  const test_support::TempFolder folder;
  const std::string file = folder / "driver.log";
  useScenario("");
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_FILE, reinterpret_cast<std::intptr_t>(file.c_str())), kOk);
  ASSERT_EQ(d.ParSet(KDX_PAR_LOG_ENABLE, 1), kOk);
  constexpr int kThreads = 6, kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                                 std::string(static_cast<std::size_t>(50 + i % 40), 'a' + t);
        d.ParSet(KDX_PAR_LOG_LINE, reinterpret_cast<std::intptr_t>(line.c_str()));
      }
    });
  }
  // The file is read only after all writers are done; each line has to be in it by then, although
  // logging is still switched on.
  for (std::thread& w : writers) w.join();
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    // "thread T line I " and then 50 + I % 40 letters of thread T, nothing else.
    int thread = -1, index = -1, consumed = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %n", &thread, &index, &consumed), 2) << line;
    ASSERT_TRUE(thread >= 0 && thread < kThreads && index >= 0 && index < kLines) << line;
    EXPECT_EQ(line.substr(static_cast<std::size_t>(consumed)),
              std::string(static_cast<std::size_t>(50 + index % 40), static_cast<char>('a' + thread)));
  }
  // Lines that were lost or split would pass or fail one by one above; the total of 6 * 200 = 1200
  // also catches those missing altogether.
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace kdx::test
