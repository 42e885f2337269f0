#!/usr/bin/env bash
# Builds the TIFF benchmarks in a release tree, runs them once and prints how
# our reader and T.6 writer compare with libtiff's tools in that same run.
#   bench/tiff/run_tiff_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target tiff_bench -j3 >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/tiff_bench" --benchmark_out="$json" --benchmark_out_format=json >&2
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs[name]
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
for c, label in ((1, "uncompressed"), (4, "T.6")):
    print(f"read A4 300 dpi {label}: {ms(f'BM_Read/{c}'):.2f} ms; tifftopnm {ms(f'BM_Tifftopnm/{c}'):.1f} ms "
          f"= {ms(f'BM_Tifftopnm/{c}') / ms(f'BM_Read/{c}'):.1f}x")
print(f"write A4 300 dpi T.6: {ms('BM_Write/4'):.2f} ms; tiffcp -c g4 {ms('BM_TiffcpG4'):.1f} ms "
      f"= {ms('BM_TiffcpG4') / ms('BM_Write/4'):.1f}x")
print(f"write A4 300 dpi uncompressed: {ms('BM_Write/1'):.2f} ms")
PY
