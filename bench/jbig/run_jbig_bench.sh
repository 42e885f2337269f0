#!/usr/bin/env bash
# The JBIG codec against jbigkit's pbmtojbg and jbgtopbm on an A4 600 dpi text
# page (4960 x 7016) as whole processes (median of 21 runs, interleaved), with the
# options matched so that the files must be byte-identical (checked): one
# layer, and three differential layers written lowest first; stripes of 128
# lines at the lowest layer, TPBON, TPDON and DPON (jbigkit's default), no
# stripe-index trailer; three layers once more with typical prediction only
# (deterministic prediction only acts on the differential layers, so one layer
# is the same either way). Ratios are ours / jbigkit (below 1: we are faster),
# and then our three layers against our one layer per direction. Then one
# layer on each kind of page of a varied A4 600 dpi set (bench/page_set.sh:
# text at three sizes, halftones, thin lines, a checkerboard, near-blank,
# blank and a tiny image that is almost all process start), one ratio per
# kind and direction, every file compared with pbmtojbg's. In-process times and instruction counts: jbig_bench and
# callgrind.sh beside this script.
#   bench/jbig/run_jbig_bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON >/dev/null
cmake --build "$build" --target imgtool -j3 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$build/bin/imgtool"

words="cheque batch pocket scanner feeder MICR image strip Group window 0123 4567"
text=$(python3 -c "
import random; random.seed(3); w='$words'.split()
print('\n'.join(' '.join(random.choice(w) for _ in range(18)) for _ in range(130)))")
convert -size 4960x7016 xc:white -font DejaVu-Sans -pointsize 40 -fill black -annotate +200+300 "$text" \
  -monochrome "$work/a4.pbm"

ours1="$tool jbigencode $work/a4.pbm $work/ours1.jbg --order 3 --options 28 --stripe 128 --no-index"
peer1="pbmtojbg -q -s 128 $work/a4.pbm $work/peer1.jbg"
ours3="$tool jbigencode $work/a4.pbm $work/ours3.jbg --layers 3 --order 3 --options 28 --stripe 128 --no-index"
peer3="pbmtojbg -d 3 -s 128 $work/a4.pbm $work/peer3.jbg"
ours3tp="$tool jbigencode $work/a4.pbm $work/ours3tp.jbg --layers 3 --order 3 --options 24 --stripe 128 --no-index"
peer3tp="pbmtojbg -d 3 -p 24 -s 128 $work/a4.pbm $work/peer3tp.jbg"
$ours1 && $peer1 && $ours3 && $peer3 && $ours3tp && $peer3tp
for file in "1:one layer" "3:three layers" "3tp:three layers, TP only"; do
  n=${file%%:*}
  if cmp -s "$work/ours$n.jbg" "$work/peer$n.jbg"; then same=yes; else same=NO; fi
  echo "${file#*:}: our file byte-identical to pbmtojbg's: $same ($(stat -c %s "$work/ours$n.jbg") bytes)"
done
# Three layers against one layer, ours, per direction, from the same rounds.
python3 "$root/bench/whole_process.py" --runs 21 \
  --within "encode, three layers / one layer|encode, three layers|encode, one layer" \
  --within "decode, three layers / one layer|decode, three layers|decode, one layer" \
  --within "encode, three layers TP / one layer|encode, three layers, TP|encode, one layer" \
  --within "decode, three layers TP / one layer|decode, three layers, TP|decode, one layer" \
  "encode, one layer|$ours1|$peer1" \
  "decode, one layer|$tool jbigdecode $work/peer1.jbg -|jbgtopbm $work/peer1.jbg" \
  "encode, three layers|$ours3|$peer3" \
  "decode, three layers|$tool jbigdecode $work/peer3.jbg -|jbgtopbm $work/peer3.jbg" \
  "encode, three layers, TP|$ours3tp|$peer3tp" \
  "decode, three layers, TP|$tool jbigdecode $work/peer3tp.jbg -|jbgtopbm $work/peer3tp.jbg"

# One layer on every kind of page. pbmtojbg moves the adaptive template
# pixel on halftones, which our coder does not: -m 0 (and --mx 0, the header
# field) keeps the files comparable byte for byte.
kinds=$(bash "$root/bench/page_set.sh" 600 "$work/set")
pairs=()
for kind in $kinds; do
  page="$work/set/$kind.pbm"
  $tool jbigencode "$page" "$work/set/$kind-ours.jbg" --order 3 --options 28 --stripe 128 --no-index --mx 0
  pbmtojbg -q -m 0 -s 128 "$page" "$work/set/$kind-peer.jbg"
  if cmp -s "$work/set/$kind-ours.jbg" "$work/set/$kind-peer.jbg"; then same=yes; else same=NO; fi
  echo "$kind: our file byte-identical to pbmtojbg's: $same ($(stat -c %s "$work/set/$kind-ours.jbg") bytes)"
  pairs+=("encode $kind|$tool jbigencode $page $work/set/ours.jbg --order 3 --options 28 --stripe 128 --no-index --mx 0|pbmtojbg -q -m 0 -s 128 $page $work/set/peer.jbg")
  pairs+=("decode $kind|$tool jbigdecode $work/set/$kind-peer.jbg -|jbgtopbm $work/set/$kind-peer.jbg")
done
python3 "$root/bench/whole_process.py" --runs 21 --by-kind "${pairs[@]}"
