# SPDX-License-Identifier: GPL-3.0-or-later
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: nv_glyphs
short_description: Keeps a receipt printer's download characters as declared
description:
  - Makes the NV user memory of a receipt printer on the managed host hold exactly the glyphs
    of the hex font files given, or be erased, by running C(quillet-cli --json) there.
  - It reads the glyphs back first (quick reading) and writes only when a glyph differs or did
    not come back whole, then reads everything back again. Nothing is written when the printer
    already holds the glyphs, and the task then reports no change.
  - The NV memory takes both fonts in one write. With only one of C(font_a) and C(font_b), the
    printer's other font is read back and written again unchanged; when it cannot be read back
    whole, nothing is written and the task fails.
  - The hex font files are named on the controller and sent to the host for the run, as the
    C(copy) module sends its source; a relative name is looked up as C(copy) does (the role's
    C(files/) folder, then the playbook's folder).
  - A printer that fails, fails its host alone, with the message of C(quillet-cli).
version_added: 1.0.0
author: Quillet Works
extends_documentation_fragment:
  - quillet.printer.printer
options:
  font_a:
    description:
      - Hex font file (C(*.cgh)) on the controller with the 128 Font-A glyphs the printer is
        to hold.
    type: path
  font_b:
    description:
      - Hex font file on the controller with the 128 Font-B glyphs the printer is to hold.
    type: path
  state:
    description:
      - C(present) makes the printer hold exactly the glyphs of C(font_a) and C(font_b) (at
        least one of them is needed).
      - C(cleared) erases the printer's whole NV user memory, glyphs and everything else in it;
        it needs C(force). The clear is sent on every run, even to a printer whose glyphs all
        read back blank already (what else the memory holds cannot be read), so the task
        always reports a change; afterwards every glyph must read back blank.
    type: str
    choices: [present, cleared]
    default: present
  force:
    description:
      - Must be C(true) for C(state=cleared), since that erases everything the NV user memory
        holds.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
    description: Reads the glyphs back and reports what would change; nothing is written.
  diff_mode:
    support: full
    description:
      - Lists the codes that differ or did not come back whole, a line each.
      - Under the first four codes that differ, their dots as the printer holds them and as
        declared, drawn with C(#) and C(.) a line per row (the printer is read again for
        those codes).
notes:
  - The printer's answers are read without flow control, as C(quillet-cli verify) reads them.
  - A run against a printer that holds the glyphs sends read commands only.
seealso:
  - module: quillet.printer.nv_glyphs_fetch
"""

EXAMPLES = r"""
- name: Every shop's till printer holds the chain's characters
  quillet.printer.nv_glyphs:
    port: /dev/ttyUSB0
    font_a: glyphs/chain-a.cgh
    font_b: glyphs/chain-b.cgh

- name: A network printer, Font-A only (its Font-B is kept); quillet-cli models lists the models
  quillet.printer.nv_glyphs:
    port: tcp:192.168.1.50
    model: Standard
    wait_time: 10
    font_a: glyphs/chain-a.cgh

- name: Erase the NV user memory of a printer leaving the shop
  quillet.printer.nv_glyphs:
    lpt: /dev/parport0
    state: cleared
    force: true
"""

RETURN = r"""
differ:
  description:
    - The codes that differed before the run (written, or to be written in check mode), in
      order; with C(state=cleared), the codes that held dots.
    - On failure, the codes that still do not read back as they should after the clear, when
      the report does not list them.
  returned: success, and failure after a clear
  type: list
  elements: str
  sample: ["Font-A 80h", "Font-B 9Fh"]
unread:
  description: The codes that did not come back whole before the run, in order.
  returned: success
  type: list
  elements: str
  sample: ["Font-A 81h"]
msg:
  description:
    - Why the host failed, in the words of C(quillet-cli); codes past the first eight are
      counted, not named (the report holds them all).
  returned: failure
  type: str
  sample: "/dev/ttyUSB0: not every glyph was read; nothing saved"
report:
  description:
    - The JSON report of the last C(quillet-cli) command run (on failure, of the one that
      failed), as C(quillet-cli --json) prints it; C(man quillet-cli) describes it under
      JSON REPORT.
    - C(command) is C(write), C(read), C(verify) or C(clear).
    - C(port) is the printer's device as named (C(LPT1) to C(LPT3) for C(lpt)), C(name) the
      printer's name from a C(--ports) list (empty here), C(model) the model named or in force.
    - C(outcome) is C(done), C(differences), C(usage error), C(failed) or C(stopped);
      C(status) the exit status (0, 1, 2, 3, 4 in that order).
    - C(message) says what went wrong or, for C(differences), how many glyphs differ; empty
      when done.
    - C(written) counts the glyphs sent to NV memory, C(read) the glyphs that came back whole
      from the printer, C(compared) the glyphs compared with those sent or given.
    - C(kept) is the font read back and written again unchanged (C(Font-A) or C(Font-B)) or
      null.
    - C(differ) and C(unread) list, in order, the codes that came back whole but differ and
      those that did not come back whole; C(files) the hex font files a read wrote.
  returned: always
  type: dict
  sample:
    command: write
    port: /dev/ttyUSB0
    name: ""
    model: Standard
    outcome: done
    status: 0
    message: ""
    written: 256
    read: 256
    compared: 256
    kept: null
    differ: []
    unread: []
    files: []
reports:
  description: The JSON report of every C(quillet-cli) command run, in order (the reading before,
    then the write and its reading back when it wrote, or the NV clear and the reading after it).
  returned: success
  type: list
  elements: dict
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillet.printer.plugins.module_utils.quillet_cli import (
    DIFFERENCES,
    DONE,
    PICTURED,
    PRINTER_ARGS,
    PRINTER_EXCLUSIVE,
    QuilletCli,
    code_name,
    codes_text,
    diff_of,
    read_fonts,
)


def font_options(params):
    options = []
    if params["font_a"] is not None:
        options += ["--font-a", params["font_a"]]
    if params["font_b"] is not None:
        options += ["--font-b", params["font_b"]]
    return options


def pictures_of(module, cli, codes):
    """The dots of the first few `codes` as the printer holds them and as declared:
    two maps code -> rows; empty when the printer cannot be read for them."""
    codes = sorted(codes)[:PICTURED]
    if not codes:
        return {}, {}
    slots = [int(code[-3:-1], 16) for code in codes]
    keys = sorted(set("font_" + code[5].lower() for code in codes))
    held = dict((key, os.path.join(module.tmpdir, "held-%s.cgh" % key)) for key in keys)
    options = []
    for key in keys:
        options += ["--" + key.replace("_", "-"), held[key]]
    report = cli.run(
        "read", "--from", "%02X" % min(slots), "--to", "%02X" % max(slots), *options, keep=False
    )
    if report["status"] != DONE:
        return {}, {}
    wanted = lambda drawn: dict((c, rows) for c, rows in drawn.items() if c in codes)
    return (
        wanted(cli.pictures(held.get("font_a"), held.get("font_b"))),
        wanted(
            cli.pictures(
                module.params["font_a"] if "font_a" in keys else None,
                module.params["font_b"] if "font_b" in keys else None,
            )
        ),
    )


def settle(module, cli, before, differ, unread, words, change, pictures=None):
    """Ends the run: no change when no code differs or is unread; otherwise, but
    in check mode, `change()` and what it leaves differing fails the host."""
    differ, unread = sorted(differ), sorted(unread)
    result = dict(differ=differ, unread=unread, report=before, reports=cli.reports)
    if not differ and not unread and not words.get("always"):
        module.exit_json(changed=False, **result)
    if module._diff:
        drawn_before, drawn_after = pictures(differ) if pictures else ({}, {})
        result["diff"] = diff_of(
            before.get("port", ""),
            sorted(differ + unread),
            lambda code: words["before"] if code in differ else "not read back",
            words["after"],
            words["header"],
            drawn_before,
            drawn_after,
        )
        if words.get("always"):
            result["diff"]["before"] = "NV user memory: as found\n" + result["diff"]["before"]
            result["diff"]["after"] = "NV user memory: erased\n" + result["diff"]["after"]
    if module.check_mode:
        module.exit_json(changed=True, **result)
    after, left = change()
    result["report"] = after
    if left:
        message = "%s: %s, but %d glyphs do not read back %s: %s" % (
            after.get("port", ""),
            words["done"],
            len(left),
            words["after"],
            codes_text(left),
        )
        # The codes left are named once: in the report when it lists them already.
        listed = set(after.get("differ", []) + after.get("unread", []))
        extra = {} if set(left) <= listed else dict(differ=sorted(left))
        cli.fail(dict(after, message=message), changed=True, **extra)
    module.exit_json(changed=True, **result)


def present(module, cli):
    fonts = font_options(module.params)
    before = cli.run("verify", *fonts)
    if before["status"] not in (DONE, DIFFERENCES):
        cli.fail(before)
    differ, unread = before.get("differ", []), before.get("unread", [])

    def write():
        after = cli.run("write", "--verify", *fonts)
        if after["status"] == DIFFERENCES:
            return after, after.get("differ", []) + after.get("unread", [])
        if after["status"] != DONE:
            cli.fail(after, changed=after.get("written", 0) > 0)
        return after, []

    words = dict(before="differs", after="as declared", header="declared glyphs", done="written")
    settle(
        module,
        cli,
        before,
        differ,
        unread,
        words,
        write,
        lambda codes: pictures_of(module, cli, codes),
    )


def glyphs_held(module, cli):
    """Reads every glyph back: the codes that hold dots and the codes not read back.
    When a glyph did not come back, what did is unknown, and clearing settles it."""
    report, held = read_fonts(module, cli)
    dots = []
    for font, lines in enumerate(held):
        dots += [code_name(font, i) for i, digits in enumerate(lines or []) if digits.strip("0")]
    return report, dots, report.get("unread", [])


def cleared(module, cli):
    before, dots, unread = glyphs_held(module, cli)

    def clear():
        done = cli.run("clear", "--yes")
        if done["status"] != DONE:
            cli.fail(done)
        after, still, missing = glyphs_held(module, cli)
        return after, still + missing

    # What else the memory holds cannot be read back: force sends the clear whatever the glyphs say.
    words = dict(
        before="holds dots",
        after="blank",
        header="cleared",
        done="NV user memory cleared",
        always=True,
    )
    settle(module, cli, before, dots, unread, words, clear)


ARGUMENT_SPEC = dict(
    PRINTER_ARGS,
    font_a=dict(type="path"),
    font_b=dict(type="path"),
    state=dict(type="str", choices=["present", "cleared"], default="present"),
    force=dict(type="bool", default=False),
)


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        mutually_exclusive=PRINTER_EXCLUSIVE,
        required_if=[("state", "present", ("font_a", "font_b"), True)],
        supports_check_mode=True,
    )
    if module.params["state"] == "cleared":
        # Refused before the printer is touched.
        if not module.params["force"]:
            module.fail_json(
                msg="state=cleared erases the whole NV user memory of the printer; "
                "it needs force: true"
            )
        if module.params["font_a"] is not None or module.params["font_b"] is not None:
            module.fail_json(msg="state=cleared takes no font_a or font_b")
    cli = QuilletCli(module)
    if module.params["state"] == "cleared":
        cleared(module, cli)
    else:
        present(module, cli)


if __name__ == "__main__":
    main()
