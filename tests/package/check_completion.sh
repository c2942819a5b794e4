#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the bash completion of quillet-cli as bash does on Tab and checks
# what it offers: commands, each command's options, option values, hex font
# files, devices and registered models. Runs once on its own and once on top
# of the bash-completion package where that is installed.
# With PROGRAM, every option of its --help and of each command's --help must
# be one the completion knows.
# Usage: check_completion.sh COMPLETION_FILE [PROGRAM]
set -uo pipefail
script=$(readlink -f "$1")
program=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir -p "$files/fonts" "$work/config/quillet"
touch "$files/shop-a.cgh" "$files/SHOP-B.CGH" "$files/notes.txt" "$files/sheet.png" \
      "$files/fonts/serif.ttf" "$files/fonts/readme.txt"
printf 'QL    Model data for Quillet   12-16-2026   00:46:39\r\n' >"$work/config/quillet/Models.Dat"
printf 'Standard  rest of the record\r\nShop 24   rest of the record\r\n' \
    >>"$work/config/quillet/Models.Dat"

run() { # FRAMEWORK "LINE": prints the offers, one a line, sorted
    local framework=$1 words
    read -ra words <<<"$2"
    # A line that ends in a blank (or is empty) completes a new, empty word.
    [[ -z $2 || $2 == *" " ]] && words+=("")
    (
        cd "$files" || exit 1
        export XDG_CONFIG_HOME="$work/config"
        if [[ $framework == full ]]; then
            # shellcheck disable=SC1091
            source /usr/share/bash-completion/bash_completion
        fi
        # shellcheck disable=SC1090
        source "$script"
        COMP_WORDS=(quillet-cli "${words[@]}")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _quillet_cli quillet-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}" | sort
    )
}

failures=0
expect() { # FRAMEWORK "WORDS" EXPECTED(one a line, sorted)
    local got
    got=$(run "$1" "$2" | grep -v '^$')
    if [[ $got != "$3" ]]; then
        echo "FAIL ($1): quillet-cli $2<Tab> offered:"
        printf '%s\n' "$got" | sed 's/^/    /'
        echo "  expected:"
        printf '%s\n' "$3" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
has() { # FRAMEWORK "WORDS" OFFER...: each offer is among those made
    local got w
    got=$(run "$1" "$2")
    shift 2
    for w in "$@"; do
        grep -qxF -- "$w" <<<"$got" || {
            echo "FAIL: $w not offered"
            failures=$((failures + 1))
        }
    done
}

frameworks=(plain)
[[ -r /usr/share/bash-completion/bash_completion ]] && frameworks+=(full)
for f in "${frameworks[@]}"; do
    expect "$f" "" "$(printf '%s\n' --help --version clear encode export import models read verify write)"
    expect "$f" "models --" "$(printf '%s\n' --help --json)"
    expect "$f" "encode --" "$(printf '%s\n' --crlf --help --map --output --replace)"
    expect "$f" "w" "write"
    expect "$f" "write --font" "$(printf '%s\n' --font-a --font-b)"
    expect "$f" "write --b" "$(printf '%s\n' --baud --blank-other)"
    expect "$f" "read --f" "$(printf '%s\n' --flow --font-a --font-b --from)"
    expect "$f" "clear --y" "--yes"
    expect "$f" "import --k" "--keep-positions"
    expect "$f" "export --" "$(printf '%s\n' --bdf --font-a --font-b --help --model --paper --pdf --png --text --true-size)"
    expect "$f" "write --baud " "$(printf '%s\n' 19200 2400 38400 4800 9600)"
    expect "$f" "read --baud=3" "38400"
    expect "$f" "clear --parity " "$(printf '%s\n' even none odd)"
    expect "$f" "clear --flow " "$(printf '%s\n' dtr xon)"
    expect "$f" "verify --lpt " "$(printf '%s\n' 1 2 3)"
    expect "$f" "verify --wait-time 1" "$(printf '%s\n' 10 15)"
    expect "$f" "read --from F" "$(printf 'F%X\n' {0..15})"
    expect "$f" "read --to fe" "FE"
    expect "$f" "write --model " "$(printf '%s\n' 'Shop 24' Standard)"
    expect "$f" "write --font-a " "$(printf '%s\n' SHOP-B.CGH fonts shop-a.cgh)"
    expect "$f" "export --png " "$(printf '%s\n' fonts sheet.png)"
    expect "$f" "import --font fonts/" "fonts/serif.ttf"
    expect "$f" "write --jobs " ""
    has "$f" "write --port " tcp:
    has "$f" "write --port=" tcp:
done
if [[ -n $program ]]; then
    help=$("$program" --help 2>&1)
    for command in $(grep -oE '^  [a-z]+ ' <<<"$help" | tr -d ' ' | sort -u); do
        help+=$'\n'$("$program" "$command" --help 2>&1)
    done
    for option in $(grep -oE -- '(^|[^a-z0-9-])--?[a-z][a-z0-9-]*' <<<"$help" |
        grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u); do
        grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" "$script" || {
            echo "FAIL: the completion does not know $option from $(basename "$program") --help"
            failures=$((failures + 1))
        }
    done
fi
[[ ${#frameworks[@]} -eq 2 ]] || echo "bash-completion is not installed: checked on its own only"
[[ $failures -eq 0 ]] || exit 1
echo "completion offers commands, options, values, files and devices"
