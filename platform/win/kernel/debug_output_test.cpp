/*
 * Checks that an installed sink gets text from two threads in order, that null adds nothing, and
 * that putting the earlier sink back ends the capture.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(DebugOutput, GoesToTheInstalledSinkFromAnyThread) {
  std::string captured;
  auto previous = winplat::SetDebugSink([&](const std::string& text) { captured += text; });
  OutputDebugStringA("KdxProbe 0\n");
  std::thread([] { OutputDebugStringA("FileArray num 3\n"); }).join();
  OutputDebugStringA(nullptr);
  winplat::SetDebugSink(previous);
  OutputDebugStringA("not captured\n");
  EXPECT_EQ(captured, "KdxProbe 0\nFileArray num 3\n");
}

}  // namespace
