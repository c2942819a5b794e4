#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks shipped catalogues against the template taken from the sources.

check-catalogues.py TEMPLATE.pot LANG.po...

Fails, naming catalogue and text, when a text of the sources has no
translation (missing, empty or fuzzy), when a translation loses or adds one
of its numbered places (%1..%9), or when a text with an access key (&) has
lost it or gained a second one.
"""
import re
import sys

import polib

PLACE = re.compile(r"%%|%([1-9])")


def places(text):
    return {m.group(1) for m in PLACE.finditer(text) if m.group(1)}


def access_keys(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def forms(entry):
    if entry.msgid_plural:
        return [entry.msgstr_plural[k] for k in sorted(entry.msgstr_plural)]
    return [entry.msgstr]


def check(template, catalogue):
    faults = []
    entries = {(e.msgctxt, e.msgid): e for e in catalogue if not e.obsolete}
    for source in template:
        key = (source.msgctxt, source.msgid)
        name = source.msgid if not source.msgctxt else f"{source.msgctxt}|{source.msgid}"
        entry = entries.get(key)
        if entry is None:
            faults.append(f"no entry for {name!r}")
            continue
        texts = forms(entry)
        if "fuzzy" in entry.flags or not texts or any(t == "" for t in texts):
            faults.append(f"no translation of {name!r}")
            continue
        wanted = places(source.msgid) | places(source.msgid_plural or "")
        keyed = access_keys(source.msgid) > 0
        for text in texts:
            if places(text) != wanted:
                faults.append(f"places {sorted(places(text))} instead of {sorted(wanted)} in {name!r}")
            if keyed and access_keys(text) != 1:
                faults.append(f"access key lost or doubled in {name!r}")
    return faults


def main(argv):
    if len(argv) < 2:
        print("usage: check-catalogues.py TEMPLATE.pot [LANG.po...]", file=sys.stderr)
        return 2
    template = [e for e in polib.pofile(argv[1]) if e.msgid]
    failed = False
    for path in argv[2:]:
        for fault in check(template, polib.pofile(path)):
            print(f"{path}: {fault}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
