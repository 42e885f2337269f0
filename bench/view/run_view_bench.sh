#!/usr/bin/env bash
# Builds the page-view benchmark in a release tree, runs it once and prints
# each redraw's time and its ratio to a memcpy of the destination pixels.
#   bench/view/run_view_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target view_bench -j3 >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
SCANDESK_HEADLESS=1 "$build/bench/view_bench" --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
floor = ms("BM_Memcpy_Destination")
for name, what in (("BM_Redraw_FitWindow/pseudo_gray:1", "fit to window, pseudo-grey"),
                   ("BM_Redraw_FitWindow/pseudo_gray:0", "fit to window, black and white"),
                   ("BM_Redraw_100_Scrolled", "100 %, scrolled")):
    t = ms(name)
    print(f"redraw {what}: {t:.2f} ms = {t / floor:.1f}x memcpy of the destination ({floor:.3f} ms); "
          f"goal 3 ms: {'met' if t <= 3.0 else 'missed'}")
doc, bare = ms("BM_Document_Rotate_A4"), ms("BM_Raster_Rotate_A4")
print(f"A4 quarter turn through the document: {doc:.2f} ms = {doc / bare:.2f}x the bare turn ({bare:.2f} ms)")
PY
