#!/usr/bin/env bash
# Builds the painting benchmark in a release tree, runs it once and prints the
# time to paint a 1280 x 1024 frame with two page windows from scratch, and
# that time as a multiple of one memset of the frame's pixels in the same run.
#   bench/paint/run_paint_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target paint_bench -j3 >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/paint_bench" --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
paint, memset = ms("BM_PaintFrameFromScratch"), ms("BM_MemsetFrame")
print(f"painting a 1280x1024 frame with two page windows: {paint:.2f} ms (goal: at most 5 ms); "
      f"one memset of the frame {memset:.3f} ms; ratio {paint / memset:.1f}x")
PY
