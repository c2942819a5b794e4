#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the README's pictures of the windows under Xvfb into docs/: the main
# window with a glyph set, the glyph editor, the transfer dialog, an import
# preview, a logo with the picture import's preview of it in cells, and the
# main window and the transfer dialog in Arabic and in Japanese. A
# window that does not show fails the run.
# Usage: screenshots.sh [BUILD_DIR] (default build-ci, configured as scripts/test.sh does)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-${QUILLET_TEST_BUILD:-$top/build-ci}}"
font=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
[ -f "$font" ] || { echo "screenshots: $font is missing (fonts-liberation)" >&2; exit 1; }
cmake --build "$build" --target quillet-screenshots
# The pictures show the program's own look, not a desktop theme's. The X
# plugin's D-Bus library keeps a buffer to the end: not ours to report.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$top/tests/support/with-xvfb.sh" 1280x1024x24 \
  env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_STYLE_OVERRIDE=Fusion \
  "$build/tools/screenshots/quillet-screenshots" "$top/docs" "$top/docs/liberation-sans.cgh" "$font"
# The main window and the transfer dialog in a language written right to left
# and in one written in CJK characters, from the build's catalogues.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for lang in ar ja; do
  [ -f "$build/share/locale/$lang/LC_MESSAGES/quillet.mo" ] ||
    { echo "screenshots: no $lang catalogue in $build/share/locale" >&2; exit 1; }
  case $lang in ar) locale=ar_EG.UTF-8 ;; ja) locale=ja_JP.UTF-8 ;; esac
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$top/tests/support/with-xvfb.sh" 1280x1024x24 \
    env LANGUAGE= LC_ALL= LC_MESSAGES= LANG="$locale" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
    QT_STYLE_OVERRIDE=Fusion "$build/tools/screenshots/quillet-screenshots" "$shots" \
    "$top/docs/liberation-sans.cgh" "$font" "$build/share/locale" >/dev/null
  for picture in main-window transfer-dialog; do
    cp "$shots/$picture-$lang.png" "$top/docs/$picture-$lang.png"
    echo "$top/docs/$picture-$lang.png"
  done
done
