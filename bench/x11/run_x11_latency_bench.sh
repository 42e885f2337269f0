#!/usr/bin/env bash
# Builds the program and the latency benchmark in a release tree, shows the
# program on a virtual X server with a 1700 x 2200 page open, and measures
# from a zoom key sent to the server to the repainted window on the server.
#   bench/x11/run_x11_latency_bench.sh [build-dir] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
rounds=${2:-40}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target scandesk x11_drive x11_latency_bench -j3 >/dev/null

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A bi-level page of 1700 x 2200 (A4-like at 200 dpi) with something on it.
convert -size 1700x2200 xc:white -fill black -draw "rectangle 100,100 1600,260" \
  -draw "circle 850,1100 850,1700" -fill white -draw "rectangle 300,900 1400,1300" \
  -monochrome -compress Group4 "$work/page.tif"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

mkdir -p "$work/home" "$work/config" "$work/run"
chmod 700 "$work/run"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" "$build/bin/scandesk" 2>/dev/null &
program_pid=$!
drive="$build/tests/x11_drive"
main=$("$drive" find "Pagedesk for QX-335k/770k" 30000 | cut -d' ' -f1)
"$drive" key Alt+f o
"$drive" find Open 10000 >/dev/null
"$drive" type "$work/page.tif"
"$drive" key Return
sleep 2

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$build/bench/x11_latency_bench" "$main" "$rounds"
