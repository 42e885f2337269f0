#!/usr/bin/env bash
# Instructions per pixel (of the full-resolution page) of encode and decode of
# a 1728 x 2376 text page, as one layer and with three differential layers
# (D = 3), counted by callgrind inside the coding calls only.
#   bench/jbig/callgrind.sh [build dir, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target jbig_page_coder jbig_bench >/dev/null
coder="$build/bin/jbig_page_coder"
"$coder" 1 >/dev/null  # renders the page fixture outside the count
out=$(mktemp -d)
for tp in 1 0; do
  for d in 0 3; do
    # jbigEncode by its exact name: the layer coders inside it begin with it too.
    for phase in jbigEncode 'jbigDecodeNextLayer*'; do
      valgrind --tool=callgrind --callgrind-out-file="$out/cg" --collect-atstart=no \
        "--toggle-collect=$phase" "$coder" "$tp" "$d" >"$out/size" 2>/dev/null
      read -r w h bytes <"$out/size"
      ir=$(callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
      awk -v ir="$ir" -v px=$((w * h)) -v tp="$tp" -v d="$d" -v phase="${phase%\*}" -v bytes="$bytes" \
        'BEGIN { printf "tp=%d D=%d %-20s %12d instructions  %6.2f per pixel  (%d coded bytes)\n", tp, d, phase, ir, ir / px, bytes }'
    done
  done
done
rm -rf "$out"
