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
            # A blank printer differs in every code of both fonts: a line each, and
            # under the first four their dots, blank before and declared after.
            self.assertEqual(len(entry["result"]["differ"]), 256, host)
            diff = entry["result"]["diff"]
            self.assertEqual(diff["before"].count("\n"), 256 + 4 * 24, host)
            self.assertTrue(
                diff["before"].startswith("Font-A 80h: differs\n" + "  ............\n" * 24),
                diff["before"][:400],
            )
            self.assertTrue(diff["after"].startswith("Font-A 80h: as declared\n  "), host)
            self.assertIn("#", diff["after"].split("Font-A 84h")[0])
            self.assertEqual(diff["after"].split("Font-A 84h")[1].count("#"), 0)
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
        # The glyph drawn as the printer holds it (blank) and as declared.
        diff = results["shop2"]["result"]["diff"]
        self.assertEqual(diff["before"], "Font-B 9Fh: differs\n" + "  .........\n" * 24)
        self.assertTrue(diff["after"].startswith("Font-B 9Fh: as declared\n  "), diff["after"])
        self.assertEqual(diff["after"].count("\n"), 25)
        self.assertIn("#", diff["after"])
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
            # The file on the controller, not the copy sent to the host for the run.
            self.assertTrue(entry["result"]["msg"].startswith(bad + ":4: glyph 80h"), entry)
            self.assertNotIn("ansible-tmp", json.dumps(entry["result"]), host)
            self.assertEqual(entry["result"]["report"]["status"], 2, host)
        self.assertEqual(self.shops.counts(), before)

    def test_a_failed_host_says_it_briefly_naming_each_code_once_in_order(self):
        self.preload()
        # shop1's printer takes no clear: all 256 glyphs still hold dots afterwards.
        self.shops.printers["shop1"].command("clearblock " + "00" * 20)
        cleared = dict(glyph_state="cleared", glyph_force=True)
        output, results = self.run_playbook("glyphs.yml", extra=cleared, status=2)
        failed = results["shop1"]
        self.assertEqual(failed["status"], "failed")
        result = failed["result"]
        self.assertEqual(
            result["msg"],
            "%s: NV user memory cleared, but 256 glyphs do not read back blank: Font-A 80h, "
            "Font-A 81h, Font-A 82h, Font-A 83h, Font-A 84h, Font-A 85h, Font-A 86h, Font-A 87h "
            "and 248 more" % self.shops.printers["shop1"].device,
        )
        self.assertNotIn("reports", result)
        # The whole list once, in order.
        self.assertEqual(json.dumps(result).count('"Font-B FFh"'), 1)
        self.assertEqual(result["differ"], sorted(result["differ"]))
        self.assertEqual(len(result["differ"]), 256)
        fatal = [line for line in output.splitlines() if line.startswith("fatal: [shop1]")]
        self.assertEqual(len(fatal), 1, output)
        # Besides the one list, a screenful at most.
        self.assertLess(len(fatal[0]) - len(json.dumps(result["differ"])), 1500, fatal[0])
        for host in ("shop2", "shop3"):
            self.assertEqual(results[host]["status"], "ok", host)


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

        # Every glyph reads back blank now; force erases the memory all the same, as
        # the documentation promises, since what else it holds cannot be read.
        before = self.shops.counts()
        output, results = self.run_playbook("glyphs.yml", "--diff", extra=cleared)
        self.assertIn("+NV user memory: erased", output)
        after = self.shops.counts()
        for host, entry in results.items():
            self.assertTrue(entry["result"]["changed"], host)
            self.assertEqual(entry["result"]["differ"], [], host)
            self.assertEqual(after[host]["clears"], before[host]["clears"] + 1, host)
            self.assertEqual(after[host]["writes"], before[host]["writes"], host)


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

    def test_relative_names_come_back_as_given_and_an_unwritable_one_fails_before_reading(self):
        self.preload(["shop1"])
        _, results = self.run_playbook("fetch.yml", extra=dict(held_dir="kept"))
        entry = results["shop1"]["result"]
        self.assertEqual(entry["files"], ["kept/shop1-a.cgh", "kept/shop1-b.cgh"])
        self.assertEqual(entry["changed_files"], entry["files"])
        kept = self.shops.path("playbooks", "kept", "shop1-a.cgh")
        self.assertEqual(glyph_bytes(kept), glyph_bytes(self.font_a))

        # A file where a folder should be: nothing is read from any printer.
        with open(self.shops.path("plain"), "w") as f:
            f.write("not a folder")
        before = self.shops.counts()
        _, results = self.run_playbook(
            "fetch.yml", extra=dict(held_dir=self.shops.path("plain", "held")), status=2
        )
        for host, entry in results.items():
            self.assertEqual(entry["status"], "failed", host)
            self.assertEqual(
                entry["result"]["msg"],
                "font_a: %s/%s-a.cgh cannot be written on the controller: %s: Not a directory; "
                "the printer was not read"
                % (self.shops.path("plain", "held"), host, self.shops.path("plain")),
            )
        self.assertEqual(self.shops.counts(), before)

    def test_check_mode_writes_no_file_and_a_printer_off_line_fails_its_host(self):
        self.preload()
        self.shops.printers["shop2"].stop()
        _, results = self.run_playbook("fetch.yml", "--check", status=2)
        self.assertEqual(results["shop2"]["status"], "failed")
        self.assertIn(self.shops.printers["shop2"].device, results["shop2"]["result"]["msg"])
        for host in ("shop1", "shop3"):
            self.assertTrue(results[host]["result"]["changed"], host)
            self.assertFalse(os.path.exists(self.held(host, "a")), host)


class InfoTest(ShopsTest):
    def setUp(self):
        self.shops = shops.Shops(CLI, PRINTER, hosts=6)
        self.addCleanup(self.shops.close)
        self.font_a = shops.font_file(self.shops.path("a.cgh"), shops.FONT_A[1], 1)
        self.font_b = shops.font_file(self.shops.path("b.cgh"), shops.FONT_B[1], 5)
        self.fonts = dict(font_a=self.font_a, font_b=self.font_b)

    def test_six_printers_say_which_hold_the_declared_set_with_reads_only(self):
        self.preload(["shop1", "shop2", "shop4", "shop5"])
        # shop2 lost one Font-A glyph; shop5 holds last year's Font-B; shop3 and shop6 are blank.
        blank = self.shops.path("blank-a.bin")
        with open(blank, "wb") as f:
            f.write(bytes(shops.FONT_A[1]))
        self.shops.printers["shop2"].load(blank, shops.FONT_A[0] + 0x10 * shops.FONT_A[1])
        old_b = shops.font_file(self.shops.path("old-b.cgh"), shops.FONT_B[1], 77)
        image = self.shops.path("old-b.bin")
        with open(image, "wb") as f:
            f.write(b"".join(glyph_bytes(old_b)))
        self.shops.printers["shop5"].load(image, shops.FONT_B[0])
        before = self.shops.counts()
        _, results = self.shops.playbook("info.yml", "--check", extra=self.fonts)[1:]
        self.assertOnlyReads(before, self.shops.counts())
        holding = {}
        for host, entries in results.items():
            info, fact = entries
            self.assertEqual(info["status"], "ok", host)
            self.assertFalse(info["result"]["changed"], host)
            holding[host] = info["result"]["holds_declared"]
            self.assertEqual(fact["result"]["msg"], "%s: %s" % (host, holding[host]))
        self.assertEqual(
            holding,
            dict(shop1=True, shop2=False, shop3=False, shop4=True, shop5=False, shop6=False),
        )
        fonts = {h: e[0]["result"]["fonts"] for h, e in results.items()}
        self.assertEqual(fonts["shop2"]["Font-A"]["differ"], ["Font-A 90h"])
        self.assertEqual(fonts["shop2"]["Font-A"]["blank"], ["Font-A 90h"])
        self.assertEqual(fonts["shop2"]["Font-B"]["differ"], [])
        self.assertEqual(fonts["shop5"]["Font-A"]["differ"], [])
        self.assertEqual(len(fonts["shop5"]["Font-B"]["differ"]), 128)
        self.assertEqual(len(fonts["shop3"]["Font-B"]["blank"]), 128)
        # The same glyphs give the same digest, other glyphs another.
        self.assertEqual(fonts["shop1"], fonts["shop4"])
        self.assertEqual(fonts["shop1"]["Font-A"]["digest"], fonts["shop5"]["Font-A"]["digest"])
        self.assertNotEqual(fonts["shop1"]["Font-B"]["digest"], fonts["shop5"]["Font-B"]["digest"])
        self.assertEqual(fonts["shop3"]["Font-A"]["digest"], fonts["shop6"]["Font-A"]["digest"])
        self.assertNotEqual(fonts["shop1"]["Font-A"]["digest"], fonts["shop3"]["Font-A"]["digest"])
        for host in results:
            self.assertEqual(self.shops.printers[host].counts()["writes"], 0, host)

    def test_without_declared_files_the_digests_and_blank_codes_alone(self):
        self.preload(["shop1"])
        self.shops.printers["shop2"].command("silent 1")
        _, results = self.shops.playbook("info.yml")[1:]
        first = results["shop1"][0]["result"]
        self.assertIsNone(first["holds_declared"])
        self.assertEqual(first["fonts"]["Font-A"]["blank"], [])
        self.assertEqual(first["port"], self.shops.printers["shop1"].device)
        self.assertEqual(first["model"], "Standard")
        # A printer that answers nothing fails its host alone.
        self.assertEqual(results["shop2"][0]["status"], "failed")
        self.assertIn(self.shops.printers["shop2"].device, results["shop2"][0]["result"]["msg"])
        self.assertEqual(results["shop3"][0]["status"], "ok")


MODULES = ("nv_glyphs", "nv_glyphs_fetch", "nv_glyphs_info")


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
            ("nv_glyphs_info", ["font_a", "digest", "holds_declared", "EXAMPLES"]),
        ]:
            with self.subTest(module=module):
                text = " ".join(self.ansible_doc("quillet.printer." + module).split())
                for word in words:
                    self.assertIn(word, text)
                # The group module_defaults takes, and what an option left out means.
                self.assertIn("group/quillet.printer.printer", text)
                self.assertIn("5 seconds unless", text)

    def test_the_examples_name_models_the_shipped_table_holds(self):
        import yaml

        listed = subprocess.run([CLI, "models", "--json"], capture_output=True, text=True)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        models = [m["name"] for m in json.loads(listed.stdout)["models"]]
        docs = json.loads(self.ansible_doc("--json", *("quillet.printer." + m for m in MODULES)))
        named = 0
        for module in MODULES:
            for task in yaml.safe_load(docs["quillet.printer." + module]["examples"]):
                for args in task.values():
                    if isinstance(args, dict) and "model" in args:
                        named += 1
                        self.assertIn(args["model"], models, module)
        self.assertGreater(named, 0)

    def test_every_module_is_in_the_action_group(self):
        import yaml

        with open(os.path.join(shops.COLLECTION, "meta", "runtime.yml")) as f:
            group = yaml.safe_load(f)["action_groups"]["printer"]
        self.assertEqual(sorted(group), sorted(MODULES))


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
