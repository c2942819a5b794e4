# SPDX-License-Identifier: GPL-3.0-or-later
# The collection through ansible-playbook: three shops on this machine, each
# host on a local connection with a virtual printer of its own (two on a
# pseudo-terminal, one on a loopback network port).
# Environment: QUILLET_CLI and QUILLET_VIRTUAL_PRINTER name the programs.
import importlib
import json
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shops  # noqa: E402

CLI = os.environ.get("QUILLET_CLI", "quillet-cli")
PRINTER = os.environ.get("QUILLET_VIRTUAL_PRINTER", "quillet-virtual-printer")
READ_COMMAND_BYTES = 10  # FS g, function, m, four address bytes, two length bytes


def glyph_bytes(path):
    with open(path) as f:
        return [bytes.fromhex(d) for d in shops.glyph_lines(f.read())]


class ShopsTest(unittest.TestCase):
    def setUp(self):
        self.shops = shops.Shops(CLI, PRINTER)
        self.addCleanup(self.shops.close)
        self.font_a = shops.font_file(self.shops.path("a.cgh"), shops.FONT_A[1], 1)
        self.font_b = shops.font_file(self.shops.path("b.cgh"), shops.FONT_B[1], 5)
        self.fonts = dict(font_a=self.font_a, font_b=self.font_b)

    def preload(self, hosts=None):
        """The printers hold the test's glyphs already, put into NV memory directly."""
        for font, place in ((self.font_a, shops.FONT_A), (self.font_b, shops.FONT_B)):
            image = self.shops.path(os.path.basename(font) + ".bin")
            with open(image, "wb") as f:
                f.write(b"".join(glyph_bytes(font)))
            for host in hosts or self.shops.printers:
                self.shops.printers[host].load(image, place[0])

    def run_playbook(self, name, *options, extra=None, status=0):
        rc, output, results = self.shops.playbook(name, *options, extra=extra)
        self.assertEqual(rc, status, output)
        return output, {host: entries[-1] for host, entries in results.items()}

    def assertHolds(self, printer, path, place):
        address, size = place
        expected = glyph_bytes(path)
        held = printer.nv(address, 128 * size)
        self.assertEqual([held[i * size : (i + 1) * size] for i in range(128)], expected)

    def assertOnlyReads(self, before, after):
        """Between two counts a printer took read commands and nothing else."""
        for host in before:
            b, a = before[host], after[host]
            reads = a["reads"] - b["reads"]
            self.assertGreater(reads, 0, host)
            for key in ("writes", "clears", "refused-clears"):
                self.assertEqual(a[key], b[key], "%s: %s" % (host, key))
            self.assertEqual(a["received"] - b["received"], reads * READ_COMMAND_BYTES, host)


class PresentTest(ShopsTest):
    def test_check_then_first_run_writes_every_printer_and_second_changes_nothing(self):
        start = self.shops.counts()
        output, results = self.run_playbook("glyphs.yml", "--check", "--diff", extra=self.fonts)
        self.assertEqual(set(results), set(self.shops.printers))
        for host, entry in results.items():
            self.assertEqual(entry["status"], "ok", host)
            self.assertTrue(entry["result"]["changed"], host)
            # A blank printer differs in every code of both fonts.
            self.assertEqual(len(entry["result"]["differ"]), 256, host)
        self.assertIn("+Font-A 80h: as declared", output)
        self.assertIn("-Font-B FFh: differs", output)
        self.assertOnlyReads(start, self.shops.counts())
        for printer in self.shops.printers.values():
            self.assertEqual(printer.nv(shops.FONT_A[0], 36), bytes(36))

        _, results = self.run_playbook("glyphs.yml", extra=self.fonts)
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(entry["result"]["report"]["command"], "write", host)
            self.assertEqual(entry["result"]["report"]["written"], 256, host)
            printer = self.shops.printers[host]
            self.assertHolds(printer, self.font_a, shops.FONT_A)
            self.assertHolds(printer, self.font_b, shops.FONT_B)
        first = self.shops.counts()
        for host, counts in first.items():
            self.assertEqual(counts["writes"], 1, host)

        output, results = self.run_playbook("glyphs.yml", extra=self.fonts)
        for host, entry in results.items():
            self.assertFalse(entry["result"]["changed"], host)
            self.assertEqual(entry["result"]["differ"], [], host)
            self.assertEqual(entry["result"]["report"]["compared"], 256, host)
            self.assertEqual(len(entry["result"]["reports"]), 1, host)
        self.assertOnlyReads(first, self.shops.counts())
        self.assertEqual(
            {h: r["changed"] for h, r in shops.recap(output).items()}, dict.fromkeys(results, 0)
        )

    def test_one_glyph_changed_on_one_printer_is_written_again_there_only(self):
        self.preload()
        # The glyph of Font-B 9Fh on shop2 is lost.
        self.shops.printers["shop2"].load(
            self.blank_file(), shops.FONT_B[0] + 0x1F * shops.FONT_B[1]
        )
        before = self.shops.counts()
        _, results = self.run_playbook("glyphs.yml", "--diff", extra=self.fonts)
        self.assertTrue(results["shop2"]["result"]["changed"])
        self.assertEqual(results["shop2"]["result"]["differ"], ["Font-B 9Fh"])
        self.assertEqual(
            results["shop2"]["result"]["diff"]["before"], "Font-B 9Fh: differs\n"
        )
        self.assertHolds(self.shops.printers["shop2"], self.font_b, shops.FONT_B)
        after = self.shops.counts()
        self.assertEqual(after["shop2"]["writes"], before["shop2"]["writes"] + 1)
        self.assertOnlyReads(
            {h: before[h] for h in ("shop1", "shop3")}, {h: after[h] for h in ("shop1", "shop3")}
        )

    def test_a_font_not_declared_is_kept_and_a_relative_name_is_found_as_copy_finds_it(self):
        self.preload()
        other = shops.font_file(self.shops.path("playbooks", "files", "other-a.cgh"), shops.FONT_A[1], 90)
        _, results = self.run_playbook("glyphs.yml", extra=dict(font_a="other-a.cgh"))
        # What was sent to the hosts for the run is gone.
        self.assertEqual(os.listdir(self.shops.path("tmp-remote")), [])
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(entry["result"]["report"]["kept"], "Font-B", host)
            self.assertHolds(self.shops.printers[host], other, shops.FONT_A)
            self.assertHolds(self.shops.printers[host], self.font_b, shops.FONT_B)

    def blank_file(self):
        path = self.shops.path("blank.bin")
        with open(path, "wb") as f:
            f.write(bytes(shops.FONT_B[1]))
        return path


class FailureTest(ShopsTest):
    def test_a_printer_off_line_fails_its_host_alone(self):
        # The network printer: a pseudo-terminal's number may go to another
        # printer at once, a loopback port hardly.
        off = self.shops.printers["shop2"]
        off.stop()
        output, results = self.run_playbook("glyphs.yml", extra=self.fonts, status=2)
        self.assertEqual(results["shop2"]["status"], "failed")
        message = results["shop2"]["result"]["msg"]
        self.assertIn(off.device, message)
        self.assertEqual(results["shop2"]["result"]["report"]["outcome"], "failed")
        for host in ("shop1", "shop3"):
            self.assertEqual(results[host]["status"], "ok", host)
            self.assertTrue(results[host]["result"]["changed"], host)
            self.assertHolds(self.shops.printers[host], self.font_a, shops.FONT_A)
        counts = shops.recap(output)
        self.assertEqual(counts["shop2"]["failed"], 1)
        self.assertEqual(counts["shop1"]["failed"] + counts["shop3"]["failed"], 0)

    def test_bad_arguments_are_refused_before_the_printer_is_touched(self):
        before = self.shops.counts()
        _, results = self.shops.playbook("refusals.yml", extra=dict(font_a=self.font_a))[1:]
        expected = [
            ("cleared without force", "needs force: true"),
            ("cleared with a font", "takes no font_a"),
            ("no font", "font_a, font_b"),
            ("a font file that is not there", "missing.cgh"),
            ("both port and lpt", "mutually exclusive"),
        ]
        for host in self.shops.printers:
            entries = results[host]
            self.assertEqual([e["task"] for e in entries], [task for task, _ in expected], host)
            for entry, (task, words) in zip(entries, expected):
                self.assertEqual(entry["status"], "failed", task)
                self.assertIn(words, entry["result"]["msg"], task)
        self.assertEqual(self.shops.counts(), before)

    def test_a_font_file_with_a_bad_line_fails_with_the_command_lines_message(self):
        bad = self.shops.path("bad.cgh")
        with open(self.font_a) as f:
            text = f.read().replace("HD ", "HD G", 1)
        with open(bad, "w") as f:
            f.write(text)
        before = self.shops.counts()
        _, results = self.run_playbook("glyphs.yml", extra=dict(font_a=bad), status=2)
        for host, entry in results.items():
            self.assertIn("not a hex digit", entry["result"]["msg"], host)
            self.assertEqual(entry["result"]["report"]["status"], 2, host)
        self.assertEqual(self.shops.counts(), before)


class ClearedTest(ShopsTest):
    def test_cleared_with_force_erases_once(self):
        self.preload()
        cleared = dict(glyph_state="cleared", glyph_force=True)
        before = self.shops.counts()
        _, results = self.run_playbook("glyphs.yml", "--check", extra=cleared)
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(len(entry["result"]["differ"]), 256, host)
        self.assertOnlyReads(before, self.shops.counts())

        _, results = self.run_playbook("glyphs.yml", extra=cleared)
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(self.shops.printers[host].counts()["clears"], 1, host)
            self.assertEqual(self.shops.printers[host].nv(shops.FONT_A[0], 128 * 36), bytes(128 * 36))

        before = self.shops.counts()
        _, results = self.run_playbook("glyphs.yml", extra=cleared)
        for host, entry in results.items():
            self.assertFalse(entry["result"]["changed"], host)
        self.assertOnlyReads(before, self.shops.counts())


class FetchTest(ShopsTest):
    def held(self, host, font):
        return self.shops.path("held", "%s-%s.cgh" % (host, font))

    def test_glyphs_read_back_to_the_controller_and_kept_while_unchanged(self):
        self.preload()
        _, results = self.run_playbook("fetch.yml")
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(glyph_bytes(self.held(host, "a")), glyph_bytes(self.font_a), host)
            self.assertEqual(glyph_bytes(self.held(host, "b")), glyph_bytes(self.font_b), host)
            with open(self.held(host, "a"), "rb") as f:
                self.assertIn(b"\r\n", f.read())
        stamps = {h: os.stat(self.held(h, "a")).st_mtime_ns for h in results}

        # shop3 gets other Font-A glyphs; the others' files stay as they are.
        other = shops.font_file(self.shops.path("other-a.cgh"), shops.FONT_A[1], 90)
        subprocess.run(
            [CLI, "write", "--port", self.shops.printers["shop3"].device, "--font-a", other],
            check=True,
            capture_output=True,
        )
        before = self.shops.counts()
        _, results = self.run_playbook("fetch.yml")
        self.assertOnlyReads(before, self.shops.counts())
        for host in ("shop1", "shop2"):
            self.assertFalse(results[host]["result"]["changed"], host)
            self.assertEqual(os.stat(self.held(host, "a")).st_mtime_ns, stamps[host], host)
        self.assertTrue(results["shop3"]["result"]["changed"])
        self.assertEqual(results["shop3"]["result"]["changed_files"], [self.held("shop3", "a")])
        self.assertEqual(glyph_bytes(self.held("shop3", "a")), glyph_bytes(other))

    def test_check_mode_writes_no_file_and_a_printer_off_line_fails_its_host(self):
        self.preload()
        self.shops.printers["shop2"].stop()
        _, results = self.run_playbook("fetch.yml", "--check", status=2)
        self.assertEqual(results["shop2"]["status"], "failed")
        self.assertIn(self.shops.printers["shop2"].device, results["shop2"]["result"]["msg"])
        for host in ("shop1", "shop3"):
            self.assertTrue(results[host]["result"]["changed"], host)
            self.assertFalse(os.path.exists(self.held(host, "a")), host)


MODULES = ("nv_glyphs", "nv_glyphs_fetch")


class DocumentationTest(unittest.TestCase):
    def setUp(self):
        self.shops = shops.Shops(CLI, PRINTER, hosts=0)
        self.addCleanup(self.shops.close)
        self.env = dict(
            os.environ,
            ANSIBLE_COLLECTIONS_PATH=self.shops.path("collections"),
            ANSIBLE_COLLECTIONS_SCAN_SYS_PATH="false",
            ANSIBLE_HOME=self.shops.path("ansible-home"),
        )

    def ansible_doc(self, *args):
        run = subprocess.run(
            ["ansible-doc"] + list(args),
            env=self.env,
            cwd=self.shops.dir,
            capture_output=True,
            text=True,
            timeout=shops.PLAYBOOK_DEADLINE_S,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("WARNING", run.stderr)
        return run.stdout

    def test_every_documented_option_is_the_modules_own(self):
        from ansible.utils.collection_loader._collection_finder import _AnsibleCollectionFinder

        _AnsibleCollectionFinder(paths=[self.shops.path("collections")], scan_sys_paths=False)._install()
        docs = json.loads(self.ansible_doc("--json", *("quillet.printer." + m for m in MODULES)))
        for module in MODULES:
            with self.subTest(module=module):
                declared = importlib.import_module(
                    "ansible_collections.quillet.printer.plugins.modules." + module
                ).ARGUMENT_SPEC
                options = docs["quillet.printer." + module]["doc"]["options"]
                self.assertEqual(sorted(options), sorted(declared))
                for name, option in options.items():
                    for key, default in (("type", "str"), ("default", None), ("choices", None)):
                        self.assertEqual(
                            option.get(key, default), declared[name].get(key, default), (name, key)
                        )

    def test_ansible_doc_renders_every_module_with_examples(self):
        for module, words in [
            ("nv_glyphs", ["font_a", "wait_time", "state", "force", "cleared", "EXAMPLES"]),
            ("nv_glyphs_fetch", ["font_b", "lpt", "inventory_hostname", "EXAMPLES"]),
        ]:
            with self.subTest(module=module):
                text = self.ansible_doc("quillet.printer." + module)
                for word in words:
                    self.assertIn(word, text)


def ansible_python():
    """The interpreter ansible-playbook runs on, which has ansible's own modules."""
    with open(shutil.which("ansible-playbook")) as f:
        first = f.readline()
    return first[2:].split()[0] if first.startswith("#!") else sys.executable


if __name__ == "__main__":
    if not shutil.which("ansible-playbook"):
        print("ansible-playbook is not installed: skipped (scripts/deps.sh installs ansible-core)")
        sys.exit(77)
    try:
        import ansible  # noqa: F401
    except ImportError:
        python = ansible_python()
        os.execv(python, [python] + sys.argv)
    unittest.main()
