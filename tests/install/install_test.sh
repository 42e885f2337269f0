#!/usr/bin/env bash
# What a user gets from the README: the program target built as ./run.sh
# builds it (no test program) in a release tree of its own, then
#   - `cmake --install` into a scratch prefix gives a tree laid out as
#     installed (private libraries in lib/scandesk/, data in share/scandesk/,
#     nothing in lib/ itself) that runs on its own: the installed program
#     started headless from another folder ends cleanly on SIGTERM;
#   - another program builds against the installed codec libraries through
#     pkg-config alone and codes and decodes a page with each;
#   - `cpack -G DEB` makes a package of it that lintian passes without error;
#   - without its printing module the installed program, asked for the
#     printers on a virtual X server, says once on standard error why the
#     CUPS printers are missing (with X11_DRIVE, the test tree's x11_drive).
#   install_test.sh SOURCE_DIR RELEASE_TREE [X11_DRIVE]
# The release tree is kept between runs, like build/release, so a second run
# builds only what changed.
set -euo pipefail
source_dir=$1
tree=$2
drive=${3:-}
work=$(mktemp -d)
pid=""
xvfb=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# ---- The tree ./run.sh builds -------------------------------------------
# The sanitizers of the test tree stay out of it: it is configured afresh.
(
  unset CFLAGS CXXFLAGS LDFLAGS
  [ -f "$tree/build.ninja" ] ||
    cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$work/configure.txt" 2>&1 ||
    { cat "$work/configure.txt" >&2; exit 1; }
  cmake --build "$tree" -j "$(nproc)" --target scandesk >"$work/build.txt" 2>&1 ||
    { tail -50 "$work/build.txt" >&2; exit 1; }
) || fail "the program target did not build"
# Test programs land in tests/ (beside the build files of the tests/ folder).
built_tests=$(find "$tree/tests" -maxdepth 1 -type f -perm -u+x 2>/dev/null | head -5)
[ -z "$built_tests" ] || fail "building the program built test programs: $built_tests"

# ---- Installed ----------------------------------------------------------
prefix="$work/prefix with space"
cmake --install "$tree" --prefix "$prefix" >"$work/install.txt" 2>&1 ||
  { cat "$work/install.txt" >&2; fail "cmake --install failed right after building the program target"; }

# Debian keeps pkg-config files in the multiarch library folder.
multiarch=$(cc -print-multiarch)
pcdir=lib/${multiarch:+$multiarch/}pkgconfig
languages="LumioUs LumioJp LumioSp LumioFr LumioGe LumioIt LumioCh LumioKr"
expected=(bin/scandesk
  lib/scandesk/libscandesk_win.so lib/scandesk/libscandesk_afx.so lib/scandesk/libscandesk_cups.so
  lib/scandesk/libveljpeg.so lib/scandesk/libvelhelp.so "lib/scandesk/Tarsk Electronics/QX770k/libTarsDrova.so"
  lib/scandesk/libfaxcodec.so.1 lib/scandesk/libjbigcodec.so.1 lib/scandesk/libfaxcodec.so lib/scandesk/libjbigcodec.so
  include/scandesk/faxcodec.h include/scandesk/jbigcodec.h "$pcdir/faxcodec.pc" "$pcdir/jbigcodec.pc"
  share/applications/scandesk.desktop share/icons/hicolor/32x32/apps/scandesk.png
  share/doc/scandesk/copyright share/doc/scandesk/changelog.gz)
for l in $languages; do expected+=("share/scandesk/$l.txt"); done
for h in E J S F G I C K; do expected+=("share/scandesk/ScandeskQX770k$h.hlp"); done
for f in "${expected[@]}"; do
  [ -e "$prefix/$f" ] || fail "the installed tree has no $f"
done
# Nothing private where every program looks: no library in lib/ itself, no
# data beside the program.
stray=$(find "$prefix/lib" -maxdepth 1 \( -type f -o -type l \))
[ -z "$stray" ] || fail "files in lib/ itself: $stray"
[ "$(ls "$prefix/bin")" = scandesk ] || fail "bin/ holds more than the program: $(ls "$prefix/bin")"
# The codec libraries are versioned shared libraries.
for codec in faxcodec jbigcodec; do
  soname=$(readelf -d "$prefix/lib/scandesk/lib$codec.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$codec.so.1" ] || fail "lib$codec.so.1 has the SONAME '$soname'"
done
# Relative RPATHs only: nothing of the build tree is named in the installed files.
while IFS= read -r -d '' f; do
  if readelf -d "$f" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qv '\$ORIGIN'; then fail "$f has an absolute RPATH"; fi
done < <(find "$prefix/bin" "$prefix/lib" -type f -print0)

# Its own libraries come from the installed tree.
for lib in libscandesk_win.so libscandesk_afx.so; do
  found=$(ldd "$prefix/bin/scandesk" | sed -n "s|^[[:space:]]*$lib => \(.*\) (0x.*|\1|p")
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/lib/scandesk/$lib")" ] ||
    fail "scandesk loads $lib from '$found', not from the prefix"
done

# Started headless from another folder, with nothing of the build tree near.
mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/elsewhere"
chmod 700 "$work/runtime"
(cd "$work/elsewhere" &&
  exec env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    SCANDESK_HEADLESS=1 "$prefix/bin/scandesk" >"$work/out.txt" 2>"$work/err.txt") &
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
# Its texts came from the installed language file.
if grep -q "Undefined string" "$work/err.txt"; then cat "$work/err.txt" >&2; fail "the program found no language file"; fi

# ---- Without the printing module ------------------------------------------
# A user opens File > Print Setup (keys Alt+F, R) in the installed program
# whose libscandesk_cups.so is gone: the program tells why, once, on standard
# error, and still offers the spool printers.
if [ -n "$drive" ] && [ -x /usr/bin/Xvfb ]; then
  mv "$prefix/lib/scandesk/libscandesk_cups.so" "$work/libscandesk_cups.so"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display.txt" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 200); do
    grep -q . "$work/display.txt" 2>/dev/null && break
    sleep 0.1
  done
  display=":$(head -1 "$work/display.txt")"
  [ "$display" != ":" ] || fail "Xvfb did not start"
  x11=(env -i PATH=/usr/bin:/bin DISPLAY="$display")
  (cd "$work/elsewhere" &&
    exec "${x11[@]}" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
      "$prefix/bin/scandesk" >/dev/null 2>"$work/err-no-cups.txt") &
  pid=$!
  main=$("${x11[@]}" "$drive" find "Pagedesk for QX-335k/770k" 30000 | cut -d' ' -f1) ||
    { cat "$work/err-no-cups.txt" >&2; fail "the installed program showed no main window"; }
  "${x11[@]}" "$drive" focus "$main" 20000 >/dev/null || fail "the main window did not get the keyboard"
  "${x11[@]}" "$drive" key Alt+f r || fail "x11_drive could not press the keys"
  told="Scandesk: CUPS printers are not offered (the PNG spool printers are): "
  for _ in $(seq 1 200); do
    grep -qF "$told" "$work/err-no-cups.txt" && break
    sleep 0.1
  done
  "${x11[@]}" "$drive" find "Print Setup" 20000 >/dev/null ||
    { cat "$work/err-no-cups.txt" >&2; fail "no Print Setup dialog without the printing module"; }
  [ "$(grep -cF "$told" "$work/err-no-cups.txt")" = 1 ] && grep -F "$told" "$work/err-no-cups.txt" | grep -q libscandesk_cups.so ||
    { cat "$work/err-no-cups.txt" >&2; fail "the program did not say once, with the reason, that the printing module is missing"; }
  kill -KILL "$pid" "$xvfb"
  wait "$pid" "$xvfb" 2>/dev/null || true
  pid=""
  xvfb=""
  mv "$work/libscandesk_cups.so" "$prefix/lib/scandesk/libscandesk_cups.so"
fi

# ---- Another program against the installed codec libraries ----------------
export PKG_CONFIG_PATH="$prefix/$pcdir"
for codec in faxcodec jbigcodec; do
  [ "$(pkg-config --modversion "$codec")" = 1.0.0 ] || fail "pkg-config does not know $codec"
done
# The flags as a shell reads them (the prefix has a blank, escaped by pkg-config).
eval "flags=($(pkg-config --cflags --libs faxcodec jbigcodec))"
cc -std=c11 -Wall -Wextra -Werror -o "$work/codec_client" "$source_dir/tests/install/codec_client.c" \
  "${flags[@]}" 2>"$work/cc.txt" ||
  { cat "$work/cc.txt" >&2; fail "a C program does not build against the installed codec libraries"; }
mkdir -p "$work/codec"
(cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin "$work/codec_client" "$work/codec") ||
  fail "the C program against the installed codec libraries failed"

# ---- The Debian package -------------------------------------------------
cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work/package" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt" >&2; fail "cpack failed right after building the program target"; }
deb=$(ls "$work"/package/*.deb)
listing=$(dpkg-deb -c "$deb")
for f in "${expected[@]}"; do
  grep -qF -- "./usr/$f" <<<"$listing" || fail "the package has no /usr/$f"
done
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = scandesk ] || fail "the package is named $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "the package's version is $(field Version)"
[[ "$(field Maintainer)" =~ ^[^\<]+\<[^@]+@[^@\>]+\.[a-z]+\>$ && "$(field Maintainer)" != *localhost* ]] ||
  fail "the maintainer address is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 3 ] || fail "the package has no extended description"
depends=$(field Depends)
# CUPS and cairo come with the printing module, which the program loads itself.
for d in libc6 libstdc++6 libpng16-16 libfreetype6 libjpeg62-turbo libcups2 libcairo2 libx11-6 \
         fonts-dejavu-core fonts-wqy-microhei; do
  grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
# Stripped in the package; the tree it was made from keeps its symbols.
dpkg-deb -x "$deb" "$work/unpacked"
while IFS= read -r -d '' f; do
  file -b "$f" | grep -q 'ELF' || continue
  file -b "$f" | grep -q ', stripped' || fail "$f is not stripped in the package"
done < <(find "$work/unpacked" -type f -print0)
file -b "$tree/bin/scandesk" | grep -q 'not stripped' || fail "packing stripped the build tree's program"

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian reports errors"; }
echo "installed tree ran and ended cleanly; codec libraries built against; $(basename "$deb") passes lintian:"
cat "$work/lintian.txt"
