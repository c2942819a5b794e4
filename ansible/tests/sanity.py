# SPDX-License-Identifier: GPL-3.0-or-later
# ansible-test sanity on a copy of the collection, with the checks that run
# offline. The others (ansible-doc, import, pep8, pylint, runtime-metadata,
# validate-modules, yamllint) install pinned tools into a virtual environment
# of their own from the network, which this machine does not have;
# ansible-doc is run by the documentation tests instead.
import os
import shutil
import subprocess
import sys
import tempfile

OFFLINE = [
    "action-plugin-docs",
    "compile",
    "empty-init",
    "future-import-boilerplate",
    "line-endings",
    "metaclass-boilerplate",
    "no-assert",
    "no-basestring",
    "no-dict-iteritems",
    "no-dict-iterkeys",
    "no-dict-itervalues",
    "no-get-exception",
    "no-illegal-filenames",
    "no-main-display",
    "no-smart-quotes",
    "no-unicode-literals",
    "replace-urlopen",
    "shebang",
    "symlinks",
    "use-argspec-type-path",
    "use-compat-six",
]

COLLECTION = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    program = shutil.which("ansible-test")
    if not program:
        print("ansible-test is not installed: skipped (scripts/deps.sh installs ansible-core)")
        return 77
    # The interpreter ansible-test itself runs on is the one it checks with.
    with open(program) as f:
        first = f.readline()
    python = first[2:].split()[0] if first.startswith("#!") else sys.executable
    version = subprocess.run(
        [python, "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.strip()
    top = tempfile.mkdtemp(prefix="quillet-sanity-")
    try:
        tree = os.path.join(top, "ansible_collections", "quillet", "printer")
        shutil.copytree(
            COLLECTION,
            tree,
            # This runner is no part of the collection: its list names the checks.
            ignore=shutil.ignore_patterns("CMakeLists.txt", "sanity.py", "__pycache__", "*.pyc"),
        )
        argv = [program, "sanity", "--local", "--python", version, "--color", "no"]
        for test in OFFLINE:
            argv += ["--test", test]
        run = subprocess.run(argv, cwd=tree, env=dict(os.environ, ANSIBLE_HOME=os.path.join(top, "home")))
        return run.returncode
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
