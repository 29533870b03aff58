#!/usr/bin/env python3
"""Writes the art of the online screens under art/scenes/: the poll, the message form, the
settings, about and privacy windows, their titles, the poll's and the form's buttons and the
about screen's privacy button.
    python3 tools/artgen/online.py [ART_DIR]
Titles are drawn text: their letters are outlines taken from the app's font (Comic Neue Bold,
with python3-fonttools), so the titles carry no text fields. The SVG files it writes are
ordinary art; a later run overwrites them."""
import os
import sys

import sceneparts
from sceneparts import OL, SKY, cloud, flower, glyphs, panel, text, title, write

ART = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'art')
OUT = os.path.join(ART, 'scenes')
sceneparts.OUT = OUT

def world(dy=0, clouds=((170, 330, 0.8), (1720, 420, 0.7), (1000, 120, 0.6))):
    """Sky, clouds and rolling hills over 1920 x 1080 (shifted by dy for art centred on its origin)."""
    g = '<g transform="translate(0 %d)">' % dy if dy else '<g>'
    g += '<rect x="0" y="0" width="1920" height="1080" fill="url(#sky)"/>'
    for c in clouds:
        g += cloud(*c)
    g += ('<path d="M 0 760 C 300 640 620 680 900 750 C 1180 820 1500 640 1920 700 L 1920 1080 L 0 1080 Z" fill="#a8e86a"/>'
          '<path d="M 0 760 C 300 640 620 680 900 750 C 1180 820 1500 640 1920 700" fill="none" stroke="%s" stroke-width="10" transform="translate(960 0) scale(0.994 1) translate(-960 0)"/>'
          '<path d="M 0 900 C 380 800 760 820 1080 880 C 1400 940 1660 820 1920 840 L 1920 1080 L 0 1080 Z" fill="#6cd13b"/>'
          '<path d="M 0 900 C 380 800 760 820 1080 880 C 1400 940 1660 820 1920 840" fill="none" stroke="%s" stroke-width="10" transform="translate(960 0) scale(0.994 1) translate(-960 0)"/>'
          '<path d="M 0 1010 C 500 950 1300 980 1920 960 L 1920 1080 L 0 1080 Z" fill="#3fa336" opacity="0.55"/>') % (OL, OL)
    for (x, y, p) in ((110, 1000, '#ff8fb1'), (640, 1040, '#ffd23f'), (1580, 1030, '#9b72cf'), (1830, 990, '#ffffff')):
        g += flower(x, y, p)
    return SKY + g + '</g>'

def round_button(name, comment, fill, icon):
    body = '<!-- %s, centred on its origin. -->\n' % comment
    body += '<circle cx="0" cy="9" r="92" fill="%s" opacity="0.25"/>' % OL
    body += '<circle r="92" fill="%s" stroke="%s" stroke-width="9"/>' % (fill, OL)
    body += '<path d="M -64 -33 A 68 68 0 0 1 44 -64" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" opacity="0.45"/>\n'
    body += icon
    write(name, 200, 200, '-100 -100 200 200', body, ' b:kind="button"')

TICK = ('<path d="M -44 2 L -14 32 L 46 -30" fill="none" stroke="%s" stroke-width="34" stroke-linecap="round" stroke-linejoin="round"/>'
        '<path d="M -44 2 L -14 32 L 46 -30" fill="none" stroke="#ffffff" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>' % OL)
PLANE = ('<g stroke="%s" stroke-width="8" stroke-linejoin="round" stroke-linecap="round">'
         '<path d="M -58 -6 L 56 -50 L 22 52 L 0 16 Z" fill="#ffffff"/><path d="M 0 16 L 56 -50 L -8 48 Z" fill="#c8fbfc"/></g>' % OL)

def error_marker(id_, x, y):
    return ('<g id="%s" b:kind="clip" transform="translate(%d %d)"><circle r="28" fill="#f25f5c" stroke="%s" stroke-width="7"/>'
            '<path d="M 0 -14 L 0 4" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/><circle cy="15" r="5" fill="#ffffff"/></g>'
            % (id_, x, y, OL))

# ---------------------------------------------------------------- poll
def answer_button(i, y, colour):
    g = '<g id="answer%dMC" b:kind="button" transform="translate(1095 %d)">' % (i, y)
    g += '<g b:frame="1" b:label="unselected" b:stop="true"><rect x="-340" y="-50" width="680" height="112" rx="56" fill="%s" opacity="0.25"/>' % OL
    g += '<rect x="-340" y="-60" width="680" height="112" rx="56" fill="#ffffff" stroke="%s" stroke-width="9"/>' % OL
    g += '<circle cx="-278" cy="-4" r="30" fill="#fff6e0" stroke="%s" stroke-width="8"/></g>' % OL
    g += '<g b:frame="2" b:label="selected" b:stop="true"><rect x="-340" y="-50" width="680" height="112" rx="56" fill="%s" opacity="0.25"/>' % OL
    g += '<rect x="-340" y="-60" width="680" height="112" rx="56" fill="%s" stroke="%s" stroke-width="9"/>' % (colour, OL)
    g += '<circle cx="-278" cy="-4" r="30" fill="#6cd13b" stroke="%s" stroke-width="8"/>' % OL
    g += '<path d="M -292 -4 L -281 8 L -262 -14" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/></g>'
    # The box is the pill's inside, right of the tick circle and 8 px or more clear of the
    # outline and the round end (a long answer fills it on two lines at a smaller size); a text
    # sits in the middle of its height, on the pill's centre line.
    g += text('btn_lbl', -230, -44, 528, 80, 48, 'center', extra=' b:valign="middle"')
    return g + '</g>\n'

def answer_bar(i, y, colour):
    # The label pill at the left, as tall as an answer's and wide enough for a long answer on two
    # lines at the smallest size; its text box keeps 8 px or more inside the outline and the round
    # ends. The bar lies under the pill, its right end at the pill's; moved right by its own width
    # times its share it slides out along the track beside the pill.
    g = '<g id="answer%dBar" b:kind="clip" transform="translate(1095 %d)">' % (i, y)
    g += '<rect x="145" y="-36" width="220" height="72" rx="36" fill="#fff6e0" stroke="%s" stroke-width="8"/>' % OL
    g += '<g id="bar_mc" b:kind="clip"><rect x="-41" y="-26" width="196" height="52" rx="26" fill="%s" stroke="%s" stroke-width="6"/></g>' % (colour, OL)
    g += '<rect x="-365" y="-56" width="530" height="112" rx="56" fill="#ffffff" stroke="%s" stroke-width="9"/>' % OL
    g += text('btn_lbl', -330, -38, 460, 76, 44, 'center', extra=' b:valign="middle"')
    return g + '</g>\n'

def poll():
    body = ('<!-- The weekly poll: the question and three answer buttons on a panel at the right, the\n'
            '     result rows in the same places (shown after submitting), and send_confirm, which marks\n'
            '     where the sitting dog goes (the code puts the picture at child index 2, between it and\n'
            '     the panel). Everything stays within x 260-1660, y 115-965, clear of the title (top left)\n'
            '     and the corner buttons (right). -->\n')
    body += world() + '\n'
    body += '<g id="send_confirm" b:kind="clip" transform="translate(490 800)"><ellipse cx="0" cy="160" rx="210" ry="28" fill="%s" opacity="0.25"/></g>\n' % OL
    body += panel(700, 190, 790, 750) + '\n'
    body += '<path d="M 760 400 L 1430 400" stroke="#ffd23f" stroke-width="10" stroke-linecap="round"/>\n'
    body += text('question_lbl', 740, 214, 710, 176, 52, 'center') + '\n'
    colours = ('#9b72cf', '#2ec4b6', '#ff9f1c')
    for i, y in enumerate((500, 650, 800), 1):
        body += answer_button(i, y, '#ffec96')
    for i, y in enumerate((500, 650, 800), 1):
        body += answer_bar(i, y, colours[i - 1])
    write('PollScreenMC', 1920, 1080, '0 0 1920 1080', body)

# ---------------------------------------------------------------- send
def send():
    body = ('<!-- The message form: a panel at the right with the subject, the message and the sender\'s\n'
            '     address, and the note in a speech bubble over the sitting dog at the left. send_confirm,\n'
            '     the thank-you bubble, covers the note\'s bubble when shown; its origin marks the dog\'s\n'
            '     place (the code puts the picture at child index 2, above send_confirm, below the panel). -->\n')
    body += world()
    # The note's bubble belongs to the background, so send_confirm covers it.
    body += ('<path d="M 320 190 L 700 190 Q 750 190 750 240 L 750 415 Q 750 465 700 465 L 565 465 L 525 505 L 505 465 L 320 465 Q 270 465 270 415 L 270 240 Q 270 190 320 190 Z" '
             'fill="#ffffff" stroke="%s" stroke-width="10" stroke-linejoin="round"/>\n' % OL)
    sc = '<g id="send_confirm" b:kind="clip" transform="translate(500 800)">'
    sc += ('<path d="M -180 -610 L 200 -610 Q 250 -610 250 -560 L 250 -385 Q 250 -335 200 -335 L 65 -335 L 25 -295 L 5 -335 L -180 -335 Q -230 -335 -230 -385 L -230 -560 Q -230 -610 -180 -610 Z" '
           'fill="#ffec96" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % OL)
    sc += '<ellipse cx="0" cy="160" rx="210" ry="28" fill="%s" opacity="0.25"/>' % OL
    sc += text('confirm_title', -210, -600, 440, 66, 54, 'center')
    sc += text('confirm_txt', -215, -532, 450, 190, 36, 'center', extra=' b:html="true"')
    body += sc + '</g>\n'
    body += panel(770, 190, 720, 720) + '\n'
    for y, h in ((345, 68), (483, 174), (730, 68)):
        body += '<rect x="798" y="%d" width="594" height="%d" rx="18" fill="#ffffff" stroke="%s" stroke-width="6"/>' % (y - 4, h + 8, OL)
    body += '\n'
    body += text('send_lbl', 800, 205, 640, 70, 60) + '\n'
    body += text('subject_lbl', 800, 285, 580, 58, 46) + '\n'
    body += text('subject_txt', 812, 349, 570, 64, 38, bold=False, extra=' b:input="true"') + '\n'
    body += text('message_lbl', 800, 423, 580, 58, 46) + '\n'
    body += text('message_txt', 812, 487, 570, 168, 38, bold=False, extra=' b:input="true"') + '\n'
    body += text('from_lbl', 800, 670, 580, 58, 46) + '\n'
    body += text('from_txt', 812, 734, 570, 64, 38, bold=False, extra=' b:input="true"') + '\n'
    body += text('error_txt', 800, 815, 640, 64, 46, color='#f25f5c') + '\n'
    body += error_marker('subject_error', 1440, 379) + error_marker('message_error', 1440, 517) + error_marker('from_error', 1440, 764) + '\n'
    body += text('note_lbl', 288, 210, 444, 240, 40, 'center') + '\n'
    write('SendScreenMC', 1920, 1080, '0 0 1920 1080', body)

# ---------------------------------------------------------------- settings
def settings():
    body = ('<!-- The settings: four rows of a label and its switch (language, sound, rating, sending\n'
            '     messages and photos) and the maker\'s line with a badge, on one panel within\n'
            '     x 260-1660, y 115-965. -->\n')
    body += world() + '\n'
    body += panel(330, 190, 1180, 760) + '\n'
    for y in (377, 527, 677, 832):
        body += '<path d="M 400 %d L 1440 %d" stroke="#ffd23f" stroke-width="8" stroke-linecap="round" opacity="0.7"/>' % (y, y)
    body += '\n'
    body += text('lang_lbl', 380, 255, 480, 90, 60, 'right') + '\n'
    body += text('audio_lbl', 380, 405, 480, 90, 60, 'right') + '\n'
    body += text('rate_lbl', 380, 555, 480, 90, 60, 'right') + '\n'
    # Narrow enough that the Welsh breaks before "a lluniau".
    body += text('sending_lbl', 455, 690, 405, 124, 50, 'right') + '\n'
    body += text('develop_lbl', 380, 848, 880, 80, 46, 'right') + '\n'
    # Language: a two-sided switch, the chosen side lit.
    g = '<g id="lang_btn" b:kind="button" transform="translate(1170 300)">'
    g += '<rect x="-290" y="-52" width="580" height="118" rx="59" fill="%s" opacity="0.25"/>' % OL
    for frame, left, right in ((1, '#ffd23f', '#ffffff'), (2, '#ffffff', '#ffd23f')):
        g += '<g b:frame="%d" b:label="%s" b:stop="true">' % (frame, 'english' if frame == 1 else 'welsh')
        g += '<path d="M 0 -60 L -231 -60 A 59 59 0 0 0 -231 58 L 0 58 Z" fill="%s"/>' % left
        g += '<path d="M 0 -60 L 231 -60 A 59 59 0 0 1 231 58 L 0 58 Z" fill="%s"/>' % right
        g += '</g>'
    g += '<rect x="-290" y="-60" width="580" height="118" rx="59" fill="none" stroke="%s" stroke-width="9"/>' % OL
    g += '<path d="M 0 -60 L 0 58" stroke="%s" stroke-width="7"/>' % OL
    g += text('btn_txt_left', -275, -35, 265, 68, 48, 'center')
    g += text('btn_txt_right', 10, -35, 265, 68, 48, 'center')
    body += g + '</g>\n'
    # Sound: a speaker with waves (on) or a cross (off).
    g = '<g id="audio_btn" b:kind="button" transform="translate(1170 450)">'
    g += '<circle cx="0" cy="8" r="70" fill="%s" opacity="0.25"/>' % OL
    spk = '<path d="M -44 -18 L -20 -18 L 8 -42 L 8 42 L -20 18 L -44 18 Z" fill="#ffffff" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % OL
    g += '<g b:frame="1" b:label="on" b:stop="true"><circle r="70" fill="#6cd13b" stroke="%s" stroke-width="8"/>%s' % (OL, spk)
    g += '<path d="M 22 -20 Q 34 0 22 20 M 34 -34 Q 56 0 34 34" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/></g>' % OL
    g += '<g b:frame="2" b:label="off" b:stop="true"><circle r="70" fill="#f25f5c" stroke="%s" stroke-width="8"/>%s' % (OL, spk)
    g += '<path d="M 22 -18 L 50 10 M 50 -18 L 22 10" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/></g>' % OL
    body += g + '</g>\n'
    # Rating: a star.
    g = '<g id="rate_btn" b:kind="button" transform="translate(1170 600)">'
    g += '<circle cx="0" cy="8" r="70" fill="%s" opacity="0.25"/><circle r="70" fill="#9b72cf" stroke="%s" stroke-width="8"/>' % (OL, OL)
    g += '<path d="M 0 -44 L 12 -14 L 44 -12 L 19 8 L 27 40 L 0 22 L -27 40 L -19 8 L -44 -12 L -12 -14 Z" fill="#ffd23f" stroke="%s" stroke-width="7" stroke-linejoin="round"/>' % OL
    body += g + '</g>\n'
    # Sending messages and photos: an envelope (on), or an envelope with a cross (off).
    g = '<g id="sending_btn" b:kind="button" transform="translate(1170 752)">'
    g += '<circle cx="0" cy="8" r="70" fill="%s" opacity="0.25"/>' % OL
    env = ('<rect x="-42" y="-28" width="76" height="54" rx="8" fill="#ffffff" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
           '<path d="M -40 -24 L -4 4 L 32 -24" fill="none" stroke="%s" stroke-width="7" stroke-linejoin="round" stroke-linecap="round"/>' % (OL, OL))
    g += '<g b:frame="1" b:label="on" b:stop="true"><circle r="70" fill="#6cd13b" stroke="%s" stroke-width="8"/>' % OL
    g += '<g transform="translate(-2 0)">%s</g></g>' % env
    g += '<g b:frame="2" b:label="off" b:stop="true"><circle r="70" fill="#f25f5c" stroke="%s" stroke-width="8"/>' % OL
    g += '<g transform="translate(-10 -6)">%s</g>' % env
    g += '<path d="M 24 16 L 50 42 M 50 16 L 24 42" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/></g>' % OL
    body += g + '</g>\n'
    # The maker's badge beside develop_lbl: a paw on a round seal.
    g = '<g transform="translate(1360 888)"><circle r="50" fill="#ff8fb1" stroke="%s" stroke-width="8"/>' % OL
    g += '<g fill="#ffffff" stroke="%s" stroke-width="5" transform="scale(0.86)"><ellipse cx="0" cy="12" rx="22" ry="18"/><ellipse cx="-24" cy="-12" rx="9" ry="11"/><ellipse cx="-8" cy="-26" rx="9" ry="11"/><ellipse cx="8" cy="-26" rx="9" ry="11"/><ellipse cx="24" cy="-12" rx="9" ry="11"/></g></g>' % OL
    body += g + '\n'
    write('SettingScreenMC', 1920, 1080, '0 0 1920 1080', body)

# ---------------------------------------------------------------- about
def about():
    body = ('<!-- The about screen, drawn around its left-middle origin (y -540 to 540): the code sets its\n'
            '     y to half its height. txt_size is the panel the text scrolls in; about_txt_mc holds the\n'
            '     text, which grows downwards. Bramble (a picture the code adds) stands at the bottom right,\n'
            '     so the panel keeps to the left: x 280-730 (clear of his tail on 4:3 screens), below the title.\n'
            '     The top of the art meets the top of the screen, so a phone wider than 16:9 cuts only the\n'
            '     bottom (20:9: below design y 864): the panel ends at y 860. -->\n')
    # The sky's top right stays clear for the privacy and home buttons the code puts there.
    body += world(dy=-540, clouds=((1120, 250, 0.8), (1660, 380, 0.7), (1000, 110, 0.6))) + '\n'
    body += '<g transform="translate(1150 -240)"><circle r="70" fill="#ffd23f" stroke="%s" stroke-width="10"/><circle cx="-22" cy="-22" r="16" fill="#ffffff" opacity="0.5"/></g>\n' % OL
    body += '<rect x="280" y="-336" width="450" height="670" rx="50" fill="%s" opacity="0.35"/>\n' % OL
    body += '<rect x="280" y="-350" width="450" height="670" rx="50" fill="#fff6e0" stroke="%s" stroke-width="12"/>\n' % OL
    # The area the text is seen in: the panel's inside, clear of its rounded border.
    body += '<g id="txt_size" b:kind="clip"><rect x="294" y="-328" width="422" height="626" rx="30" fill="#fff6e0"/></g>\n'
    body += '<g id="about_txt_mc" b:kind="clip" transform="translate(312 -320)">' + text('about_txt', 0, 0, 390, 120, 46, 'left', bold=False) + '</g>\n'
    write('AboutScreenMC', 1920, 1080, '0 -540 1920 1080', body)

# ---------------------------------------------------------------- privacy
PADLOCK = ('<path d="M -20 -8 L -20 -28 A 20 20 0 0 1 20 -28 L 20 -8" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
           '<rect x="-32" y="-12" width="64" height="50" rx="12" fill="#ffd23f" stroke="%s" stroke-width="8"/>'
           '<circle cx="0" cy="8" r="7" fill="%s"/><path d="M 0 10 L 0 24" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
           % (OL, OL, OL, OL))

def privacy():
    body = ('<!-- The privacy page for grown-ups: one wide panel within x 260-1660, y 115-965 (clear of\n'
            '     the title at the top left and the back button at the top right) in which the text\n'
            '     scrolls: txt_size is the area it is seen in, privacy_txt_mc holds privacy_txt, which\n'
            '     grows downwards. -->\n')
    body += world(clouds=((170, 330, 0.8), (1760, 560, 0.7), (1100, 120, 0.6))) + '\n'
    body += panel(300, 205, 1320, 740) + '\n'
    body += '<g id="txt_size" b:kind="clip"><rect x="314" y="227" width="1292" height="696" rx="30" fill="#fff6e0"/></g>\n'
    body += ('<g id="privacy_txt_mc" b:kind="clip" transform="translate(350 240)">'
             + text('privacy_txt', 0, 0, 1220, 120, 50, 'left', bold=False, extra=' b:html="true"') + '</g>\n')
    write('PrivacyScreenMC', 1920, 1080, '0 0 1920 1080', body)

def privacy_button():
    body = '<!-- The way from the about screen to the privacy page: a padlock and btn_txt on a pill, centred on its origin. -->\n'
    body += '<rect x="-210" y="-52" width="420" height="120" rx="60" fill="%s" opacity="0.25"/>' % OL
    body += '<rect x="-210" y="-60" width="420" height="120" rx="60" fill="#c9b2ee" stroke="%s" stroke-width="9"/>' % OL
    body += '<path d="M -150 -36 L 150 -36" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.45"/>\n'
    body += '<g transform="translate(-146 -6)">%s</g>' % PADLOCK
    body += text('btn_txt', -100, -34, 290, 68, 48, 'center')
    write('PrivacyBtn', 420, 130, '-210 -65 420 130', body, ' b:kind="button"')

poll(); send(); settings(); about(); privacy(); privacy_button()
title('PollTitleMC', 'Cwestiwn yr wythnos', 'Weekly Poll', '#9b72cf')
title('SendTitle', 'Send a message', 'Anfon neges', '#3d7ddb')
title('SettingsTitle', 'Settings', 'Gosodiadau', '#2ec4b6')
title('AboutTitle', 'About', 'Amdanom ni', '#2ec4b6')
title('PrivacyTitle', 'Privacy', 'Preifatrwydd', '#9b72cf')
round_button('PollSubmitBtn', 'The poll\'s submit button: a tick', '#6cd13b', TICK)
round_button('SendButton', 'The message form\'s send button: a paper plane', '#3d7ddb', PLANE)
