#!/usr/bin/env python3
"""Writes the art of the photo send form under art/scenes/: the form window
StrickerSendScreenMC, its title StickerSendTitle and the send and cancel buttons.
    python3 tools/artgen/photosend.py [ART_DIR]
Needs python3-fonttools (the title's letters are outlines of the app's font). The SVG files it
writes are ordinary art; a later run overwrites them."""
import math
import os
import sys

import sceneparts
from sceneparts import OL, SKY, cloud, flower, glyphs, panel, text, title, write

ART = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'art')
OUT = os.path.join(ART, 'scenes')
sceneparts.OUT = OUT

def world():
    """Sky, clouds and rolling hills over 1920 x 1080: the window's first layer."""
    g = '<g><rect x="0" y="0" width="1920" height="1080" fill="url(#sky)"/>'
    for c in ((180, 120, 0.6), (1730, 560, 0.7), (1010, 110, 0.55)):
        g += cloud(*c)
    g += ('<path d="M 0 760 C 300 640 620 680 900 750 C 1180 820 1500 640 1920 700 L 1920 1080 L 0 1080 Z" fill="#a8e86a"/>'
          '<path d="M 0 760 C 300 640 620 680 900 750 C 1180 820 1500 640 1920 700" fill="none" stroke="%s" stroke-width="10"/>'
          '<path d="M 0 900 C 380 800 760 820 1080 880 C 1400 940 1660 820 1920 840 L 1920 1080 L 0 1080 Z" fill="#6cd13b"/>'
          '<path d="M 0 900 C 380 800 760 820 1080 880 C 1400 940 1660 820 1920 840" fill="none" stroke="%s" stroke-width="10"/>'
          '<path d="M 0 1010 C 500 950 1300 980 1920 960 L 1920 1080 L 0 1080 Z" fill="#3fa336" opacity="0.55"/>') % (OL, OL)
    for (x, y, p) in ((110, 1000, '#ff8fb1'), (640, 1040, '#ffd23f'), (1580, 1030, '#9b72cf'), (1830, 990, '#ffffff')):
        g += flower(x, y, p)
    return SKY + g + '</g>'

def corner_button(name, comment, fill, icon):
    """A round button whose reference point is its top-left corner (200 x 200)."""
    body = '<!-- %s; its origin is the top-left corner. -->\n' % comment
    body += '<circle cx="100" cy="109" r="92" fill="%s" opacity="0.25"/>' % OL
    body += '<circle cx="100" cy="100" r="92" fill="%s" stroke="%s" stroke-width="9"/>' % (fill, OL)
    body += '<path d="M 36 67 A 68 68 0 0 1 144 36" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" opacity="0.45"/>\n'
    body += '<g transform="translate(100 100)">' + icon + '</g>'
    write(name, 200, 200, '0 0 200 200', body, ' b:kind="button"')

PLANE = ('<g stroke="%s" stroke-width="8" stroke-linejoin="round" stroke-linecap="round">'
         '<path d="M -58 -6 L 56 -50 L 22 52 L 0 16 Z" fill="#ffffff"/><path d="M 0 16 L 56 -50 L -8 48 Z" fill="#c8fbfc"/></g>' % OL)
CROSS = ''.join('<path d="M -34 -34 L 34 34 M 34 -34 L -34 34" fill="none" stroke="%s" stroke-width="%d" stroke-linecap="round"/>' % (c, w)
                for c, w in ((OL, 36), ('#ffffff', 20)))
TICK = ''.join('<path d="M -26 2 L -8 22 L 28 -20" fill="none" stroke="%s" stroke-width="%d" stroke-linecap="round" stroke-linejoin="round"/>' % (c, w)
               for c, w in ((OL, 26), ('#6cd13b', 14)))

def error_marker(id_, x, y):
    return ('<g id="%s" b:kind="clip" transform="translate(%d %d)"><circle r="28" fill="#f25f5c" stroke="%s" stroke-width="7"/>'
            '<path d="M 0 -14 L 0 4" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/><circle cy="15" r="5" fill="#ffffff"/></g>'
            % (id_, x, y, OL))

# The preview's frame: a snapshot tilted a little, its picture area the holder's rectangle.
HOLDER = (300, 262, 400, 240, -5)   # x, y of the holder's origin, width, height, degrees

def form():
    hx, hy, hw, hh, tilt = HOLDER
    body = ('<!-- The photo send form. Left: the picture in a tilted snapshot frame (image_holder, the\n'
            '     frame\'s picture area; the code fits the picture into it unturned, then turns it back)\n'
            '     above the sitting dog, whose place send_confirm\'s origin marks (the code puts the\n'
            '     picture at child index 1, just above the sky). send_confirm, the thank-you bubble,\n'
            '     takes the snapshot\'s place once the picture is sent. Right: the panel with the two\n'
            '     addresses, the subject and the message; below it the tick box. The corner buttons\n'
            '     (bottom right) and the title (top left) stay clear of all of it. -->\n')
    body += world() + '\n'
    # The snapshot's white border, turned with the holder about the holder's origin.
    body += '<g transform="translate(%d %d) rotate(%d)">' % (hx, hy, tilt)
    body += '<rect x="-22" y="-8" width="%d" height="%d" rx="14" fill="%s" opacity="0.3"/>' % (hw + 44, hh + 92, OL)
    body += '<rect x="-22" y="-22" width="%d" height="%d" rx="14" fill="#ffffff" stroke="%s" stroke-width="10"/>' % (hw + 44, hh + 92, OL)
    body += '<path d="M %d %d L %d %d" stroke="#ffd23f" stroke-width="12" stroke-linecap="round"/>' % (hw / 2 - 70, hh + 36, hw / 2 + 70, hh + 36)
    body += '<rect x="150" y="-46" width="140" height="44" rx="6" fill="#ffec96" stroke="%s" stroke-width="6" opacity="0.9" transform="rotate(3 220 -24)"/>' % OL
    body += '</g>\n'
    body += ('<g id="image_holder" b:kind="clip" transform="translate(%d %d) rotate(%d)">'
             '<rect x="0" y="0" width="%d" height="%d" fill="#c8fbfc"/></g>\n' % (hx, hy, tilt, hw, hh))
    # The bubble covers the snapshot's frame, which stays in the background.
    sc = '<g id="send_confirm" b:kind="clip" transform="translate(520 880)">'
    sc += ('<path d="M -200 -712 L 200 -712 Q 252 -712 252 -660 L 252 -340 Q 252 -288 200 -288 L 50 -288 L 10 -240 L -10 -288 L -200 -288 Q -252 -288 -252 -340 L -252 -660 Q -252 -712 -200 -712 Z" '
           'fill="#ffec96" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % OL)
    sc += text('confirm_title', -230, -690, 460, 76, 60, 'center')
    sc += text('confirm_txt', -230, -600, 460, 290, 40, 'center', extra=' b:html="true"')
    body += sc + '</g>\n'
    # The panel: four rows, labels at the left, fields at the right, markers beyond the fields.
    body += panel(800, 200, 860, 640) + '\n'
    rows = (('to', 230, 72), ('from', 330, 72), ('subject', 430, 72), ('message', 530, 180))
    lx, lw, fx, fw = 826, 262, 1100, 520
    for name, y, h in rows:
        body += '<rect x="%d" y="%d" width="%d" height="%d" rx="18" fill="#ffffff" stroke="%s" stroke-width="6"/>' % (fx - 12, y - 4, fw + 24, h + 8, OL)
    body += '\n'
    for name, y, h in rows:
        body += text(name + '_lbl', lx, y + 10, lw, 54, 36) + '\n'
        body += text(name + '_txt', fx, y + 10, fw, h - 12, 36, bold=False, extra=' b:input="true"') + '\n'
    body += text('error_txt', 826, 740, 800, 64, 44, color='#f25f5c') + '\n'
    body += error_marker('to_error', 1594, 266) + error_marker('from_error', 1594, 366) + '\n'
    # The tick box below the panel: frame 1 ticked, frame 2 empty; the label on both.
    tb = '<g id="submit_confirm" b:kind="button" transform="translate(810 868)">'
    tb += '<rect x="-10" y="-10" width="500" height="112" rx="30" fill="#ffffff" stroke="%s" stroke-width="8" opacity="0.9"/>' % OL
    box = '<rect x="6" y="10" width="72" height="72" rx="16" fill="#fff6e0" stroke="%s" stroke-width="8"/>' % OL
    tb += '<g b:frame="1" b:label="ticked" b:stop="true">%s<g transform="translate(42 44)">%s</g></g>' % (box, TICK)
    tb += '<g b:frame="2" b:label="unticked" b:stop="true">%s</g>' % box
    tb += text('submit_txt', 94, 2, 384, 88, 36)
    body += tb + '</g>\n'
    write('StrickerSendScreenMC', 1920, 1080, '0 0 1920 1080', body)

form()
title('StickerSendTitle', 'Send your photo', 'Anfon dy lun', '#ff9f1c')
corner_button('StickerConfirmBtn', 'The photo send form\'s send button: a paper plane', '#3d7ddb', PLANE)
corner_button('StickerCancelBtn', 'The photo send form\'s cancel button: a cross', '#f25f5c', CROSS)
