#!/usr/bin/env bash
# Builds the program and what it loads (no test program) in a release tree
# and starts it with the simulated scanner, on the display named by DISPLAY
# when there is one, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

build=build/release
# Configured once; the build configures again by itself when a CMakeLists.txt
# changed, and a build with nothing new relinks nothing.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target scandesk

if [ "${SCANDESK_HEADLESS:-}" = 1 ]; then
  echo "Starting the program headless (SCANDESK_HEADLESS=1): its boxes and dialogs are written here and take their default answer; Ctrl+C ends it." >&2
elif [ -n "${DISPLAY:-}" ]; then
  echo "Starting the program on display $DISPLAY (headless, as it says, if that display cannot be opened)." >&2
else
  echo "No display (DISPLAY is not set): starting the program headless; its boxes and dialogs are written here and take their default answer; Ctrl+C ends it." >&2
fi
exec "$build/bin/scandesk" "$@"
