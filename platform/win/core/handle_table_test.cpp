/*
 * Tests kernel handles from registration to close, and the last error code that failing calls
 * leave behind. Small KernelObject types stand in for real objects; Probe counts its close
 * callbacks so that a test can tell one close from two. The last tests cover the per-thread error
 * value and the mapping from errno.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <thread>
#include <vector>

namespace {

// The counter belongs to the test, because the probe itself may be gone once its handle is closed.
// It is atomic since several threads close probes at once.
struct Probe : winplat::KernelObject {
  explicit Probe(std::atomic<int>* closed) : closed(closed) {}
  void OnLastHandleClosed() override { ++*closed; }
  std::atomic<int>* closed;
};

struct Other : winplat::KernelObject {};

TEST(HandleTable, CloseRunsOnceAndStaleHandleFails) {
  std::atomic<int> closed{0};
  HANDLE h = winplat::RegisterHandle(std::make_shared<Probe>(&closed));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(winplat::LookupHandleAs<Probe>(h), nullptr);
  EXPECT_EQ(winplat::LookupHandleAs<Other>(h), nullptr) << "wrong kind must not cast";

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(closed, 1);
  // Clears the code first, so that the check below sees the error set by the second close and not
  // an older one.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(winplat::LookupHandle(h), nullptr);
}

TEST(HandleTable, GarbageAndSpecialValuesAreRefused) {
  for (HANDLE h : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234567)}) {
    EXPECT_EQ(winplat::LookupHandle(h), nullptr);
    EXPECT_FALSE(CloseHandle(h));
  }
  // A null object gets no handle, so callers can pass on a failed creation and test the result.
  EXPECT_EQ(winplat::RegisterHandle(nullptr), nullptr);
}

TEST(HandleTable, HandlesAreNeverReused) {
  std::set<HANDLE> seen;
  for (int i = 0; i < 100; ++i) {
    HANDLE h = winplat::RegisterHandle(std::make_shared<Other>());
    EXPECT_TRUE(seen.insert(h).second);
    // Closed before the next one is made, so a table that recycled freed values would repeat one
    // here.
    CloseHandle(h);
  }
}

TEST(HandleTable, ConcurrentRegisterAndCloseKeepCount) {
  // Other handles may already be open in the process, so the count is compared with this baseline,
  // not with zero.
  const std::size_t before = winplat::OpenHandleCount();
  std::atomic<int> closed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        HANDLE h = winplat::RegisterHandle(std::make_shared<Probe>(&closed));
        // A failed assertion only leaves this thread's lambda; the total of 4 x 500 = 2000 closes
        // then fails below.
        ASSERT_TRUE(CloseHandle(h));
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(closed, 2000);
  EXPECT_EQ(winplat::OpenHandleCount(), before);
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_SHARING_VIOLATION);
  std::thread([] {
    // A new thread starts with success, not with its creator's code.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    SetLastError(ERROR_FILE_NOT_FOUND);
  }).join();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(LastError, ErrnoMapping) {
  struct Case {
    int err;
    DWORD code;
  } cases[] = {{ENOENT, ERROR_FILE_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
               {EEXIST, ERROR_ALREADY_EXISTS}, {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
               {ENOSPC, ERROR_DISK_FULL},      {0, ERROR_SUCCESS}};
  for (const auto& c : cases) EXPECT_EQ(winplat::ErrorFromErrno(c.err), c.code) << c.err;
}

}  // namespace
