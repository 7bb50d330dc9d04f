#!/usr/bin/env python3
"""The Windows backend's lost-device recovery under Wine in a private X
server: runs the test program, which prints its own ok/FAIL lines.

usage: wine_device_reset.py EXE WORK_DIR
"""
import os
import subprocess
import sys

from wine_e2e import wine_session


def run_test_program(exe, work, args=(), dll_overrides=""):
    """Runs a test program that prints ok/FAIL lines and shows its output;
    true when it ended well. dll_overrides goes into WINEDLLOVERRIDES."""
    with wine_session(work, "keldorain-wine-test-", dll_overrides) as (
            env, run_dir):
        try:
            result = subprocess.run(["wine", os.path.abspath(exe), *args],
                                    env=env, cwd=run_dir,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, timeout=60)
        except subprocess.TimeoutExpired:
            print("FAIL the test program did not end within 60 s")
            return False
        output = result.stdout.decode(errors="replace").replace("\r\n", "\n")
        print(output, end="")
        if result.returncode != 0 or "ok" not in output:
            print("FAIL exit code %d" % result.returncode)
            return False
        return True


if __name__ == "__main__":
    sys.exit(0 if run_test_program(sys.argv[1], sys.argv[2]) else 1)
