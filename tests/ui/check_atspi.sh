#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window program on Xvfb with a session bus and the accessibility bus, its
# windows walked as a screen reader walks them (atspi_tree.py).
# Usage: check_atspi.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/bin/quillet" "$build/bin/Models.Dat" "$dir/"
[ -f "$build/bin/libvelport.so" ] && cp "$build/bin/libvelport.so" "$dir/"
cat >"$dir/run.sh" <<RUN
set -eu
eval "\$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=\$!
status=0
/usr/bin/python3 "$here/atspi_tree.py" "$dir/quillet" || status=\$?
kill "\$launcher" "\$DBUS_SESSION_BUS_PID" 2>/dev/null || true
exit \$status
RUN
# The program's own look; the X plugin's D-Bus library keeps a buffer to the end.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QT_QPA_PLATFORMTHEME= \
  QT_STYLE_OVERRIDE=Fusion "$here/../support/with-xvfb.sh" 1280x1024x24 bash "$dir/run.sh"
