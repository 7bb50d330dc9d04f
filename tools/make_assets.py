#!/usr/bin/python3
"""Write the game's whole content folder, "GameResource v1.2/", from code.

    /usr/bin/python3 tools/make_assets.py [output-folder]

The output is the same byte for byte on every run (fixed seeds, no
timestamps), so the generated files can be committed and checked.
Needs Debian's python3-pil and fonts-dejavu-core.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True       # leave no __pycache__ in the work tree

from assets import mazes, png, sounds, textures  # noqa: E402

DEFAULT_OUT = os.path.join(os.path.dirname(HERE), "GameResource v1.2")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    out = argv[1] if len(argv) > 1 else DEFAULT_OUT
    for name, image in textures.build_all().items():
        write(os.path.join(out, "texture", name), png.encode(image))
    for name, grid in zip(mazes.MAP_FILES, mazes.build_all()):
        write(os.path.join(out, "Map", name), mazes.to_text(grid).encode("ascii"))
    for name, data in sounds.build_all().items():
        write(os.path.join(out, "sound", name), data)
    print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
