#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line in the user's language: under LANG=de_DE.UTF-8 the help and
an error message come from the German catalogue, and no line of them is left
in English where the catalogue has it in German.

check_language.py QUILLET_CLI GERMAN.po
"""
import os
import re
import subprocess
import sys

import polib


def run(program, args, lang):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    env["LANG"] = lang
    return subprocess.run([program, *args], env=env, capture_output=True, text=True, timeout=120)


def english_left(english, german, catalogue):
    """English the catalogue translates, found unchanged in the German output;
    and how many translated texts the English output showed."""
    translated = {e.msgid: e.msgstr for e in catalogue if e.msgstr and e.msgstr != e.msgid}
    lines = [line.strip() for line in english.splitlines() if line.strip()]
    left, known = [], 0
    # A help paragraph comes out line by line, indented by the program.
    for line in lines:
        # A line the translation keeps as it is (an example command) is no fault.
        if any(line in msgid and line not in msgstr for msgid, msgstr in translated.items()):
            known += 1
            if line in german and len(line.split()) > 2:
                left.append(line)
    # A message comes out with its numbered places filled in.
    for msgid, msgstr in translated.items():
        fragments = [f for f in re.split(r"%[1-9]", msgid) if len(f.split()) > 1]
        if "%" not in msgid or not fragments:
            continue
        pattern = "(.*?)".join(re.escape(f) for f in re.split(r"%[1-9]", msgid))
        if any(re.search(pattern, line) for line in lines):
            known += 1
            left += [f.strip() for f in fragments if f.strip() in german and f.strip() not in msgstr]
    return left, known


def main(argv):
    program, po = argv[1], argv[2]
    catalogue = polib.pofile(po)
    faults = []
    for args, stream in ((["--help"], "stdout"), (["frobnicate"], "stderr")):
        english = getattr(run(program, args, "C.UTF-8"), stream)
        result = run(program, args, "de_DE.UTF-8")
        german = getattr(result, stream)
        if not english.strip():
            faults.append(f"{' '.join(args)}: no English {stream}")
            continue
        if german == english:
            faults.append(f"{' '.join(args)}: the {stream} under de_DE.UTF-8 is English")
            continue
        left, known = english_left(english, german, catalogue)
        if known == 0:
            faults.append(f"{' '.join(args)}: no line of the English {stream} is in the catalogue")
        for line in left:
            faults.append(f"{' '.join(args)}: left in English: {line!r}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
