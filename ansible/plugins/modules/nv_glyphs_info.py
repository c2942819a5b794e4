# SPDX-License-Identifier: GPL-3.0-or-later
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: nv_glyphs_info
short_description: Tells what a receipt printer's download characters are, changing nothing
description:
  - Reads every glyph a receipt printer on the managed host holds in its NV user memory (quick
    reading, by running C(quillet-cli read --json) there) and returns, for each font, a digest
    of its 128 glyphs and the codes that are blank.
  - Given hex font files on the controller (C(font_a), C(font_b)), it also returns the codes whose
    glyphs differ from the file's and those that did not come back whole, and whether the printer
    holds the declared set; so which printers of an inventory still hold an old set is one ad hoc
    command.
  - It sends read commands only, in check mode too, and never reports a change.
  - The results are also returned as the fact C(quillet_nv_glyphs).
version_added: 1.1.0
author: Quillet Works
extends_documentation_fragment:
  - quillet.printer.printer
options:
  font_a:
    description:
      - Hex font file on the controller with the Font-A glyphs the printer is expected to hold;
        found as C(copy) finds its source.
    type: path
  font_b:
    description:
      - Hex font file on the controller with the Font-B glyphs the printer is expected to hold.
    type: path
attributes:
  check_mode:
    support: full
    description: Runs as without check mode; it changes nothing in either.
  diff_mode:
    support: none
    description: Nothing changes, so there is nothing to show.
  facts:
    support: full
    description: Returns C(quillet_nv_glyphs).
seealso:
  - module: quillet.printer.nv_glyphs
  - module: quillet.printer.nv_glyphs_fetch
"""

EXAMPLES = r"""
- name: Which shops' printers hold this year's set
  quillet.printer.nv_glyphs_info:
    port: /dev/ttyUSB0
    font_a: glyphs/chain-a.cgh
    font_b: glyphs/chain-b.cgh
  register: held

- name: Name the ones that do not
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }} differs in {{ held.fonts['Font-A'].differ | length }} Font-A codes"
  when: not held.holds_declared

# ansible shops -m quillet.printer.nv_glyphs_info -a "port=/dev/ttyUSB0 font_a=glyphs/chain-a.cgh"
"""

RETURN = r"""
fonts:
  description:
    - Per font the printer has (C(Font-A), and C(Font-B) unless the model has none).
    - C(digest) is the SHA-256 of the font's 128 glyph lines as C(quillet-cli read) writes them
      (hex digits, code 80h first, one line feed after each); null when a glyph did not come back
      whole. Two printers with the same digest hold the same glyphs.
    - C(blank) lists the codes without a dot; C(unread) those that did not come back whole.
    - C(differ) lists the codes that came back but differ from the declared file; empty when no
      file is declared for that font.
    - Codes are named as C(Font-A 80h), in order.
  returned: success
  type: dict
  sample:
    Font-A:
      digest: 6f1ed002ab5595859014ebf0951522d9b5b4b41e6db7d8ef8bd5a1c0b16b8c33
      blank: ["Font-A FEh", "Font-A FFh"]
      differ: ["Font-A 80h"]
      unread: []
    Font-B:
      digest: 0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8
      blank: []
      differ: []
      unread: []
holds_declared:
  description: Whether every glyph of the declared files came back whole and equal; null when no
    file is declared.
  returned: success
  type: bool
  sample: false
port:
  description: The printer's device, as the report names it.
  returned: success
  type: str
  sample: /dev/ttyUSB0
model:
  description: The model the glyphs were read as.
  returned: success
  type: str
  sample: Standard
report:
  description: The JSON report of C(quillet-cli read), fields as C(quillet.printer.nv_glyphs)
    describes them.
  returned: always
  type: dict
ansible_facts:
  description: The same results under C(quillet_nv_glyphs).
  returned: success
  type: dict
  contains:
    quillet_nv_glyphs:
      description: C(fonts), C(holds_declared), C(port) and C(model) as above.
      type: dict
      returned: success
"""

import hashlib

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillet.printer.plugins.module_utils.quillet_cli import (
    PRINTER_ARGS,
    PRINTER_EXCLUSIVE,
    QuilletCli,
    code_name,
    glyph_lines,
    read_fonts,
)

FONTS = (("font_a", "Font-A"), ("font_b", "Font-B"))


ARGUMENT_SPEC = dict(PRINTER_ARGS, font_a=dict(type="path"), font_b=dict(type="path"))


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        mutually_exclusive=PRINTER_EXCLUSIVE,
        supports_check_mode=True,
    )
    declared = {}
    for key, _ in FONTS:
        if module.params[key] is not None:
            try:
                with open(module.params[key]) as f:
                    declared[key] = glyph_lines(f.read())
            except (IOError, OSError) as e:
                module.fail_json(msg="%s: %s" % (module.params[key], e.strerror))
            if len(declared[key]) != 128:
                module.fail_json(
                    msg="%s: holds %d glyph lines, not 128"
                    % (module.params[key], len(declared[key]))
                )
    cli = QuilletCli(module)
    report, held = read_fonts(module, cli)
    unread = report.get("unread", [])
    result = {}
    holds = True
    for index, lines in enumerate(held):
        key, name = FONTS[index]
        info = dict(
            digest=None,
            blank=[],
            differ=[],
            unread=sorted(code for code in unread if code.startswith(name + " ")),
        )
        if lines is not None:
            info["digest"] = hashlib.sha256("".join(l + "\n" for l in lines).encode()).hexdigest()
            info["blank"] = [code_name(index, i) for i, d in enumerate(lines) if not d.strip("0")]
        if key in declared:
            if lines is not None:
                info["differ"] = [
                    code_name(index, i)
                    for i, (got, want) in enumerate(zip(lines, declared[key]))
                    if got != want
                ]
            holds = holds and not info["differ"] and not info["unread"] and lines is not None
        result[name] = info
    if "font_b" in declared and len(held) == 1:
        cli.fail(dict(report, message="the model \"%s\" has no Font-B" % report.get("model", "")))
    facts = dict(
        fonts=result,
        holds_declared=holds if declared else None,
        port=report.get("port", ""),
        model=report.get("model", ""),
    )
    module.exit_json(
        changed=False, report=report, ansible_facts=dict(quillet_nv_glyphs=facts), **facts
    )


if __name__ == "__main__":
    main()
