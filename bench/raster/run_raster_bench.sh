#!/usr/bin/env bash
# Builds the raster benchmarks in a release tree, runs them once and prints
# how the A4 turn compares with pamflip and with memcpy in that same run.
#   bench/raster/run_raster_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target raster_bench tifftools_bench -j3 >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/raster_bench" --benchmark_out="$json" --benchmark_out_format=json
"$build/bench/tifftools_bench"
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/real_time")[0].split("/iterations")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
for turn in ("BM_Rotate_A4_1bit/right", "BM_Rotate_A4_1bit/left"):
    print(f"{turn}: {ms(turn):.2f} ms; pamflip -r90 {ms('BM_Pamflip_A4_1bit'):.1f} ms "
          f"= {ms('BM_Pamflip_A4_1bit') / ms(turn):.0f}x faster; "
          f"memcpy {ms('BM_Memcpy_A4_1bit'):.2f} ms = {ms(turn) / ms('BM_Memcpy_A4_1bit'):.1f}x memcpy")
PY
