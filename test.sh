#!/usr/bin/env bash
# Builds everything with sanitizers and runs every test:
#   build/asan  AddressSanitizer + UndefinedBehaviorSanitizer, all unit and end-to-end tests
#   build/tsan  ThreadSanitizer, the tests their folders mark TSAN
#   build/fuzz  clang libFuzzer targets, each run for a short smoke (FUZZ_SECONDS, default 30)
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}

# Every tree is built with warnings as errors: the compilers install-deps.sh
# installs print none for this tree, and a new one fails here, not later.
configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON "$@" >/dev/null
}

# Tests that need an outside program scripts/install-deps.sh installs fail, not skip, without it.
export SCANDESK_TEST_SCRIPT=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

echo "== Formatting"
bash scripts/check-format.sh

echo "== ASan/UBSan build"
configure build/asan -DSANITIZE=ON
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --no-tests=error

echo "== TSan build"
configure build/tsan -DTSAN=ON
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --no-tests=ignore

if command -v clang++ >/dev/null; then
  echo "== Fuzz smoke (${fuzz_seconds}s each)"
  CC=clang CXX=clang++ configure build/fuzz -DFUZZ=ON -DFUZZ_SECONDS="$fuzz_seconds"
  cmake --build build/fuzz -j "$jobs"
  ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -L fuzz --no-tests=ignore
fi

echo "All builds and tests passed."
