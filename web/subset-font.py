#!/usr/bin/python3
"""Cuts the game's font down to the glyphs it can draw: printable ASCII (every digit, letter and
sign a count, a name or a label is made of) and any other character that a scene file or the
game's code holds. Uses fontTools (Debian's python3-fonttools).
  subset-font.py FONT.ttf OUT.ttf FOLDER...
"""
import pathlib
import sys

from fontTools import subset


def main():
    source, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix in (".json", ".cpp", ".h"):
                chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E)
    options = subset.Options()
    options.layout_features = ["kern"]
    options.hinting = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(source, options)
    s = subset.Subsetter(options)
    s.populate(unicodes=[ord(c) for c in chars])
    s.subset(font)
    subset.save_font(font, out, options)


if __name__ == "__main__":
    main()
