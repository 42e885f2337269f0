/*
 * Checks the global and process-heap calls through their visible results: pointers, sizes,
 * contents and last errors. Fixed blocks must equal their own pointer, while movable ones go
 * through a lock, use and unlock cycle. Each family is also given pointers it does not own or has
 * already freed, which must be refused without touching memory.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, FixedBlockIsItsOwnPointer) {
  HGLOBAL mem = GlobalAlloc(GPTR, 100);
  ASSERT_NE(mem, nullptr);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(mem));
  EXPECT_EQ(bytes, mem);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << "GPTR must zero";
  EXPECT_EQ(GlobalSize(mem), 100u);
  EXPECT_EQ(GlobalHandle(bytes), mem);
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST(GlobalMemory, MovableBlockLocksToItsDataAndKeepsItAcrossReAlloc) {
  HGLOBAL mem = GlobalAlloc(GHND, 8);
  ASSERT_NE(mem, nullptr);
  auto* p = static_cast<char*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), mem);
  // Eight bytes include the terminator and fill the block exactly.
  std::memcpy(p, "abcdefg", 8);
  // A second lock, so that the first unlock below still returns TRUE.
  EXPECT_TRUE(GlobalLock(mem) != nullptr);
  EXPECT_TRUE(GlobalUnlock(mem)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  // Comes after both unlocks, because a locked block refuses to grow. The handle must stay the
  // same.
  ASSERT_EQ(GlobalReAlloc(mem, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_EQ(GlobalSize(mem), 4096u);
  p = static_cast<char*>(GlobalLock(mem));
  EXPECT_STREQ(p, "abcdefg");
  EXPECT_EQ(p[4095], 0) << "grown part zeroed";
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), nullptr);
  EXPECT_EQ(GlobalLock(mem), nullptr) << "freed handle is stale";
  EXPECT_EQ(GlobalFree(mem), mem) << "double free reports failure";
}

TEST(GlobalMemory, FixedBlockGrowsOnlyWhenAllowedToMove) {
  HGLOBAL mem = GlobalAlloc(GMEM_FIXED, 16);
  // Growth to 1048576 bytes is refused without GMEM_MOVEABLE, and the block keeps its 16 bytes.
  EXPECT_EQ(GlobalReAlloc(mem, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalSize(mem), 16u);
  HGLOBAL moved = GlobalReAlloc(mem, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalSize(moved), static_cast<SIZE_T>(1 << 20));
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemory, UnknownHandlesFailCleanly) {
  int on_stack = 0;
  // A stack address was never registered, so it must be turned away by lookup alone.
  EXPECT_EQ(GlobalLock(&on_stack), nullptr);
  EXPECT_EQ(GlobalSize(&on_stack), 0u);
  EXPECT_EQ(GlobalFree(&on_stack), &on_stack);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(ProcessHeap, AllocZeroReallocFree) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 64));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[63], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 64u);
  // Marks the old contents, so the resize can be seen to keep them while zeroing the added half.
  p[0] = 7;
  p = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 128));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[127], 0);
  EXPECT_TRUE(HeapFree(heap, 0, p));
  EXPECT_FALSE(HeapFree(heap, 0, p)) << "a freed block is not freed twice";
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

}  // namespace
