#!/usr/bin/env python3
"""The Windows sound backend's positional control under Wine, with a
PulseAudio pipe sink for its sound device: runs the test program, which
prints its own ok/FAIL lines.

usage: wine_sound_3d.py EXE WORK_DIR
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
    sink_env = dict(os.environ)
    sink = PipeSink(run_dir, sink_env)
    try:
        if not sink.ready:
            print("FAIL the sound server is up")
            return 1
        # Every Wine run takes its environment from this process's.
        os.environ["PULSE_SERVER"] = sink_env["PULSE_SERVER"]
        return 0 if run_test_program(exe, work) else 1
    finally:
        sink.stop()
        shutil.rmtree(run_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
