# SPDX-License-Identifier: GPL-3.0-or-later
# The printer options every module of the collection takes.
from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r"""
options:
  port:
    description:
      - The printer's device on the managed host, any value C(quillet-cli --port) takes
        (a serial line such as C(/dev/ttyUSB0), a USB printer such as C(/dev/usb/lp0), or a
        network printer as C(tcp:HOST[:PORT])).
      - Left out together with C(lpt), the printer of the window program's C(Quillet.INI) on the
        host is used.
    type: str
  lpt:
    description:
      - A parallel port instead, C(1), C(2) or C(3), or the kernel's device of one such as
        C(/dev/parport0).
    type: str
  model:
    description:
      - A printer model of the host's C(Models.Dat); C(Standard) when left out.
        C(quillet-cli models) on the host lists the models its table holds.
    type: str
  wait_time:
    description:
      - Seconds to wait for the printer per byte.
      - Left out, the wait time of the host's C(Quillet.INI), which is 5 seconds unless the
        window program's settings say otherwise.
    type: int
    choices: [3, 5, 10, 15, 20, 30, 45, 60]
  executable:
    description:
      - The command-line program on the managed host, a name looked up in its C(PATH) or a path.
    type: path
    default: quillet-cli
requirements:
  - quillet-cli on the managed host (the quillet package)
notes:
  - Every module of the collection belongs to the action group C(quillet.printer.printer), so
    C(module_defaults) with C(group/quillet.printer.printer) sets C(port), C(lpt), C(model),
    C(wait_time) and C(executable) for all of them at once.
  - Options left out take the host's settings; none has a default of its own but
    C(executable) (C(quillet-cli)).
"""
