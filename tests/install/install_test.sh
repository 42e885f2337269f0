#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a tree that runs on its own:
# the installed program starts headless with the installed driver and ends
# cleanly on SIGTERM. `cpack -G DEB` makes a package holding the program, its
# libraries and its data.
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/scandesk bin/LumioUs.txt bin/ScandeskQX770kE.hlp lib/libscandesk_win.so lib/libscandesk_afx.so \
         lib/libscandesk_cups.so lib/libveljpeg.so lib/libvelhelp.so "lib/Tarsk Electronics/QX770k/libTarsDrova.so" \
         share/applications/scandesk.desktop share/icons/hicolor/32x32/apps/scandesk.png; do
  [ -e "$prefix/$f" ] || fail "the installed tree has no $f"
done
# Relative RPATHs only: nothing of the build tree is named in the installed files.
for f in "$prefix/bin/scandesk" "$prefix"/lib/*.so "$prefix/lib/Tarsk Electronics/QX770k/libTarsDrova.so"; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qv '\$ORIGIN'; then fail "$f has an absolute RPATH"; fi
done

# Its own libraries come from the installed tree.
for lib in libscandesk_win.so libscandesk_afx.so; do
  found=$(ldd "$prefix/bin/scandesk" | sed -n "s|^[[:space:]]*$lib => \(.*\) (0x.*|\1|p")
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/lib/$lib")" ] ||
    fail "scandesk loads $lib from '$found', not from the prefix"
done

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    SCANDESK_HEADLESS=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    "$prefix/bin/scandesk" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
# Started once it has made its settings folder; the ordinary ending saves the
# window position in the registry file and the driver's settings file.
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the installed program ended by itself"; }
  [ -d "$work/config/Tarsk Electronics" ] && break
  sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/err.txt" >&2; fail "the installed program ended by itself"; }
kill -TERM "$pid"
status=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the installed program did not end within 30 s of SIGTERM"
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; fail "the installed program ended with $status"; }
[ -s "$work/config/Scandesk/user.reg" ] || fail "the program ended without saving its window position"

trap cleanup EXIT

# The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in ./usr/bin/scandesk ./usr/bin/LumioUs.txt ./usr/bin/ScandeskQX770kE.hlp ./usr/lib/libscandesk_win.so \
         ./usr/lib/libscandesk_afx.so ./usr/lib/libscandesk_cups.so ./usr/lib/libveljpeg.so ./usr/lib/libvelhelp.so \
         "./usr/lib/Tarsk Electronics/QX770k/libTarsDrova.so" ./usr/share/applications/scandesk.desktop \
         ./usr/share/icons/hicolor/32x32/apps/scandesk.png; do
  grep -qF -- "$f" <<<"$listing" || fail "the package has no $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
# CUPS and cairo come with the printing module, which the program loads itself.
for d in libpng16-16 libfreetype6 libjpeg62-turbo libcups2 libcairo2 fonts-dejavu-core fonts-wqy-microhei; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
echo "installed tree ran and ended cleanly; package $(basename "$deb") holds the program"
