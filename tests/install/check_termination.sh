#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real copy of the program, ended by SIGTERM while it asks whether to
# restore the glyphs a copy that is gone left behind: it ends at once without
# an answer, writes its settings, and leaves those glyphs for the next start.
# Usage: check_termination.sh BUILD_DIR
set -euo pipefail
build=$1
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$dir/log" ] && cat "$dir/log" >&2; exit 1; }

cp "$build/bin/quillet" "$build/bin/Models.Dat" "$dir/"
set_file="$dir/Quillet-recover-1-gone-A.cgh"
{
  printf '; Model = Standard\r\n; Font = A\r\n; Scan = Column\r\n; Current = A\r\n;\r\n'
  printf 'HD 80%070d\r\n' 0
  for _ in $(seq 127); do printf 'HD %072d\r\n' 0; done
} >"$set_file"
cp "$set_file" "$dir/expected.cgh"

export QT_QPA_PLATFORM=offscreen
QUILLET_REPORT_STARTUP=1 "$dir/quillet" 2>"$dir/log" &
pid=$!
# Real time, and generous: the machine may be loaded.
for _ in $(seq 1200); do
  grep -q '^main window shown' "$dir/log" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended early"
  sleep 0.05
done
grep -q '^main window shown' "$dir/log" || fail "the main window never appeared"
# The question comes right after the window.
sleep 1
kill -TERM "$pid"
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs 30 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

[ -f "$dir/Quillet.INI" ] || fail "no settings written"
# The copy had claimed the set for its question when the signal came.
[ -f "$dir/Quillet-recover-1-gone.lock" ] || fail "the restore question never came"
cmp -s "$set_file" "$dir/expected.cgh" || fail "the glyphs of the copy that is gone were taken"
for f in "$dir"/Quillet-recover-*; do
  case "$f" in
    "$set_file" | "$dir/Quillet-recover-1-gone.lock") ;;
    *) fail "left behind: $f" ;;
  esac
done
echo "ended on SIGTERM without an answer; settings written; the recovery set kept"
