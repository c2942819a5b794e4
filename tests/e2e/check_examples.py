# SPDX-License-Identifier: GPL-3.0-or-later
# The examples of quillet-cli's manual page and README, run as written against
# a virtual printer: only the printers' devices are replaced by the printer's
# network front (whose bytes reach the same NV memory), and the files they
# name are made first. An example on a parallel port has no printer here and
# is left out, and so is one whose system font is not installed.
# Environment: QUILLET_CLI and QUILLET_VIRTUAL_PRINTER name the programs.
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "ansible", "tests"))
import shops  # noqa: E402  (the virtual printer driver and font files of the playbook tests)

CLI = os.environ["QUILLET_CLI"]
PRINTER = os.environ["QUILLET_VIRTUAL_PRINTER"]
DEVICES = ("/dev/ttyUSB0", "/dev/usb/lp0", "tcp:192.168.1.50")
LISTS = ("printers.txt", "shops.txt")


def manual_examples():
    with open(os.path.join(SOURCE, "packaging", "man", "quillet-cli.1")) as f:
        text = f.read()
    text = text[text.index(".SH EXAMPLES") :]
    commands = []
    for block in re.findall(r"^\.EX\n(.*?)^\.EE", text, re.S | re.M):
        block = block.replace("\\e\n", " ").replace("\\-", "-").replace("\\e", "\\")
        commands += [line for line in block.splitlines() if line.strip()]
    return commands


def readme_examples():
    with open(os.path.join(SOURCE, "README.md")) as f:
        text = f.read()
    part = text[text.index("## The command-line program") :]
    part = part[: part.index("\n## ", 1)]
    block = re.search(r"```sh\n(.*?)```", part, re.S).group(1)
    return [line.split("  #")[0] for line in block.splitlines() if line.strip()]


def main():
    work = tempfile.mkdtemp(prefix="quillet-examples-")
    printer = shops.VirtualPrinter(PRINTER, tcp=True)
    try:
        shops.font_file(os.path.join(work, "shop-a.cgh"), shops.FONT_A[1], 3)
        shops.font_file(os.path.join(work, "shop-b.cgh"), shops.FONT_B[1], 9)
        for name in LISTS:
            with open(os.path.join(work, name), "w") as f:
                f.write("%s   # the only printer here\n" % printer.device)
        ran = 0
        for source, commands in (("manual page", manual_examples()), ("README", readme_examples())):
            for command in commands:
                argv = shlex.split(command)
                if "--lpt" in argv:
                    continue
                if "--font" in argv and not os.path.exists(argv[argv.index("--font") + 1]):
                    continue
                argv = [CLI if a.endswith("quillet-cli") else a for a in argv]
                argv = [printer.device if a in DEVICES else a for a in argv]
                run = subprocess.run(argv, cwd=work, capture_output=True, text=True, timeout=600)
                print("%s: %s: %d" % (source, command, run.returncode))
                if run.returncode != 0:
                    print(run.stdout + run.stderr)
                    return 1
                ran += 1
        # The manual page's write, verify, list write, models and clear, the README's four.
        if ran < 9:
            print("only %d examples ran" % ran)
            return 1
        return 0
    finally:
        printer.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
