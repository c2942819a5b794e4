#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a display of its own: Xvfb picks a free display number
# itself and tells it once it accepts clients, so tests running side by side
# never take the same display (as xvfb-run -a can) nor start before it is up.
# Usage: with-xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
set -euo pipefail
screen=$1
shift
numbers=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numbers" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$numbers"' EXIT
# Real time: a loaded machine may take a while to start the server.
for _ in $(seq 1 600); do
  [ -s "$numbers" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$numbers" ] || { echo "Xvfb did not report a display" >&2; exit 1; }
DISPLAY=:$(head -n1 "$numbers")
export DISPLAY
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
