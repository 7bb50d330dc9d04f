#!/usr/bin/env python3
"""The Windows game in each compared scene against its floor, under Wine in
a private X server set up as the Wine end-to-end test sets it up (its
prefix, a stock Windows' DLLs, no window manager).

Records every scene's draws with the Linux recorder, then runs, in
alternating rounds, keldorain_bench_windows_scene (the game) and
keldorain_bench_windows_floor (plain Direct3D 9 replaying the records) in
each scene, and the floor with no frames (the empty window) once a round.
Writes into OUT_DIR the files bench/report.py reads: scenes.txt,
<scene>-<round>.game, <scene>-<round>.ideal, empty-<round>.ideal and
load-<round>.txt.

usage: wine_scenes.py LINUX_BUILD WINDOWS_BUILD OUT_DIR SECONDS ROUNDS
       (run from the repository root)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests",
                                "wine"))
import wine_e2e  # noqa: E402  (its X server and prefix)

RECORDED_FRAMES = "600"


def main():
    linux, windows, out = (os.path.abspath(p) for p in sys.argv[1:4])
    seconds, rounds = sys.argv[4], int(sys.argv[5])
    os.makedirs(out, exist_ok=True)
    recorder = os.path.join(linux, "bench", "keldorain_bench_record")
    scenes = subprocess.run([recorder, "--scenes"], check=True,
                            capture_output=True, text=True).stdout.split()
    with open(os.path.join(out, "scenes.txt"), "w") as f:
        f.write("\n".join(scenes) + "\n")
    for scene in scenes:
        subprocess.run([recorder, scene, RECORDED_FRAMES,
                        os.path.join(out, scene + ".draws")], check=True,
                       stdout=subprocess.DEVNULL)

    game = os.path.join(windows, "keldorain_bench_windows_scene.exe")
    floor = os.path.join(windows, "keldorain_bench_windows_floor.exe")
    work = os.path.join(windows, "wine-bench")
    os.makedirs(work, exist_ok=True)  # Wine makes the prefix, not its parent
    env = wine_e2e.wine_env(work)
    xvfb = wine_e2e.start_xvfb(env)
    errors = open(os.path.join(out, "scenes.err"), "ab")

    def run(program, args, result):
        # The game writes its maps on standard output: only the figures stay.
        done = subprocess.run(["wine", program] + args, env=env,
                              capture_output=True, timeout=120)
        errors.write(done.stderr)
        figures = [line for line in done.stdout.decode().splitlines()
                   if "=" in line]
        if done.returncode != 0 or not figures:
            raise RuntimeError(f"{os.path.basename(program)} {args} "
                               f"ended with {done.returncode}")
        with open(os.path.join(out, result), "w") as f:
            f.write("\n".join(figures) + "\n")

    try:
        wine_e2e.prepare_prefix(env["WINEPREFIX"], env)
        for r in range(1, rounds + 1):
            for scene in scenes:
                pair = [(game, [scene, seconds], f"{scene}-{r}.game"),
                        (floor, [os.path.join(out, scene + ".draws"),
                                 seconds], f"{scene}-{r}.ideal")]
                # Each goes first in every other round, so a drifting load
                # evens out.
                for program, args, result in pair[::1 if r % 2 else -1]:
                    run(program, args, result)
            run(floor, ["-", seconds], f"empty-{r}.ideal")
            with open("/proc/loadavg") as f, \
                    open(os.path.join(out, f"load-{r}.txt"), "w") as load:
                load.write(" ".join(f.read().split()[:3]) + "\n")
            print(f"round {r} of {rounds} done", flush=True)
        return 0
    except (RuntimeError, subprocess.TimeoutExpired) as failure:
        print(failure)
        return 1
    finally:
        errors.close()
        wine_e2e.end_session(env, xvfb)


if __name__ == "__main__":
    sys.exit(main())
