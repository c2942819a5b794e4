#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in their own folder and runs each
# briefly from the seed inputs. Any finding fails the script.
#   QUILLET_FUZZ_BUILD  build folder (default: <repo>/build-fuzz)
#   QUILLET_FUZZ_TIME   seconds per target (default: 20)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLET_FUZZ_BUILD:-$top/build-fuzz}"
seconds="${QUILLET_FUZZ_TIME:-20}"
jobs="${QUILLET_JOBS:-$(nproc)}"
targets=(hexfont settings modeltable fontimport picture answers encode textreader vprinter vprinter_port vprinter_commands)

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLET_FUZZ=ON -DBUILD_TESTING=OFF -DQUILLET_BUILD_UI=OFF
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  work="$build/corpus-$t"
  mkdir -p "$work" "$build/findings-$t"
  echo "== fuzz_$t for ${seconds}s"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings-$t/" -print_final_stats=1 \
    "$work" "$top/fuzz/corpus/$t"
done
