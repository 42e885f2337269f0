#!/usr/bin/env bash
# Our TIFF reader and T.6 writer against libtiff in one run, two kinds of
# figures:
#  - in process: CTiffFile against libtiff linked into the same benchmark,
#    on the same A4 300 dpi page and the same strip layout (one strip);
#  - whole process against whole process (median of 21 runs, interleaved): imgtool
#    tiff2pnm against tifftopnm on a T.6 page, imgtool pnm2tiff g4 against
#    pnmtotiff -g4 on the same PBM, output to a pipe or a file alike.
# Ratios are ours / libtiff (below 1: we are faster).
#   bench/tiff/run_tiff_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target tiff_bench imgtool -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# Repetitions of ours and libtiff's in random interleaved order, so that a
# machine whose speed drifts weighs on both alike; the median of each.
"$build/bench/tiff_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/tiff.json" --benchmark_out_format=json >/dev/null
python3 - "$work/tiff.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(name):
    b = runs[name]
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print("in process (A4 300 dpi, one strip), median of 9 interleaved repetitions:")
for c, label in ((1, "uncompressed"), (4, "T.6")):
    o, t = ms(f"BM_Read/{c}"), ms(f"BM_LibtiffRead/{c}")
    print(f"  read {label:12}  ours {o:6.2f} ms   libtiff {t:6.2f} ms   ours/libtiff = {o / t:.2f}")
o, t = ms("BM_Write/4"), ms("BM_LibtiffWriteG4")
print(f"  write T.6          ours {o:6.2f} ms   libtiff {t:6.2f} ms   ours/libtiff = {o / t:.2f}")
PY

words="cheque batch pocket scanner feeder MICR image strip Group window 0123 4567 Pagedesk"
text=$(python3 -c "
import random; random.seed(1); w='$words'.split()
print('\n'.join(' '.join(random.choice(w) for _ in range(14)) for _ in range(95)))")
convert -size 2480x3508 xc:white -font DejaVu-Sans -pointsize 28 -fill black -annotate +80+90 "$text" \
  -monochrome "$work/page.pbm"
"$build/bin/imgtool" pnm2tiff "$work/page.pbm" "$work/page-g4.tif" g4 --dpi 300
python3 "$root/bench/whole_process.py" --runs 21 \
  "T.6 page to PBM|$build/bin/imgtool tiff2pnm $work/page-g4.tif 1 -|tifftopnm $work/page-g4.tif" \
  "PBM to a T.6 page|$build/bin/imgtool pnm2tiff $work/page.pbm $work/ours.tif g4 --dpi 300|pnmtotiff -g4 -output $work/theirs.tif $work/page.pbm"
