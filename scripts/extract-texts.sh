#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the programs' texts into a catalogue template:
#   extract-texts.sh OUT.pot SOURCE_ROOT DESKTOP METAINFO SOURCES...
set -euo pipefail
out=$1 root=$2 desktop=$3 metainfo=$4
shift 4
cd "$root"
sources=()
for f in "$@"; do sources+=("${f#"$root"/}"); done
common=(--from-code=UTF-8 --package-name=Quillet --msgid-bugs-address=support@quillet.example
        --add-comments=TRANSLATORS: --sort-by-file --no-wrap --force-po)
xgettext "${common[@]}" --language=C++ --keyword= --keyword=Tr --keyword=TrC:1c,2 \
  --keyword=TrN:1,2 --keyword=TrNC:1c,2,3 --keyword=TrNoop --keyword=TrNoopC:1c,2 --keyword=QTr --keyword=QTrC:1c,2 \
  --flag=Tr:1:no-c-format --flag=QTr:1:no-c-format --flag=TrC:2:no-c-format --flag=TrN:1:no-c-format \
  --flag=TrN:2:no-c-format --flag=TrNoop:1:no-c-format \
  --output="$out.code" "${sources[@]}"
xgettext "${common[@]}" --output="$out.desktop" "${desktop#"$root"/}"
xgettext "${common[@]}" --its=/usr/share/gettext/its/metainfo.its --output="$out.metainfo" \
  "${metainfo#"$root"/}"
# The template is UTF-8 throughout (xgettext leaves the name to fill in).
sed -i 's/charset=CHARSET/charset=UTF-8/' "$out.code" "$out.desktop" "$out.metainfo"
msgcat --use-first --sort-by-file --no-wrap "$out.code" "$out.desktop" "$out.metainfo" \
  --output-file="$out.new"
# The date line would make every build a change.
sed -i '/^"POT-Creation-Date:/d' "$out.new"
mv "$out.new" "$out"
rm -f "$out.code" "$out.desktop" "$out.metainfo"
