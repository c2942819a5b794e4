#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages render without a single warning, have the sections a user
# looks for, and name every option the programs' own help names.
# Usage: check_manpages.sh MAN_DIR [PROGRAM MANUAL_PAGE]...
set -uo pipefail
dir=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for page in "$dir"/*.1; do
    name=$(basename "$page")
    warnings=$(groff -ww -z -man "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff warns on $name: $warnings"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "man warns on $name: $warnings"
    fi
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
        grep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "$name has no $section section"
    done
done

# Every option in a program's --help (and in each command's --help, where the
# program has commands) appears in its manual page.
while [[ $# -ge 2 ]]; do
    program=$1 page=$2
    shift 2
    help=$("$program" --help 2>&1)
    for command in $(grep -oE '^  [a-z]+ ' <<<"$help" | tr -d ' ' | sort -u); do
        help+=$'\n'$("$program" "$command" --help 2>&1)
    done
    # The page writes a hyphen as \-.
    text=$(sed 's/\\-/-/g' "$page")
    for option in $(grep -oE -- '(^|[^a-z0-9-])--?[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u); do
        grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$text" || fail "$(basename "$page") does not name $option from $(basename "$program") --help"
    done
done

[[ $failures -eq 0 ]] || exit 1
echo "manual pages render cleanly and name every option"
