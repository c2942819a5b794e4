# SPDX-License-Identifier: GPL-3.0-or-later
# Sends the hex font files named on the controller to the managed host, as
# copy sends its source, and runs the module on them there. What the module
# says of a file names the controller's file, not the copy sent.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


def _named_as_given(value, copies):
    """`value` with each copy's path replaced by the file it was copied from."""
    if isinstance(value, str):
        for remote, source in copies.items():
            value = value.replace(remote, source)
        return value
    if isinstance(value, dict):
        return dict((k, _named_as_given(v, copies)) for k, v in value.items())
    if isinstance(value, list):
        return [_named_as_given(v, copies) for v in value]
    return value


class ActionModule(ActionBase):
    TRANSFERS_FILES = True
    MODULE = "quillet.printer.nv_glyphs"

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        args = dict(self._task.args)
        try:
            copies = {}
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
                copies[remote] = source
            if copies:
                self._fixup_perms2([self._connection._shell.tmpdir] + list(copies))
            module = self._execute_module(
                module_name=self.MODULE,
                module_args=args,
                task_vars=task_vars,
            )
            result.update(_named_as_given(module, copies))
        except AnsibleError as e:
            result.update(failed=True, msg=to_text(e))
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
