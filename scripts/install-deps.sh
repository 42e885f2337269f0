#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the oracles need.
# Quick when everything is there already; needs root or sudo otherwise.
set -euo pipefail

# Each component adds what it needs to this list.
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core
  fonts-wqy-microhei  # the interface font's fallback for Japanese, Chinese and Korean texts
  libtiff-tools netpbm imagemagick libjpeg-turbo-progs
  libtiff-dev  # test oracle: libtiff's own compression 2 coder
  valgrind
  clang-format  # ./test.sh keeps the tree formatted with the repository's .clang-format
  jbigkit-bin  # test oracle only: an independent JBIG coder run as a process, never linked
  libcups2-dev libcairo2-dev  # real printers: CUPS, PDF documents made with cairo
  # printing tests: a private CUPS scheduler (with the PDF filter every CUPS
  # installation has), its tools, the IPP printer simulator (which needs a
  # D-Bus), and poppler to rasterise what the simulator receives
  cups-daemon cups-client cups-filters-core-drivers cups-ipp-utils dbus-daemon poppler-utils
  dpkg-dev  # cpack -G DEB reads the libraries' package dependencies with dpkg-shlibdeps
  pkg-config  # cairo's build flags; the install test builds a program against the codec libraries
  lintian file  # the install test checks the Debian package and that its binaries are stripped
  libx11-dev libxext-dev  # the display presenter: Xlib with MIT-SHM
  xvfb libxtst-dev        # display tests: a virtual X server, driven through the X test extension
  libxdamage-dev          # bench/x11: the damage extension sees the repainted window
  openbox                 # display tests: one test runs the program under a window manager
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
