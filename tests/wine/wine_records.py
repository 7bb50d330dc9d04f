#!/usr/bin/env python3
"""Best runs kept by the Windows game, under Wine in a private X server:
the tutorial walked to its goal twice, the second time slower; the first
is saved to %APPDATA%\\KELDORAIN\\records at once and marked NEW RECORD,
the second leaves it; the game started again shows it on the result
screen, and the stage select shows a stage's record that another copy of
the game saved meanwhile. The records folder is emptied before and after,
so no other run of the prefix ever finds records of this one.

usage: wine_records.py EXE WORK_DIR   (run from the repository root)
"""
import contextlib
import glob
import os
import shutil
import subprocess
import sys
import time

from PIL import Image

from wine_e2e import (CLIENT_H, CLIENT_W, CONTENT, HARNESS, check,
                      find_client, hold, main, mean_difference,
                      question_asked, screenshot, wait_for,
                      wait_for_tutorial, wine_session)

# The tutorial's corridors to the goal, and the walk to each wall.
ROUTE = HARNESS["tutorial_route"]["walks"]
WALK = HARNESS["walk_to_wall"]
RESULT = Image.open(os.path.join(CONTENT, "texture", "result.png")).convert("RGB")
SELECT = Image.open(os.path.join(CONTENT, "texture", "stageSelect.png")).convert("RGB")
TITLE = Image.open(os.path.join(CONTENT, "texture", "Title.png")).convert("RGB")
BAND = (0, 160, CLIENT_W, 240)       # clear of every overlay
MARK = (480, 242, 800, 290)          # NEW RECORD
LINE = (300, 564, 1012, 596)         # BEST hh:mm:ss steps STEPS
UNDER_1 = (197, 248, 453, 280)       # stage 1's best time
UNDER_2 = (519, 248, 775, 280)


class Game:
    def __init__(self, exe, play_dir, env, work):
        self.env, self.work = env, work
        self.process = subprocess.Popen(
            ["wine", os.path.abspath(exe)], env=env, cwd=play_dir,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.origin = None

    def start(self):
        if not question_asked(self.env, "the question is asked"):
            return False
        hold(self.env, "n", 0.15)
        seen = []

        def title_shown():
            seen.append(find_client(self.shot("title"), TITLE))
            return seen[-1][1] < 10

        shown = wait_for(title_shown, 20, step=0.5)
        self.origin = seen[-1][0]
        return check(shown, "the title is shown")

    def shot(self, name):
        image = screenshot(self.env, self.work, name)
        if self.origin is None:
            return image
        x, y = self.origin
        return image.crop((x, y, x + CLIENT_W, y + CLIENT_H))

    def shows(self, picture, name):
        """The screen once its fade-in is over: the band is the picture's
        own, texel for texel (a fade still running dims it a little)."""
        shots = []
        shown = wait_for(lambda: shots.append(self.shot(name)) or
                         mean_difference(shots[-1].crop(BAND),
                                         picture.crop(BAND)) < 0.1, 20, 0.3)
        return shots[-1] if shown else None

    def clear_the_tutorial(self, name, standing):
        hold(self.env, "Return", 0.3)
        # Keys count once the fades are over, however long a busy machine
        # takes to get there.
        settled, _ = wait_for_tutorial(self.env, self.work, self.origin)
        if not check(settled, name + ": the tutorial began"):
            return None
        time.sleep(standing)
        for key, seconds in ROUTE:
            self.walk_to_wall(key, seconds)
        result = self.shows(RESULT, name)
        check(result is not None, name + ": the result screen came")
        return result

    def walk_to_wall(self, key, seconds):
        """Holds an arrow that long, then on while the field still slides
        (the looks harness.json allows): a busy machine drops the updates of
        stalled frames and walks less far in a second."""
        subprocess.run(["xdotool", "keydown", key], env=self.env, check=True)
        time.sleep(seconds)
        box = WALK["field"]
        field = (box["x"], box["y"], box["x"] + box["w"], box["y"] + box["h"])
        before = self.shot("walk").crop(field)
        for _ in range(WALK["most_looks"]):
            time.sleep(WALK["look_seconds"])
            after = self.shot("walk").crop(field)
            if mean_difference(before, after) < 1.0:
                break
            before = after
        subprocess.run(["xdotool", "keyup", key], env=self.env, check=True)

    def quit(self):
        hold(self.env, "Escape", 0.2)
        try:
            code = self.process.wait(15)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, "ESC ends the program (exit code %s)" % code)


def drawn_over(shot, picture, box):
    return mean_difference(shot.crop(box), picture.crop(box))


def same(a, b, box):
    return mean_difference(a.crop(box), b.crop(box)) < 1.0


@contextlib.contextmanager
def records_session(work):
    """A Wine session (wine_session) whose records folder,
    %APPDATA%\\KELDORAIN, is emptied before and after, so no other run of
    the prefix ever finds what this one kept, and a play folder holding the
    content: (env, records folder, play folder), or None when the prefix
    has no single %APPDATA%. Every program of the prefix ends with the
    block."""
    folder = None
    try:
        with wine_session(work, "keldorain-wine-") as (env, run_dir):
            roaming = glob.glob(os.path.join(env["WINEPREFIX"], "drive_c",
                                             "users", "*", "AppData", "Roaming"))
            if not check(len(roaming) == 1, "the prefix has one %APPDATA%"):
                yield None
                return
            folder = os.path.join(roaming[0], "KELDORAIN")
            shutil.rmtree(folder, ignore_errors=True)
            play_dir = os.path.join(run_dir, "play")
            os.makedirs(play_dir)
            os.symlink(os.path.abspath(CONTENT), os.path.join(play_dir, CONTENT))
            yield env, folder, play_dir
    finally:
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)


def run(exe, work):
    with records_session(work) as session:
        if session is None:
            return
        env, folder, play_dir = session
        records = os.path.join(folder, "records")

        game = Game(exe, play_dir, env, work)
        if not game.start():
            return
        started = time.monotonic()
        first = game.clear_the_tutorial("first", 0)
        # A slower run stands still first for a time the first run's sets
        # (harness.json).
        slower = (HARNESS["slower_run"]["stand_per_first_run"] *
                  (time.monotonic() - started))
        if not check(os.path.isfile(records), "the first clear is saved at once"):
            return
        with open(records, "rb") as f:
            saved = f.read()
        lines = saved.decode(errors="replace").split("\n")
        check(lines[0] == "KELDORAIN records 1" and lines[1].startswith("stage 0 ")
              and lines[2:] == ["end", ""], "the file holds the tutorial's run")
        check(first is not None and drawn_over(first, RESULT, MARK) > 10,
              "the first clear shows NEW RECORD")
        hold(env, "Return", 0.3)
        select_before = game.shows(SELECT, "select-before")
        check(select_before is not None, "on to the stage select")
        hold(env, "k", 0.3)
        check(wait_for(lambda: mean_difference(game.shot("title"), TITLE) < 10, 20, 0.5),
              "K goes back to the title")

        second = game.clear_the_tutorial("second", slower)
        with open(records, "rb") as f:
            check(f.read() == saved, "the slower run leaves the records as they were")
        check(second is not None and drawn_over(second, RESULT, MARK) < 1,
              "and shows no NEW RECORD")
        check(first is not None and second is not None and same(first, second, LINE),
              "the record line still shows the first run")
        game.quit()

        # Another copy of the game cleared stage 1 meanwhile.
        with open(records, "wb") as f:
            f.write(saved.replace(b"end\n", b"stage 1 3723 85\nend\n"))
        game = Game(exe, play_dir, env, work)
        if not game.start():
            return
        third = game.clear_the_tutorial("third", slower)
        check(first is not None and third is not None and same(first, third, LINE),
              "started again, the result shows the first run")
        hold(env, "Return", 0.3)
        select_after = game.shows(SELECT, "select-after")
        check(select_before is not None and select_after is not None and
              not same(select_before, select_after, UNDER_1) and
              same(select_before, select_after, UNDER_2),
              "the stage select shows stage 1's new time, stage 2 its dashes")
        game.quit()


if __name__ == "__main__":
    sys.exit(main(run))
