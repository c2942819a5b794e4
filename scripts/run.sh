#!/usr/bin/env bash
# Builds Quillet and starts it from its build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
if [ -x "$build/bin/quillet" ]; then
  exec "$build/bin/quillet" "$@"
fi
echo "The program window is not built yet; built so far in $build/bin:"
ls "$build/bin"
