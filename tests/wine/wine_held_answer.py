#!/usr/bin/env python3
"""The Windows game under Wine, its start-up question answered with Return
held for a second (Yes, full screen on a 1280 x 720 screen): the Return that
answered counts only once let go, so the title shows and stays; a fresh
Return then leaves it for the tutorial.

usage: wine_held_answer.py EXE WORK_DIR   (run from the repository root)
"""
import sys
import time

import wine_e2e
from wine_e2e import (check, escape_ends, game_on_screen, hold,
                      mean_difference, question_asked, screenshot,
                      title_picture, wait_for)


def main():
    exe, work = sys.argv[1], sys.argv[2]
    title = title_picture()
    with game_on_screen(exe, work, (1280, 720)) as (env, game):
        if not question_asked(env):
            return wine_e2e.exit_status()
        hold(env, "Return", 1.0)
        seen = []

        def title_shown():
            shot = screenshot(env, work, "held").convert("RGB")
            seen.append(mean_difference(shot.crop((0, 0, 1280, 720)), title))
            return seen[-1] < 10

        check(wait_for(title_shown, 30, step=0.5),
              "the title shows (mean difference %.1f)" % seen[-1])
        time.sleep(2)
        check(title_shown(), "and stays (mean difference %.1f)" % seen[-1])
        hold(env, "Return", 0.2)
        check(wait_for(lambda: not title_shown(), 15, step=0.5),
              "a fresh Return leaves it")
        escape_ends(env, game, "")
    return wine_e2e.exit_status()


if __name__ == "__main__":
    sys.exit(main())
