# SPDX-License-Identifier: GPL-3.0-or-later
# Sends the hex font files named on the controller to the managed host, as
# copy sends its source, and runs the module on them there.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):
    TRANSFERS_FILES = True

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        args = dict(self._task.args)
        try:
            sent = []
            for key in ("font_a", "font_b"):
                if args.get(key) is None:
                    continue
                source = self._find_needle("files", args[key])
                if not os.path.isfile(source):
                    raise AnsibleError("%s: %s is not a file" % (key, args[key]))
                remote = self._connection._shell.join_path(
                    self._connection._shell.tmpdir, key + ".cgh"
                )
                self._transfer_file(source, remote)
                args[key] = remote
                sent.append(remote)
            if sent:
                self._fixup_perms2([self._connection._shell.tmpdir] + sent)
            result.update(
                self._execute_module(
                    module_name="quillet.printer.nv_glyphs",
                    module_args=args,
                    task_vars=task_vars,
                )
            )
        except AnsibleError as e:
            result.update(failed=True, msg=to_text(e))
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
