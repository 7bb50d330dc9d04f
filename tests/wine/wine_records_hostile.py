#!/usr/bin/env python3
"""The Windows record store in a hostile %APPDATA%\\KELDORAIN, under Wine,
driven by records_tool.exe (tests/records/records_tool.cpp): whatever was
left or planted there, and whoever holds the lock, a save neither waits at
the goal nor throws away what could be kept.

usage: wine_records_hostile.py RECORDS_TOOL_EXE WORK_DIR
"""
import glob
import os
import shutil
import subprocess
import sys
import time

from wine_e2e import check, wine_session

BEFORE = b"KELDORAIN records 1\r\nstage 1 500 50\r\nend\r\n"


def main(exe, work):
    failed = []

    def ok(condition, what):
        if not check(condition, what):
            failed.append(what)

    with wine_session(work, "keldorain-wine-records-") as (env, run_dir):
        roaming = glob.glob(os.path.join(env["WINEPREFIX"], "drive_c", "users",
                                         "*", "AppData", "Roaming"))
        if len(roaming) != 1:
            print("FAIL the prefix has no single %APPDATA%")
            return 1
        folder = os.path.join(roaming[0], "KELDORAIN")
        records = os.path.join(folder, "records")

        def tool(*args, wait=True):
            command = ["wine", os.path.abspath(exe), *map(str, args)]
            if not wait:
                return subprocess.Popen(command, env=env, cwd=run_dir,
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
            done = subprocess.run(command, env=env, cwd=run_dir,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=60)
            return (done.stdout.decode(errors="replace").strip(),
                    done.stderr.decode(errors="replace"))

        def fresh(content=BEFORE):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            if content is not None:
                with open(records, "wb") as f:
                    f.write(content)

        def shown():
            return tool("show")[0].replace("\r", "").split("\n")

        def names():
            return sorted(n for n in os.listdir(folder) if n != "records.lock")

        try:
            # ---- what is left or planted where a save writes its new file
            planted = [
                ("records.new a folder", lambda: os.mkdir(records + ".new"),
                 ["records", "records.new"]),
                ("leftovers of saves killed half way",
                 lambda: [open(records + suffix, "w").write("half")
                          for suffix in (".new", ".new-4242", ".new-4242-7")],
                 ["records"]),
            ]
            for what, plant, left in planted:
                fresh()
                plant()
                out, _ = tool("save", 1, 400, 40)
                ok(out == "new" and "stage 1 400 40" in shown(),
                   what + ": the save lands")
                ok(names() == left, what + ": left %s" % names())

            # ---- another copy of the game holds the lock
            # Wine's own start and end take their time too, longer on a busy
            # machine: a save nobody holds up is the measure.
            fresh()
            started = time.monotonic()
            tool("save", 1, 400, 40)
            unheld = time.monotonic() - started
            fresh()
            holder = tool("hold", 30, wait=False)
            ok(holder.stdout.readline().strip() == b"held",
               "another copy holds the records")
            started = time.monotonic()
            out, err = tool("save", 1, 400, 40)
            took = time.monotonic() - started
            with open(records, "rb") as f:
                untouched = f.read() == BEFORE
            holder.kill()
            holder.wait()
            ok(out == "new", "the lock held: the clear is not held up")
            ok(took < unheld + 3,
               "the lock held: the end waits about a second (%.1f s, "
               "%.1f s unheld)" % (took, unheld))
            ok(untouched and "new records could not be kept" in err,
               "the lock held: the file untouched, the run said lost")
            holder = tool("hold", 1, wait=False)
            holder.stdout.readline()
            out, _ = tool("keep", 1, 300, 30, 4)
            holder.wait()
            ok(out == "saved" and "stage 1 300 30" in shown(),
               "the lock let go after the clear: saved between updates")

            # ---- another program has the file open for a moment (an
            # antivirus, a backup): tried again between updates
            fresh()
            opener = tool("open", 1, wait=False)
            ok(opener.stdout.readline().strip() == b"open",
               "another program has the file open")
            out, _ = tool("keep", 1, 300, 30, 4)
            opener.wait()
            ok(out == "saved" and "stage 1 300 30" in shown(),
               "the file open elsewhere for a moment: saved between updates")

            # ---- set aside, and what is read as it is
            fresh(b"garbage")
            with open(records + ".unreadable-1", "wb") as f:
                f.write(b"first")
            out, err = tool("save", 1, 400, 40)
            with open(records + ".unreadable-1", "rb") as f:
                first = f.read()
            with open(records + ".unreadable-2", "rb") as f:
                second = f.read()
            ok(out == "new" and first == b"first" and second == b"garbage" and
               "records.unreadable-2" in err,
               "a second file set aside keeps the first")
            for what, content in [
                    ("a byte-order mark", b"\xef\xbb\xbf" + BEFORE),
                    ("an empty line after the end", BEFORE + b"\r\n"),
                    ("a cut last line", BEFORE[:-len(b"end\r\n")] + b"stage 2 3")]:
                fresh(content)
                ok("stage 1 500 50" in shown() and names() == ["records"],
                   what + ": read, not set aside")

            # ---- read-only: ours to replace
            fresh()
            os.chmod(records, 0o444)
            out, _ = tool("save", 1, 400, 40)
            ok(out == "new" and "stage 1 400 40" in shown(),
               "a read-only records file is replaced")

            # ---- a records file kept elsewhere through a link
            dotfiles = os.path.join(roaming[0], "keldorain-dotfiles")
            fresh(None)
            shutil.rmtree(dotfiles, ignore_errors=True)
            os.makedirs(dotfiles)
            with open(os.path.join(dotfiles, "records"), "wb") as f:
                f.write(BEFORE)
            os.symlink("../keldorain-dotfiles/records", records)
            out, _ = tool("save", 2, 400, 40)
            with open(os.path.join(dotfiles, "records"), "rb") as f:
                through = f.read()
            ok(out == "new" and os.path.islink(records) and
               b"stage 1 500 50" in through and b"stage 2 400 40" in through and
               os.listdir(dotfiles) == ["records"],
               "records a link: saved through it, the link kept")
            shutil.rmtree(dotfiles, ignore_errors=True)

            # ---- the records folder a file
            shutil.rmtree(folder, ignore_errors=True)
            with open(folder, "w") as f:
                f.write("mine")
            out, err = tool("save", 1, 400, 40)
            with open(folder) as f:
                kept = f.read() == "mine"
            ok(out == "new" and "could not be saved" in err and kept,
               "the records folder a file: plays on, said, the file left")
        finally:
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    os.chmod(os.path.join(folder, name), 0o644)
                shutil.rmtree(folder, ignore_errors=True)
            elif os.path.exists(folder):
                os.remove(folder)
    if failed:
        print("FAIL %d checks" % len(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
