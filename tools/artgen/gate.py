#!/usr/bin/env python3
"""Writes the parental gate's window under art/scenes/: "ParentalGateMC", laid over the whole
screen like the message dialogs.
    python3 tools/artgen/gate.py [ART_DIR]
Needs python3-fonttools (through sceneparts). The SVG it writes is ordinary art; a later run
overwrites it."""
import os
import sys

import sceneparts
from sceneparts import OL, panel, text, write

ART = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'art')
sceneparts.OUT = os.path.join(ART, 'scenes')

# Light key colours, so the dark digits stand out; the code puts the digits on the keys in a
# new random order for every question, so no colour belongs to a digit.
KEY_FILLS = ('#ffd23f', '#9fe8c0', '#c9b2ee', '#ffc8d7', '#9fd8ff')
KEY_XS = (580, 770, 960, 1150, 1340)
KEY_YS = (665, 850)

def key(n, x, y, fill):
    g = '<g id="key%d" b:kind="button" transform="translate(%d %d)">' % (n, x, y)
    g += '<circle cx="0" cy="9" r="80" fill="%s" opacity="0.25"/>' % OL
    g += '<circle r="80" fill="%s" stroke="%s" stroke-width="9"/>' % (fill, OL)
    g += '<path d="M -56 -28 A 60 60 0 0 1 36 -56" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" opacity="0.6"/>'
    g += text('key_txt', -64, -56, 128, 112, 92, 'center')
    return g + '</g>\n'

def slot(n, x, y):
    g = '<g id="slot%d" b:kind="clip" transform="translate(%d %d)">' % (n, x, y)
    g += '<g b:frame="1" b:label="empty" b:stop="true"><circle r="30" fill="#ffffff" stroke="%s" stroke-width="8"/></g>' % OL
    g += ('<g b:frame="2" b:label="filled" b:stop="true"><circle r="30" fill="#9b72cf" stroke="%s" stroke-width="8"/>'
          '<circle cx="-9" cy="-9" r="8" fill="#ffffff" opacity="0.6"/></g>' % OL)
    return g + '</g>\n'

def gate():
    body = ('<!-- The parental gate over the whole screen: a padlock and title_txt in the header,\n'
            '     close_btn (with close_txt) at its right, question_txt, three answer slots (frame 1\n'
            '     empty, 2 filled), message_txt for a wrong answer, and the keypad key1 ... key10, whose\n'
            '     key_txt the code fills with the digits in a random order. All within x 400-1520,\n'
            '     y 120-960, clear of the corner buttons a screen may keep above it. -->\n')
    body += '<rect x="0" y="0" width="1920" height="1080" fill="%s" opacity="0.6"/>\n' % OL
    body += panel(400, 120, 1120, 840) + '\n'
    # The header band, under the panel's outline.
    body += ('<path d="M 450 120 L 1470 120 Q 1520 120 1520 170 L 1520 250 L 400 250 L 400 170 Q 400 120 450 120 Z" '
             'fill="#c9b2ee" stroke="%s" stroke-width="12" stroke-linejoin="round"/>\n' % OL)
    # A padlock: this is for grown-ups.
    body += ('<g transform="translate(480 188)"><path d="M -20 -8 L -20 -28 A 20 20 0 0 1 20 -28 L 20 -8" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
             '<rect x="-32" y="-12" width="64" height="50" rx="12" fill="#ffd23f" stroke="%s" stroke-width="8"/>'
             '<circle cx="0" cy="8" r="7" fill="%s"/><path d="M 0 10 L 0 24" stroke="%s" stroke-width="7" stroke-linecap="round"/></g>\n'
             % (OL, OL, OL, OL))
    body += text('title_txt', 530, 150, 620, 76, 60) + '\n'
    # The close button: a red pill with a cross and its word.
    g = '<g id="close_btn" b:kind="button" transform="translate(1320 185)">'
    g += '<rect x="-150" y="-44" width="300" height="100" rx="50" fill="%s" opacity="0.25"/>' % OL
    g += '<rect x="-150" y="-52" width="300" height="100" rx="50" fill="#f25f5c" stroke="%s" stroke-width="9"/>' % OL
    g += '<path d="M -112 -20 L -72 20 M -72 -20 L -112 20" fill="none" stroke="%s" stroke-width="26" stroke-linecap="round"/>' % OL
    g += '<path d="M -112 -20 L -72 20 M -72 -20 L -112 20" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>'
    g += text('close_txt', -56, -38, 190, 72, 54, 'center', color='#ffffff')
    body += g + '</g>\n'
    body += text('question_txt', 440, 282, 1040, 84, 60, 'center') + '\n'
    for n, x in enumerate((880, 960, 1040), 1):
        body += slot(n, x, 432)
    body += text('message_txt', 440, 486, 1040, 66, 48, 'center', color='#f25f5c') + '\n'
    n = 1
    for row, y in enumerate(KEY_YS):
        for col, x in enumerate(KEY_XS):
            body += key(n, x, y, KEY_FILLS[(col + 2 * row) % len(KEY_FILLS)])
            n += 1
    write('ParentalGateMC', 1920, 1080, '0 0 1920 1080', body)

gate()
