#!/usr/bin/env python3
"""What a player gets from the Windows build, checked without running it:
the program imports only DLLs that every Windows 10/11 has, carries the
generator's icon, a version resource with the project's version, a manifest
that makes it per-monitor DPI aware (else Windows scales its picture,
blurred, on every scaled display), no symbols or debugging information and
none of the test programs' switches, and the zip holds the program and the
content folder, nothing else.

usage: windows_build_check.py BUILD_DIR VERSION COMPANY COPYRIGHT   (run from the repository
root)
"""
import os
import re
import struct
import subprocess
import sys
import zipfile

import wine_e2e
from wine_e2e import CONTENT, check

# Part of every Windows 10/11 (lower case, as the loader compares them).
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
    "shell32.dll", "ole32.dll", "oleaut32.dll", "msvcrt.dll", "d3d9.dll",
    "dsound.dll", "winmm.dll", "windowscodecs.dll",
}

ICON = "packaging/icons/keldorain.ico"
RT_ICON, RT_VERSION, RT_MANIFEST = 3, 16, 24
# The manifest the loader reads when the program starts.
PROCESS_MANIFEST = 1
VERSION_SIGNATURE = struct.pack("<I", 0xFEEF04BD)

def imported_dlls(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe],
                          capture_output=True, text=True, check=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}


def check_stripped(exe):
    def dump(option):
        return subprocess.run(["x86_64-w64-mingw32-objdump", option, exe],
                              capture_output=True, text=True,
                              check=True).stdout
    debug = re.findall(r"\s(\.debug\S*)", dump("-h"))
    check(not debug and "no symbols" in dump("-t"),
          "the program is stripped (%d bytes; debugging sections: %s)"
          % (os.path.getsize(exe), " ".join(debug) or "none"))


def resource(exe, kind, name=None):
    command = ["wrestool", "-x", "--raw", "--type=%d" % kind, exe]
    if name is not None:
        command.insert(3, "--name=%d" % name)
    return subprocess.run(command, capture_output=True, check=True).stdout


def resource_names(exe, kind):
    listing = subprocess.run(["wrestool", "-l", "--type=%d" % kind, exe],
                             capture_output=True, text=True).stdout
    return [int(n) for n in re.findall(r"--name=(\d+)", listing)]


def icon_pictures(path):
    """The pictures of an .ico file, as an exe stores one each."""
    with open(path, "rb") as ico:
        data = ico.read()
    count = struct.unpack_from("<H", data, 4)[0]
    pictures = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        pictures.append(data[offset:offset + size])
    return sorted(pictures)


def check_resources(exe, version, company, copyright):
    icons = sorted(resource(exe, RT_ICON, n)
                   for n in resource_names(exe, RT_ICON))
    check(icons and icons == icon_pictures(ICON),
          "the program's icon is %s (%d pictures)" % (ICON, len(icons)))

    info = resource(exe, RT_VERSION)
    at = info.find(VERSION_SIGNATURE)
    fixed = struct.unpack_from("<4I", info, at + 8) if at >= 0 else ()
    major, minor, patch = (int(n) for n in version.split("."))
    numbers = (major << 16 | minor, patch << 16)
    texts = info.decode("utf-16-le", "replace")
    # Each key is padded with NULs to a four-byte boundary.
    check(fixed == numbers * 2 and
          all(re.search("%s\0+%s\0" % (key, re.escape(version)), texts)
              for key in ("FileVersion", "ProductVersion")),
          "the version resource says %s" % version)
    for key, value in (("CompanyName", company), ("LegalCopyright", copyright)):
        check(re.search("%s\0+%s\0" % (key, re.escape(value)), texts),
              "the version resource's %s is \"%s\"" % (key, value))


def check_manifest(exe):
    names = resource_names(exe, RT_MANIFEST)
    manifest = (resource(exe, RT_MANIFEST, PROCESS_MANIFEST).decode()
                if PROCESS_MANIFEST in names else "")
    awareness = re.search(r"<dpiAwareness[^>]*>([^<]*)<", manifest)
    aware = re.search(r"<dpiAware[^>]*>([^<]*)<", manifest)
    check(awareness and
          awareness.group(1).split(",")[0].strip() == "PerMonitorV2" and
          aware and aware.group(1).strip() == "true/pm",
          "the manifest makes the program per-monitor DPI aware")


def check_no_test_switches(exe, bench_exe):
    """The switches only test programs read (tests/switches/): not one of
    their names is in the program; the benchmark program beside it shows
    how a program that reads them holds them."""
    names = re.compile(rb"KELDORAIN_(?:BENCH|PACING|SPRITES)")
    with open(exe, "rb") as f:
        found = set(names.findall(f.read()))
    with open(bench_exe, "rb") as f:
        known = set(names.findall(f.read()))
    check(known and not found,
          "the program reads none of the test programs' switches (holds: %s)"
          % (b" ".join(sorted(found)).decode() or "none"))


def check_zip(build, version):
    path = os.path.join(build, "KELDORAIN-%s-windows.zip" % version)
    if not check(os.path.exists(path), "%s is made" % os.path.basename(path)):
        return
    expected = {"KELDORAIN/keldorain.exe"}
    for folder, _, files in os.walk(CONTENT):
        expected |= {"KELDORAIN/" + os.path.join(folder, f) for f in files}
    with zipfile.ZipFile(path) as archive:
        names = {n for n in archive.namelist() if not n.endswith("/")}
        check(names == expected,
              "the zip holds the program and the content folder, nothing "
              "else (extra: %s; missing: %s)"
              % (sorted(names - expected)[:5] or "none",
                 sorted(expected - names)[:5] or "none"))
        same = all(archive.read(n) == open(
            os.path.join(build, n) if n.endswith(".exe")
            else n[len("KELDORAIN/"):], "rb").read()
            for n in names & expected)
        check(same, "every file in the zip is the one built or generated")
        # Without the UTF-8 flag Explorer would read the map names in the
        # local code page, and the game would find no stage.
        check(all(i.flag_bits & 0x800 for i in archive.infolist()
                  if not i.filename.isascii()),
              "names outside ASCII are marked as UTF-8")


def main():
    build, version, company, copyright = sys.argv[1:5]
    # The program as it is handed out.
    exe = os.path.join(build, "KELDORAIN", "keldorain.exe")
    imports = imported_dlls(exe)
    check(imports and imports <= SYSTEM_DLLS,
          "the program imports only system DLLs (%s; not allowed: %s)"
          % (" ".join(sorted(imports)),
             " ".join(sorted(imports - SYSTEM_DLLS)) or "none"))
    check_resources(exe, version, company, copyright)
    check_stripped(exe)
    check_manifest(exe)
    check_no_test_switches(
        exe, os.path.join(build, "keldorain_bench_windows_scene.exe"))
    check_zip(build, version)
    return 1 if wine_e2e.failures else 0


if __name__ == "__main__":
    sys.exit(main())
