#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with AddressSanitizer and UBSan, runs every test, runs the
# port library's threaded test under ThreadSanitizer, renders the README's
# screenshots, then a short run of each fuzz target (clang, its
# own build folder). The fuzz stage runs even when tests fail, so that one run
# reports on every stage; the last
# lines name each stage's outcome, and the status is non-zero when any failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLET_TEST_BUILD:-$top/build-ci}"
jobs="${QUILLET_JOBS:-$(nproc)}"

declare -A result=([build]="not run" [tests]="not run" [threads]="not run" [screenshots]="not run"
  [fuzz]="not run")
report() {
  echo
  echo "== test.sh: build ${result[build]}, tests ${result[tests]}," \
    "threads ${result[threads]}, screenshots ${result[screenshots]}, fuzz ${result[fuzz]}"
}
trap report EXIT

if ! "$top/scripts/deps.sh"; then
  result[build]="FAILED (installing the Debian packages)"
  exit 1
fi
if cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON &&
  cmake --build "$build" -j"$jobs"; then
  result[build]=passed
else
  result[build]=FAILED
  result[tests]="skipped (nothing to test without a build)"
  result[threads]="skipped (nothing to test without a build)"
  result[screenshots]="skipped (nothing to show without a build)"
fi

status=0
if [ "${result[build]}" = passed ]; then
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE tsan; then
    result[tests]=passed
  else
    result[tests]=FAILED
    status=1
  fi
else
  status=1
fi

# Threads: the tests labelled "tsan" are built with ThreadSanitizer (it cannot
# share a program with AddressSanitizer). A few runs, since a race shows only
# when the threads meet.
if [ "${result[build]}" = passed ]; then
  if ctest --test-dir "$build" --output-on-failure --no-tests=error -L tsan \
    --repeat until-fail:3; then
    result[threads]=passed
  else
    result[threads]=FAILED
    status=1
  fi
fi

# Screenshots: the README's pictures of the windows, rendered under Xvfb into
# docs/; a window that does not show fails the run.
if [ "${result[build]}" = passed ]; then
  if ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$top/scripts/screenshots.sh" "$build"; then
    result[screenshots]=passed
  else
    result[screenshots]=FAILED
    status=1
  fi
fi

# The fuzz build is its own (clang), so it runs whatever became of the above.
if QUILLET_JOBS="$jobs" "$top/scripts/fuzz.sh"; then
  result[fuzz]=passed
else
  result[fuzz]=FAILED
  status=1
fi
exit "$status"
