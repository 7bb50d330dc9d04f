#!/usr/bin/env python3
"""What a player gets from the Windows build, checked without running it:
the program imports only DLLs that every Windows 10/11 has.

usage: windows_build_check.py BUILD_DIR
"""
import os
import re
import subprocess
import sys

# Part of every Windows 10/11 (lower case, as the loader compares them).
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
    "shell32.dll", "ole32.dll", "oleaut32.dll", "msvcrt.dll", "d3d9.dll",
    "dsound.dll", "winmm.dll", "windowscodecs.dll",
}

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def imported_dlls(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe],
                          capture_output=True, text=True, check=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}


def main():
    build = sys.argv[1]
    exe = os.path.join(build, "keldorain.exe")
    imports = imported_dlls(exe)
    check(imports and imports <= SYSTEM_DLLS,
          "the program imports only system DLLs (%s; not allowed: %s)"
          % (" ".join(sorted(imports)),
             " ".join(sorted(imports - SYSTEM_DLLS)) or "none"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
