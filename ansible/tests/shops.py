# SPDX-License-Identifier: GPL-3.0-or-later
# Shops on this machine: virtual printers (pseudo-terminal and network
# fronts), an inventory of hosts on a local connection, one of them per
# printer, and ansible-playbook run against them with the collection of
# this source tree. Used by the playbook tests and the benchmark.
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTION = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(COLLECTION, "plugins", "module_utils"))
from quillet_cli import glyph_lines  # noqa: E402,F401  (the collection's own reader)
# Waits on other processes follow real time and are generous: the machine may be busy.
DEADLINE_S = 60
PLAYBOOK_DEADLINE_S = 600


class VirtualPrinter:
    """The virtual printer as a child process, driven through its command lines."""

    def __init__(self, program, tcp=False):
        args = [program] + (["--tcp", "0"] if tcp else [])
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._buffer = b""
        self.device = self._line()

    def _line(self):
        deadline = time.monotonic() + DEADLINE_S
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise TimeoutError("the virtual printer did not answer")
            chunk = os.read(self.proc.stdout.fileno(), 4096)
            if not chunk:
                raise EOFError("the virtual printer ended")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode()

    def command(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()
        answer = self._line()
        if not answer.startswith("ok"):
            raise RuntimeError("virtual printer: %s: %s" % (line, answer))
        return answer[2:].strip()

    def counts(self):
        """received, writes, reads, clears, ... as numbers, once every byte sent is taken."""
        self.command("sync")
        words = self.command("counts").split()
        return {words[i]: int(words[i + 1]) for i in range(0, len(words) - 1, 2)}

    def nv(self, address, length):
        held = b""
        while len(held) < length:
            # "show" gives at most 1000h bytes at a time.
            n = min(length - len(held), 0x1000)
            held += bytes.fromhex(self.command("show %X %X" % (address + len(held), n)))
        return held

    def load(self, path, address):
        self.command("load %s %X" % (path, address))

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
            try:
                self.proc.wait(DEADLINE_S)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()


def font_file(path, glyph_bytes, seed):
    """A hex font file of 128 glyphs; each glyph is `glyph_bytes` bytes of one value, never 0."""
    lines = [";  test glyphs", ";"]
    for i in range(128):
        if i % 16 == 0:
            lines.append("; ===== %02Xh =====" % (0x80 + i))
        lines.append("HD %s  ;%02Xh" % (("%02X" % (1 + (seed + 7 * i) % 255)) * glyph_bytes, 0x80 + i))
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return path


# The Standard model: where each font's glyphs lie in NV memory, and their size.
FONT_A = (0x6000, 36)
FONT_B = (0x7200, 27)


class Shops:
    """A folder with the collection, an inventory and a printer per host."""

    def __init__(self, cli, printer_program, hosts=3, fronts=("pty", "tcp", "pty")):
        self.cli = cli
        self.dir = tempfile.mkdtemp(prefix="quillet-shops-")
        collections = os.path.join(self.dir, "collections", "ansible_collections", "quillet")
        os.makedirs(collections)
        os.symlink(COLLECTION, os.path.join(collections, "printer"))
        # The playbooks beside a files/ folder of their own, where relative names are found.
        shutil.copytree(os.path.join(HERE, "playbooks"), self.path("playbooks"))
        os.makedirs(self.path("playbooks", "files"))
        self.printers = {}
        try:
            for n in range(hosts):
                front = fronts[n % len(fronts)]
                self.printers["shop%d" % (n + 1)] = VirtualPrinter(printer_program, front == "tcp")
        except BaseException:
            self.close()
            raise
        self.inventory = os.path.join(self.dir, "inventory.ini")
        with open(self.inventory, "w") as f:
            f.write("[shops]\n")
            for host, printer in self.printers.items():
                f.write("%s quillet_port=%s\n" % (host, printer.device))
            f.write("\n[shops:vars]\nansible_connection=local\n")
            f.write("ansible_python_interpreter=%s\n" % sys.executable)
            f.write("quillet_cli=%s\n" % cli)

    def path(self, *parts):
        # self.dir is set first of all, so close() may run at any point.
        return os.path.join(self.dir, *parts)

    def playbook(self, name, *options, extra=None):
        """Runs a playbook of tests/playbooks; its exit status, output and each host's results."""
        record = self.path("record.json")
        if os.path.exists(record):
            os.unlink(record)
        env = dict(
            os.environ,
            ANSIBLE_COLLECTIONS_PATH=self.path("collections"),
            ANSIBLE_COLLECTIONS_SCAN_SYS_PATH="false",
            ANSIBLE_CALLBACK_PLUGINS=os.path.join(HERE, "callback_plugins"),
            ANSIBLE_CALLBACKS_ENABLED="quillet_record",
            QUILLET_RECORD=record,
            ANSIBLE_LOCAL_TEMP=self.path("tmp-local"),
            ANSIBLE_REMOTE_TEMP=self.path("tmp-remote"),
            ANSIBLE_HOME=self.path("ansible-home"),
            ANSIBLE_RETRY_FILES_ENABLED="false",
            ANSIBLE_NOCOLOR="1",
            ANSIBLE_FORCE_COLOR="0",
        )
        argv = ["ansible-playbook", "-i", self.inventory, self.path("playbooks", name)]
        if extra:
            argv += ["-e", json.dumps(extra)]
        argv += list(options)
        run = subprocess.run(
            argv,
            cwd=self.dir,
            env=env,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            timeout=PLAYBOOK_DEADLINE_S,
        )
        results = {}
        if os.path.exists(record):
            with open(record) as f:
                for line in f:
                    entry = json.loads(line)
                    results.setdefault(entry["host"], []).append(entry)
        return run.returncode, run.stdout, results

    def counts(self):
        return {host: printer.counts() for host, printer in self.printers.items()}

    def close(self):
        for printer in self.printers.values():
            printer.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def recap(output):
    """The PLAY RECAP counts of each host."""
    hosts = {}
    for host, fields in re.findall(r"^(\S+)\s+:\s+(ok=.*)$", output, re.M):
        hosts[host] = {k: int(v) for k, v in re.findall(r"(\w+)=(\d+)", fields)}
    return hosts
