#!/usr/bin/env python3
"""Where the Windows game finds its content, under Wine in a private X
server: started from a working folder without content, as a shortcut
elsewhere would start it, it finds the content beside the exe and shows the
title; with the content nowhere it shows the ERROR box and ends with 1.

usage: wine_content_places.py EXE WORK_DIR   (run from the repository root)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from wine_e2e import (CONTENT, check, end_session, failures, hold,
                      prepare_prefix, screenshot, start_xvfb, top_windows,
                      wait_for, wait_for_title, wine_env)


def start(exe, cwd, env):
    return subprocess.Popen(["wine", exe], env=env, cwd=cwd,
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def ended(game, seconds):
    try:
        return game.wait(seconds)
    except subprocess.TimeoutExpired:
        game.kill()
        return None


def beside_the_exe(exe, run_dir, env, work):
    folder = os.path.join(run_dir, "unzipped")
    os.makedirs(folder)
    shutil.copy(exe, folder)
    os.symlink(os.path.abspath(CONTENT), os.path.join(folder, CONTENT))
    game = start(os.path.join(folder, os.path.basename(exe)),
                 os.path.join(run_dir, "elsewhere"), env)
    if not check(wait_for(lambda: top_windows(env, "確認"), 30),
                 "content beside the exe: the question is asked"):
        game.kill()
        return
    time.sleep(0.5)
    hold(env, "n", 0.15)
    wait_for(lambda: top_windows(env, "KELDORAIN"), 10)
    shown, _, difference = wait_for_title(env, work, "beside-title")
    check(shown, "and the title is shown (mean difference %.1f)" % difference)
    hold(env, "Escape", 0.2)
    code = ended(game, 15)
    check(code == 0, "ESC ends it (exit code %s)" % code)


def nowhere(exe, run_dir, env, work):
    folder = os.path.join(run_dir, "lonely")
    os.makedirs(folder)
    shutil.copy(exe, folder)
    game = start(os.path.join(folder, os.path.basename(exe)),
                 os.path.join(run_dir, "elsewhere"), env)
    box = wait_for(lambda: top_windows(env, "ERROR"), 30)
    check(box, "content nowhere: the ERROR box appears")
    check(not top_windows(env, "確認") and not top_windows(env, "KELDORAIN"),
          "and neither the question nor a game window")
    screenshot(env, work, "nowhere-box")
    hold(env, "Return", 0.15)
    code = ended(game, 15)
    check(code == 1, "answering it ends the program with 1 (exit code %s)"
          % code)


def main():
    exe, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    os.makedirs(work, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="keldorain-places-")
    os.makedirs(os.path.join(run_dir, "elsewhere"))
    env = wine_env(work)
    xvfb = start_xvfb(env)
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        beside_the_exe(exe, run_dir, env, work)
        nowhere(exe, run_dir, env, work)
    finally:
        end_session(env, xvfb, run_dir)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
