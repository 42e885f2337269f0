#!/usr/bin/env bash
# Builds a release tree and starts the program from it.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -x build/release/bin/scandesk ]; then
  exec build/release/bin/scandesk "$@"
fi

echo "The program is not built yet; the deliverables built so far:"
for f in build/release/bin/* build/release/lib/*.so build/release/lib/*/*/*.so; do
  [ -e "$f" ] && echo "  $f"
done
exit 0
