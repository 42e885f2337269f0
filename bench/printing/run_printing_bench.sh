#!/usr/bin/env bash
# Builds the printing benchmark in a release tree, runs it once and prints the
# time of printing an A4 300 dpi bi-level page at fit to paper on a 600 dpi
# printer and its ratio to the band copies alone (goal: at most 2x).
#   bench/printing/run_printing_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target printing_bench -j3 >/dev/null
json=$(mktemp)
spool=$(mktemp -d)
trap 'rm -rf "$json" "$spool"' EXIT
SCANDESK_HEADLESS=1 SCANDESK_SPOOL_DIR="$spool" "$build/bench/printing_bench" --benchmark_out="$json" \
  --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
page, copies = ms("BM_PrintPage_FitPaper"), ms("BM_BandCopies_FitPaper")
print(f"A4 300 dpi bi-level page, fit to paper, 600 dpi printer: {page:.2f} ms = {page / copies:.1f}x "
      f"the band copies alone ({copies:.3f} ms); goal 2x: {'met' if page <= 2 * copies else 'missed'}")
PY
