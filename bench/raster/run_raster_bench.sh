#!/usr/bin/env bash
# The raster operations against netpbm in one run, two kinds of figures:
#  - in process (processor time, median of 9 interleaved repetitions): our quarter turn
#    of an A4 600 dpi bi-level page against pamflip's own turn (pamflip
#    -cw/-ccw minus pamflip -null, same page);
#  - whole process against whole process (median of 21 runs, interleaved): imgtool
#    rotate right/left against pamflip -cw/-ccw, imgtool scale of an A4
#    600 dpi grey and colour page to 1240 x 1754 against pamscale, both
#    reading the same file and writing to a pipe.
# Ratios are ours / peer (below 1: we are faster), except the turn, where the
# factor says how many times faster ours is.
#   bench/raster/run_raster_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target raster_bench tifftools_bench imgtool -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# Repetitions in random interleaved order: a drifting machine weighs on ours
# and pamflip's alike.
"$build/bench/raster_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/raster.json" \
  --benchmark_out_format=json >/dev/null
"$build/bench/tifftools_bench"
python3 - "$work/raster.json" <<'PY'
import json, sys
# The median of the nine repetitions of each (the machine may be busy).
runs = {b["run_name"].split("/real_time")[0].split("/iterations")[0]: b
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
# Processor time: ours from the benchmark thread, pamflip's from its
# processes (reported as manual time); a busy machine distorts it far less
# than wall time.
def ms(name):
    b = runs[name]
    key = "real_time" if name.startswith("BM_Pamflip") else "cpu_time"
    return b[key] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print("in process (A4 600 dpi, 4960 x 7016, 1 bit), processor time, median of 9 interleaved repetitions:")
null = ms("BM_Pamflip_A4_1bit/null")
for ours, peer in (("right", "cw"), ("left", "ccw")):
    turn = ms(f"BM_Rotate_A4_1bit/{ours}")
    theirs = ms(f"BM_Pamflip_A4_1bit/{peer}") - null
    print(f"  turn {ours:5}: ours {turn:.2f} ms; pamflip -{peer} minus -null {theirs:.1f} ms = {theirs / turn:.1f}x faster;"
          f" memcpy {ms('BM_Memcpy_A4_1bit'):.2f} ms = {turn / ms('BM_Memcpy_A4_1bit'):.1f}x memcpy")
PY

# Whole processes on the same files.
words="cheque batch pocket scanner feeder MICR image strip Group window 0123 4567"
text=$(python3 -c "
import random; random.seed(3); w='$words'.split()
print('\n'.join(' '.join(random.choice(w) for _ in range(18)) for _ in range(130)))")
convert -size 4960x7016 xc:white -font DejaVu-Sans -pointsize 40 -fill black -annotate +200+300 "$text" \
  -monochrome "$work/a4.pbm"
pamdepth 255 "$work/a4.pbm" > "$work/a4.pgm"
pgmtoppm rgb:10/20/60-rgb:ff/f8/f0 "$work/a4.pgm" > "$work/a4.ppm"
python3 "$root/bench/whole_process.py" --runs 21 \
  "rotate right|$build/bin/imgtool rotate right $work/a4.pbm -|pamflip -cw $work/a4.pbm" \
  "rotate left|$build/bin/imgtool rotate left $work/a4.pbm -|pamflip -ccw $work/a4.pbm" \
  "scale grey to 1240x1754|$build/bin/imgtool scale $work/a4.pgm - 1240 1754|pamscale -width 1240 -height 1754 $work/a4.pgm" \
  "scale colour to 1240x1754|$build/bin/imgtool scale $work/a4.ppm - 1240 1754|pamscale -width 1240 -height 1754 $work/a4.ppm"
