#!/usr/bin/env bash
# Builds the printing benchmark in a release tree, runs it once and prints the
# time of printing an A4 300 dpi bi-level page at fit to paper on a 600 dpi
# printer, StartPage to EndPage, on the spool printer and on a CUPS queue:
# its ratio to cairo putting the same page image on a PDF page (goal: at
# most 2x) and the page's peak memory over its one-bit size at the printer's
# resolution (goal: at most 2).
#   bench/printing/run_printing_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target printing_bench -j3 >/dev/null
json=$(mktemp)
spool=$(mktemp -d)
trap 'rm -rf "$json" "$spool"' EXIT
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
SCANDESK_HEADLESS=1 SCANDESK_SPOOL_DIR="$spool" "$build/bench/printing_bench" --benchmark_out="$json" \
  --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = next(v for k, v in runs.items() if k.split("/")[0] == name)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
cairo, copies = ms("BM_CairoPage_A4_600"), ms("BM_BandCopies_FitPaper")
print(f"cairo putting the 600 dpi page image on a PDF page: {cairo:.2f} ms; the band copies alone: {copies:.2f} ms")
for name, sink in (("BM_PrintPage_FitPaper", "spool (PNG)"), ("BM_PrintPage_FitPaper_Cups", "CUPS (PDF)")):
    b = next((v for k, v in runs.items() if k.split("/")[0] == name), None)
    if not b or b.get("error_occurred"):
        print(f"{sink}: not run ({b.get('error_message') if b else 'missing'})")
        continue
    page, peak = ms(name), b["peak_per_1bit_page"]
    print(f"A4 300 dpi bi-level page, fit to paper, 600 dpi printer, {sink}: {page:.2f} ms per page = "
          f"{page / cairo:.2f}x cairo (goal 2x: {'met' if page <= 2 * cairo else 'missed'}); peak "
          f"{b['peak_MB']:.1f} MB = {peak:.2f}x the 1-bit page (goal 2x: {'met' if peak <= 2 else 'missed'})")
PY
