#!/usr/bin/env python3
"""The Windows game's update rate under Wine, in a private X server, set up
as the Wine end-to-end test sets it up (its prefix, no window manager).

Answers the start-up question No, lets the title run, and prints the rate
the game reports on standard error (KELDORAIN_TRACE_FPS) over each span.

usage: wine_pacing.py EXE WORK_DIR [SECONDS]   (run from the repository root)
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests",
                                "wine"))
import wine_e2e  # noqa: E402  (its X server, prefix and window helpers)


def main():
    exe, work = sys.argv[1], os.path.abspath(sys.argv[2])
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    os.makedirs(work, exist_ok=True)
    env = dict(wine_e2e.wine_env(work), KELDORAIN_TRACE_FPS=str(seconds))
    xvfb = wine_e2e.start_xvfb(env)
    game = None
    try:
        wine_e2e.prepare_prefix(env["WINEPREFIX"], env)
        err_path = os.path.join(work, "pacing.err")
        with open(err_path, "wb") as err:
            game = subprocess.Popen(["wine", os.path.abspath(exe)], env=env,
                                    cwd=os.getcwd(), stdout=subprocess.DEVNULL,
                                    stderr=err)
        if not wine_e2e.wait_for(lambda: wine_e2e.top_windows(env, "確認"),
                                 30):
            print("the start-up question never came")
            return 1
        time.sleep(0.5)
        wine_e2e.hold(env, "n", 0.15)
        # Two spans: the first starts with the first frame, the second is
        # steady play.
        time.sleep(2 * seconds + 3)
        wine_e2e.hold(env, "Escape", 0.2)
        game.wait(15)
        with open(err_path, "rb") as err:
            reports = [line for line in err.read().decode().splitlines()
                       if line.startswith("updates/s")]
        print("\n".join(reports) if reports else "no rate was reported")
        return 0 if reports else 1
    finally:
        wine_e2e.end_session(env, xvfb, game=game)


if __name__ == "__main__":
    sys.exit(main())
