#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of a playbook run with nothing to do against the first run that
# writes every printer: HOSTS hosts on a local connection, each with its own
# virtual printer (pseudo-terminal and network fronts in turn), through
# ansible-playbook and the collection of this tree. A second run only reads
# back; its time against the first is what keeping many shops costs.
# Usage: bench/ansible/second_run.py [build-dir] [hosts] [runs]
import os
import statistics
import sys
import time

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(top, "ansible", "tests"))
import shops  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    hosts = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    cli = os.path.join(build, "bin", "quillet-cli")
    printer = os.path.join(build, "tools", "virtual-printer", "virtual-printer")
    for program in (cli, printer):
        if not os.access(program, os.X_OK):
            sys.exit("no %s: build it first" % program)
    firsts, seconds = [], []
    for run in range(runs):
        s = shops.Shops(cli, printer, hosts=hosts, fronts=("pty", "tcp"))
        try:
            fonts = dict(
                font_a=shops.font_file(s.path("a.cgh"), shops.FONT_A[1], run),
                font_b=shops.font_file(s.path("b.cgh"), shops.FONT_B[1], run + 5),
            )
            for times, changed in ((firsts, hosts), (seconds, 0)):
                start = time.monotonic()
                rc, output, _ = s.playbook("glyphs.yml", extra=fonts)
                times.append(time.monotonic() - start)
                counts = shops.recap(output)
                if rc != 0 or sum(c["changed"] for c in counts.values()) != changed:
                    sys.exit("the run did not do what it should:\n" + output)
        finally:
            s.close()
    first, second = statistics.median(firsts), statistics.median(seconds)
    print("%-34s %10s %10s" % ("Benchmark (%d hosts, median of %d)" % (hosts, runs), "Time", ""))
    print("%-34s %9.2f s %10s" % ("BM_FirstRun (writes every printer)", first, ""))
    print("%-34s %9.2f s %10s" % ("BM_SecondRun (nothing to do)", second, ""))
    print("second/first = %.2f" % (second / first))


if __name__ == "__main__":
    main()
