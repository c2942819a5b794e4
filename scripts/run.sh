#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillet and starts it from its build folder, with the virtual printer
# on a pseudo-terminal as the printer of serial port 1 (COMDevice1 in
# Quillet.INI). Set QUILLET_NO_VIRTUAL_PRINTER=1 to keep the settings as they are;
# QUILLET_VIRTUAL_PRINTER_TCP=1 puts the printer on a loopback network port instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target quillet velport virtual-printer
bin="$build/bin"
if [ ! -x "$bin/quillet" ]; then
  echo "The program window is not built (Qt 6 missing?); built in $bin:"
  ls "$bin"
  exit 1
fi

vp="$build/tools/virtual-printer/virtual-printer"
ini="$bin/Quillet.INI"
device_line='^[[:space:]]*[Cc][Oo][Mm][Dd][Ee][Vv][Ii][Cc][Ee]1[[:space:]]*='
if [ -x "$vp" ] && [ -z "${QUILLET_NO_VIRTUAL_PRINTER:-}" ]; then
  # The printer lives as long as its standard input stays open; its memory
  # outlives the run in a file, as NV memory does a power cycle.
  nv="$build/virtual-printer-nv.bin"
  vp_args=(--dump "$nv")
  [ -f "$nv" ] && vp_args+=(--load "$nv@0")
  [ -z "${QUILLET_VIRTUAL_PRINTER_TCP:-}" ] || vp_args+=(--tcp 0)
  coproc VPRINTER { exec "$vp" "${vp_args[@]}"; }
  read -r device <&"${VPRINTER[0]}"
  previous=""
  if [ -f "$ini" ]; then
    previous=$(grep -E "$device_line" "$ini" || true)
    sed -i -E "/$device_line/d" "$ini"
  fi
  # Afterwards port 1 points where it pointed before: a pseudo-terminal name
  # is reused by other terminals once the printer is gone.
  restore() {
    kill "$VPRINTER_PID" 2>/dev/null || true
    if [ -f "$ini" ]; then
      sed -i -E "/$device_line/d" "$ini"
      [ -z "$previous" ] || printf '%s\n' "$previous" >>"$ini"
    fi
  }
  trap restore EXIT
  printf 'COMDevice1 = %s\r\n' "$device" >>"$ini"
  echo "Virtual printer on $device (serial port 1)"
fi
"$bin/quillet" "$@"
