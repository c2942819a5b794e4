# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the module on the managed host and keeps the glyphs it read in files
# on the controller, rewriting a file only when its glyphs changed.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import errno
import os
import tempfile

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_bytes, to_text
from ansible.plugins.action import ActionBase
from ansible_collections.quillet.printer.plugins.module_utils.quillet_cli import glyph_lines


def _write_whole(path, text):
    """Written beside the old file and renamed over it: a failed write keeps the old one."""
    folder = os.path.dirname(path) or "."
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".", suffix=".cgh")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(to_bytes(text))
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _unwritable(path):
    """Why `path` cannot be written, with the folders missing made as _write_whole
    makes them; None when it can."""
    if os.path.isdir(path):
        return os.strerror(errno.EISDIR)
    if os.path.exists(path):
        return None if os.access(path, os.W_OK) else os.strerror(errno.EACCES)
    folder = os.path.dirname(os.path.abspath(path))
    while not os.path.exists(folder):
        folder = os.path.dirname(folder)
    if not os.path.isdir(folder):
        return "%s: %s" % (folder, os.strerror(errno.ENOTDIR))
    if not os.access(folder, os.W_OK | os.X_OK):
        return "%s: %s" % (folder, os.strerror(errno.EACCES))
    return None


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


class ActionModule(ActionBase):
    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        try:
            # Checked before the printer is read: a long reading is not thrown away.
            for key in ("font_a", "font_b"):
                if self._task.args.get(key) is None:
                    continue
                why = _unwritable(self._loader.path_dwim(self._task.args[key]))
                if why:
                    result.update(
                        failed=True,
                        msg="%s: %s cannot be written on the controller: %s; the printer was "
                        "not read" % (key, self._task.args[key], why),
                    )
                    return result
            module = self._execute_module(
                module_name="quillet.printer.nv_glyphs_fetch",
                module_args=self._task.args,
                task_vars=task_vars,
            )
            glyphs = module.pop("glyphs", None)
            result.update(module)
            if result.get("failed") or glyphs is None:
                return result
            files, changed, diffs = [], [], []
            for key in ("font_a", "font_b"):
                if key not in glyphs:
                    continue
                # Named as the task names it; a relative name is the playbook's folder's.
                given = self._task.args[key]
                dest = self._loader.path_dwim(given)
                old = None
                if os.path.exists(dest):
                    with open(dest, "rb") as f:
                        old = to_text(f.read(), errors="surrogate_or_strict")
                files.append(given)
                if old is not None and glyph_lines(old) == glyph_lines(glyphs[key]):
                    continue
                changed.append(given)
                if self._play_context.diff:
                    diffs.append(
                        dict(
                            before_header=given,
                            after_header="%s (%s)" % (result.get("report", {}).get("port", ""), key),
                            before=old or "",
                            after=glyphs[key],
                        )
                    )
                if not self._play_context.check_mode:
                    _write_whole(dest, glyphs[key])
            result.update(files=files, changed_files=changed, changed=bool(changed))
            if diffs:
                result["diff"] = diffs
        except (AnsibleError, OSError) as e:
            result.update(failed=True, msg=to_text(e))
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
