#!/usr/bin/env python3
"""A test program on the Windows sound backend under Wine, with a
PulseAudio pipe sink for its sound device: all the sink hears is kept in a
file whose name the program gets as its argument (as Wine sees it). The
program prints its own ok/FAIL lines.

usage: wine_sound_program.py EXE WORK_DIR
"""
import os
import shutil
import sys
import tempfile

from wine_device_reset import run_test_program
from wine_e2e import PipeSink


def main():
    exe, work = sys.argv[1], sys.argv[2]
    run_dir = tempfile.mkdtemp(prefix="keldorain-wine-sound-")
    heard = os.path.join(run_dir, "heard.raw")
    sink_env = dict(os.environ)
    sink = PipeSink(run_dir, sink_env, keep=heard)
    try:
        if not sink.ready:
            print("FAIL the sound server is up")
            return 1
        # Every Wine run takes its environment from this process's.
        os.environ["PULSE_SERVER"] = sink_env["PULSE_SERVER"]
        # Wine opens a Unix path through its drive Z:.
        return 0 if run_test_program(exe, work, ["Z:" + heard]) else 1
    finally:
        sink.stop()
        shutil.rmtree(run_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
