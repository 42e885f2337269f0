// Latency of the display: from a key sent to the X server (keypad plus or
// minus, the program's zoom) to the repainted picture of the program's window
// on the server, seen through the damage extension. Each round waits for the
// window to rest, sends the key, and takes the time of the last damage of the
// burst that follows (no more damage for 100 ms).
//   x11_latency_bench WINDOW_ID ROUNDS
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

Display* d = nullptr;
int damage_event = 0;

// Waits for the next damage event up to timeout_ms; false when none came.
bool NextDamage(int timeout_ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damage_event + XDamageNotify) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WINDOW_ID ROUNDS\n", argv[0]);
    return 2;
  }
  d = XOpenDisplay(nullptr);
  if (!d) return 3;
  int damage_error = 0;
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
    std::fprintf(stderr, "the server has no damage extension\n");
    return 3;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int rounds = std::atoi(argv[2]);
  XDamageCreate(d, window, XDamageReportRawRectangles);
  const KeyCode plus = XKeysymToKeycode(d, XK_KP_Add), minus = XKeysymToKeycode(d, XK_KP_Subtract);
  std::vector<double> ms;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    while (NextDamage(300)) {
    }
    const KeyCode key = round % 2 ? minus : plus;
    const auto sent = Clock::now();
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);
    if (!NextDamage(3000)) {
      ++lost;
      continue;
    }
    auto last = Clock::now();
    while (NextDamage(100)) last = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(last - sent).count());
  }
  if (ms.empty()) {
    std::printf("no repaint seen after any of %d keys\n", rounds);
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
  };
  std::printf(
      "zoom key to repainted window on the server, %zu rounds (%d without a repaint): "
      "median %.1f ms, 90%% %.1f ms, best %.1f ms, worst %.1f ms; goal 16 ms: %s (median %.2fx the goal)\n",
      ms.size(), lost, at(0.5), at(0.9), ms.front(), ms.back(), at(0.5) <= 16.0 ? "met" : "missed",
      at(0.5) / 16.0);
  XCloseDisplay(d);
  return 0;
}
