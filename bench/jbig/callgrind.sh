#!/usr/bin/env bash
# Instructions per pixel (of the full-resolution page) of encode and decode of
# a 1728 x 2376 text page, as one layer and with three differential layers
# (D = 3), counted by callgrind inside the coding calls only: the encoder from
# taking the rows to the last layer, the decoder layer by layer. Typical
# prediction on and off, and on with deterministic prediction (which only the
# differential layers use); then the ratios of three layers to one.
#   bench/jbig/callgrind.sh [build dir, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target jbig_page_coder jbig_bench >/dev/null
coder="$build/bin/jbig_page_coder"
"$coder" 1 >/dev/null  # renders the page fixture outside the count
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A count
for case in "1 0" "1 3" "0 0" "0 3" "1 3 1"; do
  read -r tp d dp <<<"$case"
  dp=${dp:-0}
  for phase in encode decode; do
    if [ "$phase" = encode ]; then
      toggles=(--toggle-collect='jbigTakeRows*' --toggle-collect='jbigEncodeNextLayer*')
    else
      toggles=(--toggle-collect='jbigDecodeNextLayer*')
    fi
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" --collect-atstart=no "${toggles[@]}" \
      "$coder" "$tp" "$d" "$dp" >"$out/size" 2>/dev/null
    read -r w h bytes <"$out/size"
    ir=$(callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    count[$tp$dp$d$phase]=$ir
    awk -v ir="$ir" -v px=$((w * h)) -v tp="$tp" -v dp="$dp" -v d="$d" -v phase="$phase" -v bytes="$bytes" \
      'BEGIN { printf "tp=%d dp=%d D=%d %-7s %12d instructions  %6.2f per pixel  (%d coded bytes)\n", tp, dp, d, phase, ir, ir / px, bytes }'
  done
done
# Three layers against one layer of the same page (the goal: at most 1.5);
# deterministic prediction only acts on the differential layers.
for phase in encode decode; do
  awk -v tp="${count[103$phase]}" -v tpdp="${count[113$phase]}" -v plain="${count[003$phase]}" \
    -v one="${count[100$phase]}" -v plainOne="${count[000$phase]}" -v phase="$phase" \
    'BEGIN { printf "three layers / one layer, %-7s TP %.2f  TP+DP %.2f  no TP %.2f\n", phase, tp / one, tpdp / one, plain / plainOne }'
done
