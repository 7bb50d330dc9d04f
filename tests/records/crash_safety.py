#!/usr/bin/python3
"""The records file survives a kill at any moment: a program saving without
end is killed with SIGKILL at random moments, again and again, and after
every kill the file reads back as a whole record set.

    crash_safety.py RECORDS_TOOL [KILLS]
"""

import os
import random
import signal
import subprocess
import sys
import tempfile
import time

KILLS = 300


def main(argv):
    tool = argv[1]
    kills = int(argv[2]) if len(argv) > 2 else KILLS
    rng = random.Random(2718)
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        records = os.path.join(home, "keldorain", "records")
        broken = 0
        for kill in range(kills):
            saver = subprocess.Popen([tool, "loop"], env=env,
                                     stderr=subprocess.PIPE)
            # Before the first save is whole there is nothing to check.
            while kill == 0 and not os.path.exists(records):
                time.sleep(0.001)
            time.sleep(rng.uniform(0.0, 0.02))
            saver.send_signal(signal.SIGKILL)
            saver.wait()
            told = saver.stderr.read().decode(errors="replace")
            if told:
                print("the saver said:", told.strip())
                broken += 1
            check = subprocess.run([tool, "check"], env=env)
            if check.returncode != 0:
                print("after kill %d the records file is not whole" % kill)
                broken += 1
        # A save killed half way leaves at most its one new file; the next
        # save takes it away.
        left = [n for n in os.listdir(os.path.dirname(records))
                if n not in ("records", "records.lock")]
        leftovers = [n for n in left if not n.startswith("records.new-")]
        if leftovers or len(left) > 1:
            print("left behind:", left)
            broken += 1
        print("%d kills, %d broken" % (kills, broken))
        return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
