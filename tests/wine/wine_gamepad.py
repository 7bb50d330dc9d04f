#!/usr/bin/env python3
"""The Windows backend's pads under Wine. The game must not import XInput,
or a machine without it could not start it. The test program checks the
button table and which XInput library it found, once with Wine's own
libraries and once with each of them switched off, down to none. Wine has
no pad to plug in, so last the game is played with a stand-in xinput1_4.dll
beside it whose one pad the test holds through a file: the pad is seen
once plugged in, A starts the tutorial, the stick walks, and Back + Start
held a second end the game.

usage: wine_gamepad.py GAME_EXE TEST_EXE FAKE_XINPUT_DLL WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import wine_e2e
from wine_device_reset import run_test_program
from windows_build_check import imported_dlls
from wine_e2e import (CLIENT_H, CLIENT_W, CONTENT, HINTS, check, end_session,
                      field_shift, hint_seen, hold, prepare_prefix,
                      question_asked, screenshot, start_xvfb, top_windows,
                      wait_for, wait_for_title, wine_env)

# Which library the game must find when Wine offers only some of them;
# the button table is checked on the first run.
LOOK_UPS = [
    ("", ["xinput1_4.dll", "table"]),
    ("xinput1_4=d", ["xinput9_1_0.dll"]),
    ("xinput1_4,xinput9_1_0=d", ["none"]),
]

# XInput's button bits.
PAD_A, PAD_START, PAD_BACK = 0x1000, 0x0010, 0x0020


def play_with_pad(game, fake_xinput, work):
    run_dir = tempfile.mkdtemp(prefix="keldorain-pad-")
    shutil.copy(game, run_dir)
    shutil.copy(fake_xinput, run_dir)
    os.symlink(os.path.abspath(CONTENT), os.path.join(run_dir, CONTENT))
    pad_file = os.path.join(run_dir, "pad.txt")

    def pad(buttons=0, x=0, y=0):
        with open(pad_file + ".new", "w") as out:
            out.write("%x %d %d\n" % (buttons, x, y))
        os.replace(pad_file + ".new", pad_file)  # never read half written

    env = wine_env(work, "xinput1_4=n")
    xvfb = start_xvfb(env)
    played = None
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        played = subprocess.Popen(
            ["wine", os.path.join(run_dir, os.path.basename(game))], env=env,
            cwd=run_dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not question_asked(env):
            return
        hold(env, "n", 0.15)
        if not check(wait_for(lambda: top_windows(env, "KELDORAIN"), 10),
                     "No gives the game window"):
            return
        shown, (x, y), _ = wait_for_title(env, work, "pad_title")
        check(shown, "the title is shown")

        def client(name):
            shot = screenshot(env, work, name)
            return shot.crop((x, y, x + CLIENT_W, y + CLIENT_H))

        # Plugged in while the game runs: an empty slot is asked again
        # every second.
        pad()
        time.sleep(1.3)

        def a_starts_the_tutorial():
            # Pressed again while unseen: a busy machine may ask the slot
            # later than a second after the plug.
            pad(PAD_A)
            time.sleep(0.3)
            pad()
            return wait_for(lambda: all(hint_seen(client("pad_tutorial"), *hint)
                                        for hint in HINTS), 4)

        shown = any(a_starts_the_tutorial() for _ in range(4))
        if not check(shown, "A on the pad starts the tutorial"):
            return
        time.sleep(0.2)
        before = client("pad_before_walk")
        pad(0, 30000, 0)
        time.sleep(0.8)
        pad()
        time.sleep(0.3)
        shift, _ = field_shift(before, client("pad_after_walk"))
        check(shift > 100, "the left stick walks (the field slid %d px)"
              % shift)

        pad(PAD_BACK | PAD_START)
        time.sleep(0.5)
        check(played.poll() is None,
              "Back + Start held half a second do not end the game")
        try:
            code = played.wait(5)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "Back + Start held a second end the game "
              "(exit code %s)" % code)
    finally:
        end_session(env, xvfb, game=played)
        shutil.rmtree(run_dir, ignore_errors=True)


def main():
    game, test, fake_xinput, work = sys.argv[1:5]
    good = True
    dlls = sorted(imported_dlls(game))
    static_xinput = [dll for dll in dlls if dll.startswith("xinput")]
    print("%s the game imports %s" % ("FAIL" if static_xinput or not dlls
                                      else "ok  ", ", ".join(dlls)))
    good = good and dlls and not static_xinput
    for overrides, args in LOOK_UPS:
        print("-- WINEDLLOVERRIDES=%s" % (overrides or "(Wine's own)"))
        good = run_test_program(test, work, args, overrides) and good
    print("-- the game with a stand-in pad")
    play_with_pad(game, fake_xinput, work)
    return 0 if good and not wine_e2e.failures else 1


if __name__ == "__main__":
    sys.exit(main())
