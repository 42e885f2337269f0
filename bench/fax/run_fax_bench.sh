#!/usr/bin/env bash
# Times the fax codec against libtiff on the same multi-page files in one run:
# decoding every page of a T.6 file (imgtool faxdecode against tiffcp -c none)
# and coding every page of an uncompressed bi-level file as T.6 (imgtool
# faxencode against tiffcp -c g4). Prints our time / libtiff's time.
#   bench/fax/run_fax_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target imgtool -j3 >/dev/null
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
tiffcp -c none "${pages[@]}" "$work/plain.tif"
tiffcp -c g4 "$work/plain.tif" "$work/g4.tif"

python3 - "$build/bin/imgtool" "$work" <<'PY'
import resource, subprocess, sys, time
imgtool, work = sys.argv[1], sys.argv[2]
# The best of several runs, as processor time (user + system) of the command:
# on a shared machine wall time mostly measures the neighbours.
def best(cmd, runs=7):
    times = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return min(times)
pairs = {
    "decode 36 G4 pages": ([imgtool, "faxdecode", f"{work}/g4.tif", f"{work}/ours.pbm"],
                           ["tiffcp", "-c", "none", f"{work}/g4.tif", f"{work}/theirs.tif"]),
    "encode 36 G4 pages": ([imgtool, "faxencode", f"{work}/plain.tif", f"{work}/ours.tif"],
                           ["tiffcp", "-c", "g4", f"{work}/plain.tif", f"{work}/theirs_g4.tif"]),
}
for name, (ours, theirs) in pairs.items():
    best(ours, 1); best(theirs, 1)  # warm the caches
    o, t = best(ours), best(theirs)
    print(f"{name}: ours {o * 1000:.1f} ms, libtiff {t * 1000:.1f} ms, ours/libtiff = {o / t:.2f}")
PY
