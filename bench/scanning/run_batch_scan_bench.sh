#!/usr/bin/env bash
# Builds the batch benchmark in a release tree and runs it once: images per
# second, time per stage and its share, and the cost per image early and late
# in the run, for cheques (single-page and multi-page files) and A4 pages,
# and the memory the process holds early and late in the run, with its peak.
# Goals: at least 100 cheque images per second, 30 A4 pages per second, a
# flat cost per image and flat memory over the run. CASES picks among
# a (cheques), b (cheques into one file) and c (A4 pages); all by default.
#   bench/scanning/run_batch_scan_bench.sh [images] [build-dir] [cases]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
images=${1:-5000}
build=${2:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target batch_scan_bench -j3 >/dev/null
"$build/bench/batch_scan_bench" "$images" "${3:-abc}"
