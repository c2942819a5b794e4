#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb as a packager would (an unsanitized Release build of its
# own, cpack -G DEB) and checks it: lintian reports no error and no warning,
# the package holds its manual pages, completion, metadata, copyright and
# changelog, its binaries are hardened, and it installs into a scratch dpkg
# root and is removed from it without a trace (no "rc" state).
# Usage: check_package.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2
for tool in lintian dpkg-shlibdeps dpkg-deb readelf; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$work/build
start=$SECONDS
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DQUILLET_SANITIZE=OFF -DQUILLET_HARDEN=ON >/dev/null
fi
cmake --build "$build" -j2 >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "the Release build failed"; }
rm -f "$build"/quillet_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$build"/quillet_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no .deb"
deb=${debs[0]}
echo "built $(basename "$deb") in $((SECONDS - start)) s"

echo "--- lintian"
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" ||
    fail "lintian reports errors or warnings"

echo "--- contents"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in usr/bin/quillet usr/bin/quillet-cli usr/bin/quillet-virtual-printer \
    usr/lib/quillet/quillet usr/lib/quillet/quillet-cli usr/lib/quillet/libvelport.so \
    usr/lib/quillet/virtual-printer usr/lib/quillet/Models.Dat \
    usr/share/man/man1/quillet.1.gz usr/share/man/man1/quillet-cli.1.gz \
    usr/share/man/man1/quillet-virtual-printer.1.gz \
    usr/share/bash-completion/completions/quillet-cli \
    usr/share/applications/quillet.desktop \
    usr/share/metainfo/example.quillet.Quillet.metainfo.xml \
    usr/share/doc/quillet/copyright usr/share/doc/quillet/changelog.Debian.gz \
    usr/share/ansible/collections/ansible_collections/quillet/printer/galaxy.yml \
    usr/share/ansible/collections/ansible_collections/quillet/printer/plugins/modules/nv_glyphs.py \
    usr/share/ansible/collections/ansible_collections/quillet/printer/plugins/action/nv_glyphs.py; do
    grep -qx "\./$path" <<<"$contents" || fail "the package has no /$path"
done
# Each shipped language: its catalogue, and the menu entry and AppStream
# summary in it.
languages=$(grep -v '^#' "$src/po/LINGUAS" | tr -s ' ' '\n')
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/applications/quillet.desktop)
metainfo=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xOf - ./usr/share/metainfo/example.quillet.Quillet.metainfo.xml)
for lang in $languages; do
    grep -qx "\./usr/share/locale/$lang/LC_MESSAGES/quillet.mo" <<<"$contents" ||
        fail "the package has no catalogue for $lang"
    grep -q "^Comment\[$lang\]=" <<<"$desktop" || fail "the menu entry has no $lang comment"
    grep -q "<summary xml:lang=\"$lang\">" <<<"$metainfo" || fail "the AppStream file has no $lang summary"
done
control=$(dpkg-deb -f "$deb")
grep -q '^Recommends: .*qt6-translations-l10n' <<<"$control" || fail "no Recommends: qt6-translations-l10n"
grep -q '^Recommends: .*fonts-liberation' <<<"$control" || fail "no Recommends: fonts-liberation"
grep -q '^Recommends: .*fonts-freefont-ttf' <<<"$control" || fail "no Recommends: fonts-freefont-ttf"
grep -q '^Depends: .*libc6' <<<"$control" || fail "no Depends from the shared libraries: $control"
for library in libicu libharfbuzz; do
    grep -q "^Depends: .*$library" <<<"$control" || fail "no Depends on $library: $control"
done
for script in preinst postinst prerm postrm triggers; do
    dpkg-deb --info "$deb" "$script" >/dev/null 2>&1 && fail "the package has a $script"
done

echo "--- hardening"
root=$work/root
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
for binary in quillet quillet-cli virtual-printer libvelport.so; do
    file=$root/usr/lib/quillet/$binary
    dynamic=$(readelf -d "$file")
    headers=$(readelf -lW "$file")
    grep -q GNU_RELRO <<<"$headers" || fail "$binary has no read-only relocations"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$binary is not bound at load time"
    # Whole outputs are read first: grep -q ending a pipe early is a failure under pipefail.
    sections=$(readelf -SW "$file")
    symbols=$(readelf --dyn-syms -W "$file")
    grep -q '\.symtab' <<<"$sections" && fail "$binary is not stripped"
    if [[ $binary != *.so ]]; then
        grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$binary is not position-independent"
        grep -q '__[a-z_]*_chk@' <<<"$symbols" ||
            fail "$binary calls no fortified libc functions"
    fi
    if command -v hardening-check >/dev/null; then
        # The port library calls no libc function that could be fortified.
        extra=()
        [[ $binary == *.so ]] && extra=(--nofortify)
        hardening-check --nocfprotection "${extra[@]}" "$file" || fail "hardening-check: $binary"
    fi
done

echo "--- Ansible collection"
# /usr/share/ansible/collections is one of ansible-core's own collection
# paths: the package's copy is found with no configuration.
if command -v ansible-doc >/dev/null && command -v ansible-config >/dev/null; then
    paths=$(cd "$work" && env -u ANSIBLE_CONFIG -u ANSIBLE_COLLECTIONS_PATH -u ANSIBLE_COLLECTIONS_PATHS \
        ansible-config dump 2>/dev/null | grep '^COLLECTIONS_PATHS' || true)
    grep -q '/usr/share/ansible/collections' <<<"$paths" ||
        fail "ansible-core does not look in /usr/share/ansible/collections: $paths"
    for module in nv_glyphs nv_glyphs_fetch; do
        ANSIBLE_COLLECTIONS_PATH=$root/usr/share/ansible/collections ANSIBLE_HOME=$work/ansible-home \
            ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=false ansible-doc "quillet.printer.$module" >/dev/null ||
            fail "ansible-doc does not find quillet.printer.$module in the package"
    done
else
    echo "ansible-core is not installed: the collection is not opened"
fi

echo "--- install and remove"
admin=$work/dpkg
rm -rf "$admin" "$root"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root"
touch "$admin/status" "$admin/available"
dpkg_root=(dpkg --root="$root" --admindir="$admin" --force-not-root --force-depends
    --force-script-chrootless --log=/dev/null)
# Only the dependencies are missing in the empty root: dpkg's notes on them go to a log.
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg could not install the package"; }
[[ -x $root/usr/bin/quillet-cli ]] || fail "dpkg installed no quillet-cli"
"${dpkg_root[@]}" -r quillet >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
state=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' quillet 2>/dev/null || true)
[[ -z $state || $state == "un "* || $state == "pn "* ]] ||
    fail "after removal the package is in state \"$state\""
left=$(find "$root" -mindepth 1 -not -type d)
[[ -z $left ]] || fail "removal left files behind: $left"
echo "package checked in $((SECONDS - start)) s"
