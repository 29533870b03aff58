#!/usr/bin/env python3
"""Writes the titles of the photo instruction pages "CameraInfo1" ... "CameraInfo6": in each
page's `title_mc` clip, frame 1 (Welsh) and frame 2 (English) draw the title as letter outlines
of the app's font, white with a dark outline, centred in the page's red banner.
    /usr/bin/python3 tools/artgen/camerainfo.py [ART_DIR]
Needs python3-fonttools. Only the `title_mc` line of each page is rewritten; the rest of the
page is hand-drawn art and stays as it is. Running it again gives the same files."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))

from lettering import outline  # noqa: E402

OL = '#3b2f4a'
SIZE = 64          # px, the size the titles had as text fields
MAX_WIDTH = 1000   # the banner's inner width
TITLES = {
    1: ('Tynnu llun', 'Take a photo'),
    2: ('Sticeri', 'Stickers'),
    3: ('Newid sticeri', 'Change stickers'),
    4: ('Yn barod?', 'Ready?'),
    5: ('Cadw neu anfon', 'Save or send'),
    6: ('Anfon', 'Send it'),
}
# title_mc sits in the middle of the banner (page y -200 to -100), all on one line of the file.
LINE = re.compile(r'^<g id="title_mc" b:kind="clip" transform="translate\(0 -150\)">.*$', re.M)


def title_mc(welsh, english):
    out = '<g id="title_mc" b:kind="clip" transform="translate(0 -150)">'
    for frame, text in enumerate((welsh, english), 1):
        d, width = outline(text, SIZE)
        assert width <= MAX_WIDTH, (text, width)
        out += (f'<g b:frame="{frame}" b:stop="true">'
                f'<path d="{d}" fill="none" stroke="{OL}" stroke-width="10" stroke-linejoin="round"/>'
                f'<path d="{d}" fill="#ffffff"/></g>')
    return out + '</g>'


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'art')
    for n, (welsh, english) in TITLES.items():
        name = os.path.join(art, 'scenes', f'CameraInfo{n}.svg')
        with open(name) as f:
            text = f.read()
        new, count = LINE.subn(lambda _m: title_mc(welsh, english), text)
        assert count == 1, (name, count)
        with open(name, 'w') as f:
            f.write(new)


if __name__ == '__main__':
    main()
