#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up cost of the program: time from process start until the main window
# is shown, less the title box's fixed 4.0 s of pauses, and the resident
# memory once the window is up. Goals: under 300 ms and under 60 MB.
# The program reports the moment itself (QUILLET_REPORT_STARTUP), measured
# against the kernel's record of its start; polling the X server from here
# would cost more than what is measured.
# Usage: bench/app/startup.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  # A display number of its own: other X servers may come and go meanwhile.
  exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24" "$0" "$build" "$runs"
fi
program="$build/bin/quillet"
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 1; }

pauses_ms=4000
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/quillet"
printf 'QL    Model data for Quillet   01-01-2026   00:00:00\r\n' >"$folder/Models.Dat"

costs=() rss=()
for run in $(seq "$runs"); do
  log="$folder/run$run.txt"
  QUILLET_REPORT_STARTUP=1 "$folder/quillet" 2>"$log" &
  pid=$!
  shown=""
  for _ in $(seq 300); do
    shown=$(sed -n 's/^main window shown \([0-9]*\) ms.*/\1/p' "$log")
    [ -n "$shown" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$shown" ] || { echo "run $run: the main window never appeared" >&2; cat "$log" >&2; kill "$pid" 2>/dev/null; exit 1; }
  sleep 0.3
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  cost=$(( shown - pauses_ms ))
  costs+=("$cost") rss+=("$kb")
  printf 'run %d: shown after %d ms, start-up cost %d ms, resident %d KB\n' "$run" "$shown" "$cost" "$kb"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
m_cost=$(median "${costs[@]}")
m_rss=$(median "${rss[@]}")
printf 'median start-up cost: %d ms (goal < 300 ms)\n' "$m_cost"
printf 'median resident memory: %.1f MB (goal < 60 MB)\n' "$(echo "$m_rss / 1024" | bc -l)"
