#!/usr/bin/env python3
"""The ghost of the Windows game, under Wine in a private X server: the
tutorial cleared, its path kept as %APPDATA%\\KELDORAIN\\ghost-0 beside the
records; started again with the player standing still, the ghost walks
ahead of it down the first corridor; the game started again shows it too.
The records folder is emptied before and after (records_session).

usage: wine_ghost.py EXE WORK_DIR   (run from the repository root)
"""
import os
import sys

from PIL import ImageChops

from wine_e2e import (check, hold, main, mean_difference, wait_for,
                      wait_for_tutorial)
from wine_records import RESULT, ROUTE, SELECT, TITLE, Game, records_session

AHEAD = (680, 328, 1240, 392)   # the first corridor, right of the player
BEHIND = (40, 328, 600, 392)    # the field left of the player


def differing(a, b, box):
    """Pixels of the box that differ by more than a shot's noise."""
    difference = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return sum(difference.point(lambda v: 255 if v > 12 else 0).histogram()[255:])


def into_the_tutorial(game, name):
    hold(game.env, "Return", 0.3)
    settled, _ = wait_for_tutorial(game.env, game.work, game.origin)
    check(settled, name + ": the tutorial began")


def ghost_ahead(game, bare, name):
    """The stretch ahead of a player standing still differs from the bare
    field's within ten seconds: something walks there."""
    return wait_for(lambda: differing(game.shot(name), bare, AHEAD) > 200, 10, 0.2)


def run(exe, work):
    with records_session(work) as session:
        if session is None:
            return
        env, folder, play_dir = session
        game = Game(exe, play_dir, env, work)
        if not game.start():
            return
        # The first run stands a while, the bare field shot; nothing walks
        # ahead of it; then to the goal.
        into_the_tutorial(game, "first")
        bare = game.shot("bare")
        check(not wait_for(lambda: differing(game.shot("first"), bare, AHEAD) > 200, 1.5, 0.2),
              "no ghost before the first clear")
        for key, seconds in ROUTE:
            game.walk_to_wall(key, seconds)
        check(game.shows(RESULT, "result") is not None, "the result screen came")
        path = os.path.join(folder, "ghost-0")
        check(os.path.isfile(path) and os.path.getsize(path) > 0,
              "the path is kept beside the records")
        left = [name for name in os.listdir(folder) if name.startswith("ghost-0.")]
        check(not left, "no new file of its save is left: %s" % left)

        # Again, standing still: the ghost stands under the player as the
        # first run did, then walks on ahead.
        hold(env, "Return", 0.3)
        check(game.shows(SELECT, "select") is not None, "on to the stage select")
        hold(env, "k", 0.3)
        check(wait_for(lambda: mean_difference(game.shot("title"), TITLE) < 10, 20, 0.5),
              "K goes back to the title")
        into_the_tutorial(game, "second")
        check(differing(game.shot("second"), bare, BEHIND) < 50, "the second run faded in")
        check(ghost_ahead(game, bare, "second"),
              "the ghost walks ahead of a player standing still")
        game.quit()

        game = Game(exe, play_dir, env, work)
        if not game.start():
            return
        into_the_tutorial(game, "third")
        check(ghost_ahead(game, bare, "third"), "started again, the ghost walks ahead")
        game.quit()


if __name__ == "__main__":
    sys.exit(main(run))
