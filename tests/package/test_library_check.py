"""The package's library check against a small root holding one program that needs libsqlite3:
refused while Depends does not bring the library's package, passed once it does."""
import os
import shutil
import subprocess
import sys
import tempfile

checker, program = sys.argv[1], sys.argv[2]
root = tempfile.mkdtemp(prefix="qm-package-")
try:
    os.makedirs(os.path.join(root, "usr", "bin"))
    shutil.copy(program, os.path.join(root, "usr", "bin", "needs_sqlite"))
    failures = []
    for depends, code, says in (
            ("libc6", 1, "usr/bin/needs_sqlite: needs libsqlite3.so.0 from libsqlite3-0, which Depends does not bring"),
            ("libc6 (>= 2.34), libsqlite3-0 (>= 3.8) | libsqlite0", 0, "1 ELF files"),
            # Brought by a package that depends on it: the closure counts.
            ("libc6, libwebkit2gtk-4.1-0", 0, "1 ELF files")):
        out = subprocess.run([sys.executable, checker, root, depends], capture_output=True, text=True)
        if out.returncode != code or says not in out.stdout + out.stderr:
            failures.append(f"Depends {depends!r}: exit {out.returncode}, said {out.stdout + out.stderr!r}")
    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)
finally:
    shutil.rmtree(root, ignore_errors=True)
