#!/usr/bin/env python3
"""The Windows backend's pads under Wine: the test program checks the
button table and which XInput library it found, once with Wine's own
libraries and once with each of them switched off, down to none. The game
itself must not import XInput, or a machine without it could not start it.

usage: wine_gamepad.py GAME_EXE TEST_EXE WORK_DIR
"""
import subprocess
import sys

from wine_device_reset import run_test_program

# Which library the game must find when Wine offers only some of them;
# the button table is checked on the first run.
LOOK_UPS = [
    ("", ["xinput1_4.dll", "table"]),
    ("xinput1_4=d", ["xinput9_1_0.dll"]),
    ("xinput1_4,xinput9_1_0=d", ["none"]),
]


def imported_dlls(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe],
                          capture_output=True, text=True, check=True).stdout
    return [line.split(":", 1)[1].strip().lower()
            for line in dump.splitlines() if "DLL Name:" in line]


def main():
    game, test, work = sys.argv[1:4]
    good = True
    dlls = imported_dlls(game)
    static_xinput = [dll for dll in dlls if dll.startswith("xinput")]
    print("%s the game imports %s" % ("FAIL" if static_xinput or not dlls
                                      else "ok  ", ", ".join(dlls)))
    good = good and dlls and not static_xinput
    for overrides, args in LOOK_UPS:
        print("-- WINEDLLOVERRIDES=%s" % (overrides or "(Wine's own)"))
        good = run_test_program(test, work, args, overrides) and good
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
