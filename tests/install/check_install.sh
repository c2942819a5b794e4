#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix, makes its program folder read-only
# and starts both programs from there: the settings must land in the user's
# folder, and nothing may be written beside the programs.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
cleanup() {
  chmod -R u+w "$prefix" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
folder="$prefix/lib/quillet"
for f in quillet quillet-cli libvelport.so Models.Dat quillet.installed virtual-printer; do
  [ -e "$folder/$f" ] || fail "$folder/$f was not installed"
done
for f in quillet quillet-cli quillet-virtual-printer; do
  [ -x "$prefix/bin/$f" ] || fail "no launcher bin/$f"
done
[ -f "$prefix/share/applications/quillet.desktop" ] || fail "no .desktop file"
[ -f "$prefix/share/icons/hicolor/scalable/apps/quillet.svg" ] || fail "no icon"
[ -f "$prefix/share/mime/packages/quillet.xml" ] || fail "no MIME type for hex font files"
[ -f "$prefix/share/metainfo/example.quillet.Quillet.metainfo.xml" ] || fail "no AppStream data"
for page in quillet quillet-cli quillet-virtual-printer; do
  gz="$prefix/share/man/man1/$page.1.gz"
  [ -f "$gz" ] || fail "no manual page $page(1)"
  gzip -dc "$gz" | grep -q "^\.TH ${page^^} 1 " || fail "$gz is not the manual page of $page"
done
completion="$prefix/share/bash-completion/completions/quillet-cli"
[ -f "$completion" ] || fail "no bash completion for quillet-cli"
bash -c 'source "$1" && complete -p quillet-cli' sh "$completion" >/dev/null ||
  fail "the completion does not register itself for quillet-cli"
[ -f "$prefix/share/doc/quillet/copyright" ] || fail "no copyright file"
# The installed programs find their catalogues under the prefix they are in.
[ -f "$prefix/share/locale/de/LC_MESSAGES/quillet.mo" ] || fail "no German catalogue"
german=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$prefix/bin/quillet-cli" --help)
english=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$prefix/bin/quillet-cli" --help)
[ "$german" != "$english" ] || fail "the installed quillet-cli does not find its German catalogue"
collection="$prefix/share/ansible/collections/ansible_collections/quillet/printer"
for f in galaxy.yml meta/runtime.yml plugins/modules/nv_glyphs.py plugins/action/nv_glyphs.py \
  plugins/modules/nv_glyphs_fetch.py plugins/module_utils/quillet_cli.py; do
  [ -f "$collection/$f" ] || fail "the Ansible collection has no $f"
done
[ ! -e "$collection/tests" ] || fail "the Ansible collection carries its tests"
gzip -dc "$prefix/share/doc/quillet/changelog.Debian.gz" | head -1 | grep -q '^quillet (' ||
  fail "no changelog.Debian.gz"
chmod -R a-w "$folder"

version=$("$prefix/bin/quillet-cli" --version)
[[ "$version" == "quillet-cli 1.00"* ]] || fail "quillet-cli --version said: $version"
[[ "$version" == *GPL-3.0-or-later* ]] || fail "quillet-cli --version names no licence: $version"

export XDG_CONFIG_HOME="$prefix/config"
export QT_QPA_PLATFORM=offscreen
log="$prefix/quillet.log"
QUILLET_REPORT_STARTUP=1 "$prefix/bin/quillet" 2>"$log" &
pid=$!
for _ in $(seq 1200); do # up to a minute on a busy machine
  grep -q '^main window shown' "$log" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$log")"
  sleep 0.05
done
grep -q '^main window shown' "$log" || { kill "$pid"; fail "the main window never appeared"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$log")"

user="$XDG_CONFIG_HOME/quillet"
[ -f "$user/Quillet.INI" ] || fail "no settings in $user: $(ls -la "$user" 2>&1)"
cmp -s "$user/Models.Dat" "$folder/Models.Dat" || fail "the model table was not copied to $user"
for f in Quillet.INI Quillet.lock 'CCCCCCCC.$$$'; do
  [ ! -e "$folder/$f" ] || fail "$f was written into the program folder"
done
echo "installed copy keeps its settings in $user"
