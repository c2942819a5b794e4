#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings each language's catalogue up to date with the template.
set -euo pipefail
dir=$1
shift
for lang in "$@"; do
  msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching \
    "$dir/$lang.po" "$dir/quillet.pot"
done
