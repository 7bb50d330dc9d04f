#!/usr/bin/python3
"""Write the game's whole content folder, "GameResource v1.2/", and the
program's icons (packaging/icons/) from code.

    /usr/bin/python3 tools/make_assets.py [content-folder [icon-folder]]

The output is the same byte for byte on every run (fixed seeds, no
timestamps), so the generated files can be committed and checked.
Needs Debian's python3-pil and fonts-dejavu-core.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True       # leave no __pycache__ in the work tree

from assets import icon, mazes, png, records, sounds, textures  # noqa: E402

DEFAULT_OUT = os.path.join(os.path.dirname(HERE), "GameResource v1.2")
DEFAULT_ICONS = os.path.join(os.path.dirname(HERE), "packaging", "icons")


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
    write_record_textures(out)
    print("wrote", out)
    write_icons(argv[2] if len(argv) > 2 else DEFAULT_ICONS)
    write_web_icons(os.path.join(argv[2] if len(argv) > 2 else DEFAULT_ICONS, "web"))
    return 0


def write_record_textures(out):
    """The pieces the kept best runs are drawn with."""
    for name, image in records.build_all().items():
        write(os.path.join(out, "texture", name), png.encode(image))


def write_icons(out):
    """The hicolor theme's sizes for the Linux menus, and one .ico holding
    them all for the Windows program."""
    images = icon.build_all()
    pngs = {n: png.encode(image) for n, image in images.items()}
    for n, data in pngs.items():
        write(os.path.join(out, "hicolor", "%dx%d" % (n, n), "apps", "keldorain.png"), data)
    write(os.path.join(out, "keldorain.ico"), icon.to_ico(images, pngs))
    print("wrote", out)


def write_web_icons(out):
    """The browser game's icons, for its web app manifest."""
    for name, image in icon.build_web().items():
        write(os.path.join(out, name), png.encode(image))
    print("wrote", out)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
