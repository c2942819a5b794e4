# SPDX-License-Identifier: GPL-3.0-or-later
# The declared hex font files go to the managed host as nv_glyphs sends them.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible_collections.quillet.printer.plugins.action.nv_glyphs import (
    ActionModule as GlyphsAction,
)


class ActionModule(GlyphsAction):
    MODULE = "quillet.printer.nv_glyphs_info"
