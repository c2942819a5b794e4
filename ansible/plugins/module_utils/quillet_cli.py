# SPDX-License-Identifier: GPL-3.0-or-later
# Runs quillet-cli on the managed host and reads its --json report.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os

# The options every module of the collection passes on to quillet-cli.
PRINTER_ARGS = dict(
    port=dict(type="str"),
    lpt=dict(type="str"),
    model=dict(type="str"),
    wait_time=dict(type="int", choices=[3, 5, 10, 15, 20, 30, 45, 60]),
    executable=dict(type="path", default="quillet-cli"),
)
PRINTER_EXCLUSIVE = [("port", "lpt")]

# quillet-cli's exit statuses.
DONE, DIFFERENCES, USAGE, FAILED, STOPPED = 0, 1, 2, 3, 4


class QuilletCli:
    def __init__(self, module):
        self.module = module
        self.reports = []
        executable = module.params["executable"]
        if os.sep in executable:
            if not os.access(executable, os.X_OK):
                module.fail_json(msg="%s is not an executable program" % executable)
            self.path = executable
        else:
            self.path = module.get_bin_path(executable, required=True)

    def printer_options(self):
        p = self.module.params
        options = []
        if p.get("port") is not None:
            options += ["--port", p["port"]]
        if p.get("lpt") is not None:
            options += ["--lpt", p["lpt"]]
        if p.get("model") is not None:
            options += ["--model", p["model"]]
        if p.get("wait_time") is not None:
            options += ["--wait-time", str(p["wait_time"])]
        return options

    def pictures(self, font_a=None, font_b=None):
        """Each glyph of the hex font files on the host as a picture: code -> rows of
        "#" and "."; empty when the files cannot be drawn."""
        argv = [self.path, "export", "--text", "-"]
        if self.module.params.get("model") is not None:
            argv += ["--model", self.module.params["model"]]
        for option, path in (("--font-a", font_a), ("--font-b", font_b)):
            if path is not None:
                argv += [option, path]
        rc, out, _ = self.module.run_command(argv)
        drawn, code = {}, None
        for line in out.splitlines() if rc == 0 else []:
            if line.startswith("Font-"):
                code = line
                drawn[code] = []
            elif line and code is not None:
                drawn[code].append(line)
        return drawn

    def run(self, command, *options, **kwargs):
        """One command on the printer; its report, also kept in `reports`
        unless `keep` is false."""
        argv = [self.path, command, "--json"] + self.printer_options() + list(options)
        rc, out, err = self.module.run_command(argv)
        report = _report_of(out)
        if report is None:
            # No report: the program did not start as expected; its last words say why.
            lines = [line for line in (err or "").splitlines() if line.strip()]
            report = dict(
                command=command,
                status=rc,
                outcome="failed",
                message=lines[-1] if lines else "quillet-cli ended with status %d" % rc,
            )
        report.setdefault("status", rc)
        if kwargs.get("keep", True):
            self.reports.append(report)
        return report

    def fail(self, report, **extra):
        """Fails the host with the command line's own message and the report of
        the command that failed: each code list once, in the report."""
        message = report.get("message") or "quillet-cli %s: %s" % (
            report.get("command", ""),
            report.get("outcome", "failed"),
        )
        extra.setdefault("changed", False)
        self.module.fail_json(msg=message, report=report, **extra)


def _report_of(out):
    try:
        report = json.loads(out)
    except ValueError:
        return None
    if not isinstance(report, dict):
        return None
    # Several printers come wrapped; a module serves one.
    printers = report.get("printers")
    if isinstance(printers, list) and len(printers) == 1 and isinstance(printers[0], dict):
        return printers[0]
    return report


def read_fonts(module, cli):
    """Reads every glyph of both fonts (Font-A alone for a model without Font-B): the
    report and the glyph lines of each font read, [Font-A, Font-B]; None in place of
    the lines when a glyph did not come back whole, so nothing was saved."""
    paths = [os.path.join(module.tmpdir, "nv-%s.cgh" % font) for font in "ab"]
    report = cli.run("read", "--font-a", paths[0], "--font-b", paths[1])
    if report["status"] == USAGE:
        # The same run less Font-B: only a model without Font-B tells them apart.
        paths = paths[:1]
        report = cli.run("read", "--font-a", paths[0])
    if report["status"] == FAILED and report.get("unread"):
        return report, [None] * len(paths)
    if report["status"] != DONE:
        cli.fail(report)
    held = []
    for path in paths:
        with open(path) as f:
            held.append(glyph_lines(f.read()))
    return report, held


def glyph_lines(text):
    """The digits of each glyph line of a hex font file, in order."""
    glyphs = []
    for line in text.splitlines():
        line = line.split(";", 1)[0].strip().upper()
        if line.startswith("HD ") and len(line) > 4:
            glyphs.append(line[3:].strip())
    return glyphs


def code_name(font, index):
    return "Font-%s %02Xh" % ("AB"[font], 0x80 + index)


# How many codes a message names before it counts the rest, as quillet-cli's do.
CODES_NAMED = 8


def codes_text(codes):
    """ "Font-A 80h, Font-A 81h and 3 more": the codes in order, the first few named."""
    codes = sorted(codes)
    text = ", ".join(codes[:CODES_NAMED])
    if len(codes) > CODES_NAMED:
        text += " and %d more" % (len(codes) - CODES_NAMED)
    return text


# How many differing glyphs diff mode draws; the codes past them get a line each.
PICTURED = 4


def _drawn(code, word, pictures):
    rows = pictures.get(code)
    return "%s: %s\n" % (code, word) + "".join("  %s\n" % row for row in rows or [])


def diff_of(port, codes, before_word, after_word, after_header, before=None, after=None):
    """Ansible's diff of one printer: a line per code that changes, under it the
    glyph's dots where `before` / `after` (code -> rows) draw them."""
    return dict(
        before_header=port,
        after_header=after_header,
        before="".join(_drawn(code, before_word(code), before or {}) for code in codes),
        after="".join(_drawn(code, after_word, after or {}) for code in codes),
    )
