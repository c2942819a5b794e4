# SPDX-License-Identifier: GPL-3.0-or-later
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: nv_glyphs_fetch
short_description: Reads a receipt printer's download characters back into files on the controller
description:
  - Reads the glyphs a receipt printer on the managed host holds in its NV user memory, by
    running C(quillet-cli read --json) there, and keeps them in hex font files on the
    controller, as an inventory of what the shops' printers hold.
  - A file is written only when the glyphs read differ from the ones it holds (its comment
    lines, which name the time of reading, do not count); the task then reports a change.
  - When a glyph does not come back whole, no file is written and the host fails.
  - Reading changes nothing on the printer; in check mode the glyphs are read and nothing is
    written on the controller.
version_added: 1.0.0
author: Quillet Works
extends_documentation_fragment:
  - quillet.printer.printer
options:
  font_a:
    description:
      - Hex font file on the controller to keep the printer's Font-A glyphs in. A relative
        name is taken from the playbook's folder; missing folders are made.
      - A file that cannot be written there fails the host before the printer is read.
    type: path
  font_b:
    description:
      - Hex font file on the controller to keep the printer's Font-B glyphs in.
    type: path
attributes:
  check_mode:
    support: full
    description: Reads the glyphs and reports whether the files would change.
  diff_mode:
    support: full
    description: Shows the lines of the files that change.
seealso:
  - module: quillet.printer.nv_glyphs
"""

EXAMPLES = r"""
- name: What every shop's printer holds, one file per shop
  quillet.printer.nv_glyphs_fetch:
    port: /dev/ttyUSB0
    font_a: "inventory/{{ inventory_hostname }}-a.cgh"
    font_b: "inventory/{{ inventory_hostname }}-b.cgh"
"""

RETURN = r"""
files:
  description: The files on the controller that hold the printer's glyphs, named as the task
    names them (a relative name is the playbook folder's).
  returned: success
  type: list
  elements: str
  sample: ["inventory/shop-12-a.cgh", "inventory/shop-12-b.cgh"]
changed_files:
  description: The files written (or to be written, in check mode) because their glyphs changed,
    named as in C(files).
  returned: success
  type: list
  elements: str
  sample: ["inventory/shop-12-a.cgh"]
report:
  description:
    - The JSON report of C(quillet-cli read), fields as C(quillet.printer.nv_glyphs) describes
      them; C(read) counts the glyphs saved, C(files) the files on the host, which are gone.
  returned: when the printer was read
  type: dict
"""

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillet.printer.plugins.module_utils.quillet_cli import (
    DONE,
    PRINTER_ARGS,
    PRINTER_EXCLUSIVE,
    QuilletCli,
)

FONTS = (("font_a", "--font-a"), ("font_b", "--font-b"))


ARGUMENT_SPEC = dict(PRINTER_ARGS, font_a=dict(type="path"), font_b=dict(type="path"))


def main():
    module = AnsibleModule(
        argument_spec=ARGUMENT_SPEC,
        mutually_exclusive=PRINTER_EXCLUSIVE,
        required_one_of=[("font_a", "font_b")],
        supports_check_mode=True,
    )
    cli = QuilletCli(module)
    options, paths = [], {}
    for key, option in FONTS:
        if module.params[key] is not None:
            paths[key] = os.path.join(module.tmpdir, key + ".cgh")
            options += [option, paths[key]]
    report = cli.run("read", *options)
    if report["status"] != DONE:
        cli.fail(report)
    glyphs = {}
    for key, path in paths.items():
        # The file's own CR LF lines reach the controller unchanged.
        with open(path, newline="") as f:
            glyphs[key] = f.read()
    # The action plugin keeps the text on the controller.
    module.exit_json(changed=False, glyphs=glyphs, report=report, reports=cli.reports)


if __name__ == "__main__":
    main()
