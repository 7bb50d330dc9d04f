#!/usr/bin/env python3
"""Where the Windows game finds its content, under Wine in a private X
server: unzipped into a folder with a Japanese name and spaces and started
from a working folder without content, as a shortcut elsewhere would start
it, it finds the content beside the exe, shows the title, and its title
music and footsteps reach a PulseAudio pipe sink; a test program beside it
reads every sound file from there. With the content nowhere it shows the
ERROR box, naming each place once, and ends with 1.

usage: wine_content_places.py EXE SOUND_TEST_EXE WORK_DIR
       (run from the repository root)
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from wine_e2e import (CONTENT, QUESTION, PipeSink, check, end_session,
                      failures, hold, prepare_prefix, question_asked,
                      screenshot, start_xvfb, title_music_heard, top_windows,
                      wait_for, wait_for_title, wait_for_tutorial,
                      walk_right_heard, wine_env)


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


# Unzipped where Windows puts a second new folder on a Japanese system: a
# name outside any ANSI code page, with spaces.
UNZIPPED = "新しい フォルダー (2)"


def beside_the_exe(exe, sound_test, run_dir, env, work, sink):
    folder = os.path.join(run_dir, UNZIPPED, "KELDORAIN")
    os.makedirs(folder)
    shutil.copy(exe, folder)
    shutil.copy(sound_test, folder)
    os.symlink(os.path.abspath(CONTENT), os.path.join(folder, CONTENT))
    elsewhere = os.path.join(run_dir, "elsewhere")
    game = start(os.path.join(folder, os.path.basename(exe)), elsewhere, env)
    if not question_asked(env, "content beside the exe: the question is "
                          "asked"):
        game.kill()
        return
    hold(env, "n", 0.15)
    wait_for(lambda: top_windows(env, "KELDORAIN"), 10)
    shown, origin, difference = wait_for_title(env, work, "beside-title")
    check(shown, "and the title is shown (mean difference %.1f)" % difference)
    check(title_music_heard(sink), "the title music is heard")
    hold(env, "Return", 0.3)
    check(wait_for_tutorial(env, work, origin)[0], "the tutorial starts")
    check(walk_right_heard(env, sink)[1], "a walk in it is heard")
    hold(env, "Escape", 0.2)
    code = ended(game, 15)
    check(code == 0, "ESC ends it (exit code %s)" % code)

    # Every sound file, heard or not, read the game's way from there.
    count = len([name for name in os.listdir(os.path.join(CONTENT, "sound"))
                 if name.endswith(".wav")])
    result = subprocess.run(
        ["wine", os.path.join(folder, os.path.basename(sound_test)),
         str(count)], env=env, cwd=elsewhere, capture_output=True,
        timeout=60)
    output = result.stdout.decode(errors="replace").replace("\r\n", "\n")
    print(output, end="")
    passed = sum(line.startswith("ok") for line in output.splitlines())
    check(result.returncode == 0 and passed == count + 2,
          "all %d sound files load from there" % count)


def nowhere(exe, run_dir, env, work):
    folder = os.path.join(run_dir, "lonely")
    os.makedirs(folder)
    shutil.copy(exe, folder)
    # Double-clicked: the working folder is the program's, and each place
    # is named once.
    game = subprocess.Popen(["wine", os.path.join(folder, os.path.basename(exe))],
                            env=env, cwd=folder, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    box = wait_for(lambda: top_windows(env, "ERROR"), 30)
    check(box, "content nowhere: the ERROR box appears")
    check(not top_windows(env, QUESTION) and not top_windows(env, "KELDORAIN"),
          "and neither the question nor a game window")
    screenshot(env, work, "nowhere-box")
    hold(env, "Return", 0.15)
    code = ended(game, 15)
    check(code == 1, "answering it ends the program with 1 (exit code %s)"
          % code)
    said = game.stderr.read().decode(errors="replace") if code is not None else ""
    line = [l for l in said.splitlines() if "content folder was not found" in l]
    places = re.findall(r'"([^"]*)"', line[0]) if line else []
    print("    " + (line[0] if line else said.strip()))
    check(places and len(places) == len(set(places)),
          "each place is named once (%d named)" % len(places))


def main():
    exe, sound_test = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = sys.argv[3]
    os.makedirs(work, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="keldorain-places-")
    os.makedirs(os.path.join(run_dir, "elsewhere"))
    env = wine_env(work)
    xvfb = start_xvfb(env)
    sink = None
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        sink = PipeSink(run_dir, env)
        check(sink.ready, "the sound server is up")
        beside_the_exe(exe, sound_test, run_dir, env, work, sink)
        nowhere(exe, run_dir, env, work)
    finally:
        end_session(env, xvfb)
        if sink is not None:
            sink.stop()
        shutil.rmtree(run_dir, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
