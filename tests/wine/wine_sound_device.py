#!/usr/bin/env python3
"""The Windows game's sound device coming and going, under Wine in a private
X server with a PulseAudio pipe sink for its sound:

  lost  the game plays the title music, the sound server ends (as when a
        headset is pulled) and a new one starts on the same socket: the game
        plays on meanwhile and is heard again through the new server.
  late  the game starts while no sound server runs: it shows the title,
        says once on standard error that it plays silent, and is heard once
        a server starts.

Both end with ESC and exit code 0.

usage: wine_sound_device.py lost|late EXE WORK_DIR   (run from the repository
       root)
"""
import os
import sys
import time

from wine_e2e import (PipeSink, check, escape_ends, exit_status, hold,
                      question_asked, start_game, title_music_heard,
                      wait_for, wait_for_title, wine_session)

SILENT_LINE = ("keldorain: no sound device could be opened (DirectSound "
               "error 0x")
# A new server is found within the retries' longest wait after it starts,
# plus a look; a busy machine gets far more.
HEARD_AGAIN_S = 30


def new_server(run_dir, env, old=None):
    """A sound server on the run's one socket, where the game looks for it;
    the old one ends first and leaves its pipe and socket behind."""
    if old is not None:
        old.stop()
        for name in (old.fifo, old.socket):
            if os.path.exists(name):
                os.unlink(name)
    return PipeSink(run_dir, env)


def heard(sink):
    return bool(wait_for(lambda: sink.loud_bytes > 10000, HEARD_AGAIN_S))


def title_up(env, work, game):
    """Answers the full-screen question with No and waits for the title."""
    if not question_asked(env):
        return False
    hold(env, "n", 0.15)
    shown = wait_for_title(env, work, "sound-device-title")[0]
    return check(shown, "the title is shown")


def lost(exe, work, run_dir, env, stderr_path):
    sink = new_server(run_dir, env)
    check(sink.ready, "the sound server is up")
    with open(stderr_path, "wb") as stderr:
        game = start_game(exe, env, stderr=stderr)
    try:
        if not title_up(env, work, game):
            return
        check(title_music_heard(sink), "the title music is heard")
        # The server goes: the game must notice and let its device go.
        sink.stop()
        time.sleep(2)
        check(game.poll() is None, "the game plays on without its server")
        sink = new_server(run_dir, env, sink)
        check(sink.ready, "a new sound server is up")
        check(heard(sink), "the title music is heard through it")
        escape_ends(env, game, "")
    finally:
        sink.stop()
        if game.poll() is None:
            game.kill()


def late(exe, work, run_dir, env, stderr_path):
    # Where the server will be, with nobody serving it yet.
    env["PULSE_SERVER"] = "unix:" + os.path.join(run_dir, "native")
    sink = None
    with open(stderr_path, "wb") as stderr:
        game = start_game(exe, env, stderr=stderr)
    try:
        if not title_up(env, work, game):
            return
        # A few tries fail meanwhile (a second, two, then every four).
        time.sleep(4)
        sink = new_server(run_dir, env)
        check(sink.ready, "the sound server starts")
        check(heard(sink), "the title music is heard through it")
        escape_ends(env, game, "")
    finally:
        if sink is not None:
            sink.stop()
        if game.poll() is None:
            game.kill()
    with open(stderr_path, "rb") as stderr:
        said = stderr.read().decode(errors="replace").count(SILENT_LINE)
    check(said == 1, "it said once that it plays silent (%d times)" % said)


SCENARIOS = {"lost": (lost, ""),
             # Wine picks its sound driver once, as the program starts: with
             # no server then it would take ALSA for good, as it would not
             # on a desktop whose Wine is set to PulseAudio. Set so here.
             "late": (late, "winealsa.drv,wineoss.drv=d")}


def main():
    scenario, exe, work = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    play, overrides = SCENARIOS[scenario]
    with wine_session(work, "keldorain-wine-sound-", overrides) as (
            env, run_dir):
        play(exe, work, run_dir, env,
             os.path.join(work, "sound-%s-stderr.txt" % scenario))
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
