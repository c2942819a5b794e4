# SPDX-License-Identifier: GPL-3.0-or-later
# Appends each task result of each host, one JSON object a line, to the file
# named by QUILLET_RECORD: what the tests look at instead of screen output.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
name: quillet_record
type: aggregate
short_description: Keeps every task result in a file for the tests
description:
  - Appends one JSON object a line (host, task, status, result) to the file named by the
    environment variable QUILLET_RECORD.
"""

import json
import os

from ansible.plugins.callback import CallbackBase


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "aggregate"
    CALLBACK_NAME = "quillet_record"
    CALLBACK_NEEDS_ENABLED = True

    def _record(self, status, result):
        path = os.environ.get("QUILLET_RECORD")
        if not path:
            return
        entry = dict(
            host=result._host.get_name(),
            task=result._task.get_name(),
            status=status,
            result=result._result,
        )
        with open(path, "a") as f:
            f.write(json.dumps(entry, default=str) + "\n")

    def v2_runner_on_ok(self, result):
        self._record("ok", result)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._record("failed", result)

    def v2_runner_on_skipped(self, result):
        self._record("skipped", result)

    def v2_runner_on_unreachable(self, result):
        self._record("unreachable", result)
