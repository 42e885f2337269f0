#!/usr/bin/env bash
# The fax codec against libtiff on the same 36-page document in one run, two
# kinds of figures:
#  - in process: decoding every T.6 page with our strip decoder against
#    libtiff linked into the same benchmark (fax_bench);
#  - whole process against whole process (median of 21 runs, interleaved): imgtool
#    faxdecode against tiffcp -c none, imgtool faxencode against tiffcp -c g4,
#    every page one strip on both sides, as our writer makes them; the two
#    coders' strips are compared byte for byte.
# Then the same figures on each kind of page of a varied A4 300 dpi set
# (bench/page_set.sh: text at three sizes, halftones, thin lines, a
# checkerboard, near-blank and blank, and a tiny image that is almost all
# process start), one ratio per kind and direction, every kind's strips
# compared with libtiff's too.
# Ratios are ours / libtiff (below 1: we are faster).
#   bench/fax/run_fax_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target imgtool fax_bench -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Three A4 300 dpi pages: two of text and a form of lines and boxes, twelve
# times over: a 36-page document.
words="cheque batch pocket scanner feeder MICR image strip Group window 0123 4567 Pagedesk"
for seed in 1 2; do
  text=$(python3 -c "
import random; random.seed($seed); w='$words'.split()
print('\n'.join(' '.join(random.choice(w) for _ in range(14)) for _ in range(95)))")
  convert -size 2480x3508 xc:white -font DejaVu-Sans -pointsize 28 -fill black \
    -annotate +80+90 "$text" -monochrome "$work/page$seed.pbm"
done
draw=()
for y in $(seq 300 150 3300); do draw+=(-draw "line 150,$y 2330,$y"); done
for x in 150 900 1600 2330; do draw+=(-draw "line $x,300 $x,3300"); done
convert -size 2480x3508 xc:white -fill none -stroke black -strokewidth 3 "${draw[@]}" \
  -monochrome "$work/page3.pbm"
pages=()
for p in 1 2 3; do pnmtotiff -miniswhite "$work/page$p.pbm" > "$work/page$p.tif"; done
for i in $(seq 12); do pages+=("$work/page1.tif" "$work/page2.tif" "$work/page3.tif"); done
# One strip per page on both sides (3508 rows), as faxencode writes them.
tiffcp -c none -r 3508 "${pages[@]}" "$work/plain.tif"
tiffcp -c g4 -r 3508 "$work/plain.tif" "$work/g4.tif"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# Repetitions of ours and libtiff's in random interleaved order, so that a
# machine whose speed drifts weighs on both alike.
SCANDESK_FAX_BENCH_FILE="$work/g4.tif" "$build/bench/fax_bench" --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_out="$work/fax.json" --benchmark_out_format=json >/dev/null
python3 - "$work/fax.json" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(name):
    b = runs[name + "/real_time_median"]
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
o, t = ms("BM_OursDecodeAllPages"), ms("BM_LibtiffDecodeAllPages")
print(f"in process, median of 9 interleaved repetitions:\n  decode 36 T.6 pages          ours {o:8.1f} ms   libtiff {t:8.1f} ms   ours/libtiff = {o / t:.2f}")
PY

"$build/bin/imgtool" faxencode "$work/plain.tif" "$work/ours.tif"
echo "T.6 strips of 36 pages byte-identical to libtiff's: $(python3 "$root/bench/fax/same_strips.py" "$work/ours.tif" "$work/g4.tif")"
python3 "$root/bench/whole_process.py" --runs 21 \
  "decode 36 T.6 pages|$build/bin/imgtool faxdecode $work/g4.tif $work/ours.pbm|tiffcp -c none $work/g4.tif $work/theirs.tif" \
  "encode 36 T.6 pages|$build/bin/imgtool faxencode $work/plain.tif $work/ours_g4.tif|tiffcp -c g4 -r 3508 $work/plain.tif $work/theirs_g4.tif"

# Every kind of page: in process (decode and encode), byte for byte, and
# whole process.
kinds=$(bash "$root/bench/page_set.sh" 300 "$work/set")
pairs=()
echo "each kind of page four times over (four pages, A4 at 300 dpi but the tiny one):"
for kind in $kinds; do
  pnmtotiff -miniswhite "$work/set/$kind.pbm" > "$work/set/$kind.tif"
  tiffcp -c none -r 3508 "$work/set/$kind.tif" "$work/set/$kind.tif" "$work/set/$kind.tif" "$work/set/$kind.tif" \
    "$work/set/$kind-plain.tif"
  tiffcp -c g4 -r 3508 "$work/set/$kind-plain.tif" "$work/set/$kind-g4.tif"
  "$build/bin/imgtool" faxencode "$work/set/$kind-plain.tif" "$work/set/$kind-ours.tif"
  same=$(python3 "$root/bench/fax/same_strips.py" "$work/set/$kind-ours.tif" "$work/set/$kind-g4.tif")
  SCANDESK_FAX_BENCH_FILE="$work/set/$kind-g4.tif" SCANDESK_FAX_BENCH_PLAIN="$work/set/$kind-plain.tif" \
    "$build/bench/fax_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_out="$work/set/$kind.json" --benchmark_out_format=json >/dev/null
  python3 - "$work/set/$kind.json" "$kind" "$same" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def ms(name):
    b = runs[name + "/real_time_median"]
    return b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
d = ms("BM_OursDecodeAllPages") / ms("BM_LibtiffDecodeAllPages")
e = ms("BM_OursEncodeAllPages") / ms("BM_LibtiffEncodeAllPages")
floor = ms("BM_WriteFloorAllPages") / ms("BM_LibtiffDecodeAllPages")
print(f"  {sys.argv[2]:17} in process: decode ours/libtiff = {d:.2f} (writing the pages alone: {floor:.2f})   "
      f"encode ours/libtiff = {e:.2f}   strips byte-identical: {sys.argv[3]}")
PY
  pairs+=("decode $kind|$build/bin/imgtool faxdecode $work/set/$kind-g4.tif $work/set/ours.pbm|tiffcp -c none $work/set/$kind-g4.tif $work/set/theirs.tif")
  pairs+=("encode $kind|$build/bin/imgtool faxencode $work/set/$kind-plain.tif $work/set/ours_g4.tif|tiffcp -c g4 -r 3508 $work/set/$kind-plain.tif $work/set/theirs_g4.tif")
done
python3 "$root/bench/whole_process.py" --runs 21 --by-kind "${pairs[@]}"
