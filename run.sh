#!/usr/bin/env bash
# Builds the program and what it loads (no test program) in a release tree
# and starts it with the simulated scanner.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

build=build/release
# Configured once; the build configures again by itself when a CMakeLists.txt
# changed, and a build with nothing new relinks nothing.
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target scandesk

echo "Starting the program headless (its windows are not shown on a display); Ctrl+C ends it." >&2
exec "$build/bin/scandesk" "$@"
