"""The race's set-up and score screens: the dogs' portraits (the four racing dogs from the front,
sitting), "StingScreen", "InfoScreen", "InfoImage1"-"InfoImage5", "DogSelection", "CloseUp1"-"CloseUp4",
"MapSelection" and "ScoreScreen1"-"ScoreScreen4"."""
import math

from lettering import ZOOMALONG

from dogs import DOGS, star
from svg import C, OUT, f, pts, poly, rect, circle, ellipse, path, line, blob, svg


def text(id_, x, y, w, h, size, color='outline', align='center', sample='', bold=True):
    return (f'<rect id="{id_}" b:kind="text" x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" b:size="{size}" '
            f'b:bold="{"true" if bold else "false"}" b:align="{align}" b:color="{C[color]}" b:text="{sample}" fill="none"/>')


def inst(symbol, x, y, k=1.0):
    return f'<g b:symbol="{symbol}" transform="translate({f(x)} {f(y)}) scale({k:.4g})"/>'


# ---------------------------------------------------------------- the dogs from the front

def portrait(n):
    """Dog n sitting, facing the child, happy: centred on its origin, about 420 x 470."""
    d = DOGS[n]
    coat, ear, sock = d['coat'], d['ear'], d['sock']
    muzzle = C['tan'] if n in (1, 3) else C['white']
    b = ellipse(0, 228, 170, 26, OUT, 0, 'opacity="0.2"')
    # tail wagging behind
    b += path('M 120 190 Q 220 170 210 60', 'none', 40, OUT) + path('M 120 190 Q 220 170 210 60', 'none', 24, coat)
    b += circle(210, 60, 14, d['tailtip'], 0)
    # body and chest
    b += path('M -120 220 Q -150 80 -80 30 L 80 30 Q 150 80 120 220 Z', coat, 10)
    b += path('M -60 40 Q 0 200 60 40 Z', C['white'] if n != 2 else C['coat_white'], 0, extra='opacity="0.9"')
    if d['patch']:
        b += ellipse(90, 150, 34, 44, d['patch'], 0)
    if d['saddle']:
        b += path('M -120 120 Q -140 60 -90 40 L -70 70 Q -100 110 -120 120 Z', d['saddle'], 0)
    # front legs and paws
    for x in (-50, 50):
        b += rect(x - 30, 110, 60, 110, coat, 10, 26)
        b += ellipse(x, 218, 42, 24, sock, 9)
        b += path(f'M {x - 14} 210 L {x - 14} 228 M {x + 14} 210 L {x + 14} 228', 'none', 6, OUT)
    # collar and tag
    b += path('M -82 36 Q 0 80 82 36', 'none', 34, OUT) + path('M -82 36 Q 0 80 82 36', 'none', 22, d['collar'])
    b += circle(0, 78, 20, d['tag'], 7) + star(0, 78, 10, C['white'], 0)
    # ears behind the head
    for side in (-1, 1):
        col = ear if side < 0 or 'ear2' not in d else d['ear2']
        b += path(f'M {side * 70} -170 Q {side * 190} -170 {side * 180} -30 Q {side * 160} 10 {side * 120} -20 Q {side * 100} -90 {side * 60} -120 Z', col, 10)
        if d['patch'] and side > 0:
            b += ellipse(side * 150, -60, 16, 26, d['patch'], 0)
    # head
    b += path('M -130 -70 Q -130 -200 0 -200 Q 130 -200 130 -70 Q 130 30 0 34 Q -130 30 -130 -70 Z', coat, 10)
    if d.get('blaze'):
        b += path('M -22 -198 Q 0 -120 -30 -40 L 30 -40 Q 0 -120 22 -198 Z', d['blaze'], 0)
    if d['patch']:
        b += ellipse(52, -86, 46, 42, d['patch'], 0)
    if d.get('eyebrow'):
        b += ellipse(-50, -132, 20, 10, d['eyebrow'], 0) + ellipse(50, -132, 20, 10, d['eyebrow'], 0)
    # muzzle, nose, smile, tongue
    b += ellipse(0, -20, 74, 52, muzzle, 9)
    b += path('M -8 8 Q -30 40 -50 20 M 8 8 Q 30 40 50 20', 'none', 8, OUT)
    b += path('M -20 20 Q -22 64 0 66 Q 22 64 20 20 Z', C['pink'], 7) + line([(0, 26), (0, 52)], C['red'], 4)
    b += path('M -30 -52 Q 0 -66 30 -52 Q 28 -24 0 -18 Q -28 -24 -30 -52 Z', d['nose'], 7)
    b += ellipse(-10, -50, 10, 5, C['white'], 0, 'opacity="0.7"')
    # eyes, big and shiny
    for x in (-52, 52):
        b += ellipse(x, -96, 26, 30, C['white'], 8) + circle(x + 4, -92, 16, OUT, 0)
        b += circle(x + 10, -100, 6, C['white'], 0)
    b += ellipse(-92, -40, 18, 10, C['pink'], 0, 'opacity="0.6"') + ellipse(92, -40, 18, 10, C['pink'], 0, 'opacity="0.6"')
    return svg(480, 520, b, viewbox='-240 -250 480 520',
               comment=f'Dog {n} ({d["name"]}) from the front, sitting: the same dog as the racing Dog{n}. Centred on its origin.')


# ---------------------------------------------------------------- backgrounds

CLOUDS = ((330, 180, 1.0), (980, 120, 0.8), (1500, 260, 0.9), (640, 330, 0.6))


def sky(col=None, hills=(C['grass_light'], C['grass']), seed=1, clouds=CLOUDS):
    b = rect(0, 0, 1920, 1080, col or C['sky'], 0)
    for x, y, k in clouds:
        b += path(f'M {f(x - 150 * k)} {f(y + 40 * k)} C {f(x - 200 * k)} {f(y + 40 * k)} {f(x - 200 * k)} {f(y - 30 * k)} {f(x - 140 * k)} {f(y - 30 * k)} '
                  f'C {f(x - 140 * k)} {f(y - 90 * k)} {f(x - 50 * k)} {f(y - 100 * k)} {f(x - 30 * k)} {f(y - 50 * k)} '
                  f'C {f(x)} {f(y - 110 * k)} {f(x + 110 * k)} {f(y - 100 * k)} {f(x + 110 * k)} {f(y - 30 * k)} '
                  f'C {f(x + 180 * k)} {f(y - 40 * k)} {f(x + 190 * k)} {f(y + 40 * k)} {f(x + 140 * k)} {f(y + 40 * k)} Z', C['white'], 9)
    b += path('M 0 820 Q 400 700 800 800 Q 1200 900 1920 760 L 1920 1080 L 0 1080 Z', hills[0], 0)
    b += path('M 5 819 Q 400 700 800 800 Q 1200 900 1915 761', 'none', 10)
    b += path('M 0 930 Q 500 840 1000 920 Q 1500 990 1920 900 L 1920 1080 L 0 1080 Z', hills[1], 0)
    b += path('M 5 929 Q 500 840 1000 920 Q 1500 990 1915 901', 'none', 10)
    return b


def bunting(y0=40, sag=70, colours=None):
    cols = colours or [C['red'], C['sun'], C['blue'], C['pink'], C['teal'], C['orange'], C['purple']]
    b = path(f'M 4 {y0} Q 960 {y0 + 2 * sag} 1916 {y0}', 'none', 6, OUT)
    for i in range(22):
        t = (i + 0.5) / 22
        x = 4 + t * 1912
        y = y0 + 4 * t * (1 - t) * sag
        b += poly([(x - 30, y), (x + 30, y), (x, y + 64)], cols[i % len(cols)], 6)
    return b


def chequer_flag(x, y, k=1.0, rot=0):
    b = rect(-8, 0, 16, 300, C['grey_dark'], 7, 6)
    for r in range(4):
        for c in range(5):
            b += rect(8 + c * 36, 10 + r * 36, 36, 36, C['white'] if (r + c) % 2 == 0 else OUT, 0)
    b += rect(8, 10, 180, 144, 'none', 8, 4) + circle(0, -6, 14, C['sun'], 6)
    return f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(k)})">{b}</g>'


def card(w, h, fill, rx=48, sw=12):
    return (rect(-w / 2 + 8, -h / 2 + 14, w, h, OUT, 0, rx, 'opacity="0.25"') + rect(-w / 2, -h / 2, w, h, fill, sw, rx)
            + rect(-w / 2 + 24, -h / 2 + 18, w - 48, 20, C['white'], 0, 10, 'opacity="0.35"'))


# ---------------------------------------------------------------- icons

def icon_touch(k=1.0):
    # a paw with a finger tapping it and rings
    b = circle(0, 0, 100, C['sun'], 10) + ellipse(0, 24, 44, 36, C['brown'], 8)
    for x, y in ((-50, -14), (-22, -46), (22, -46), (50, -14)):
        b += ellipse(x, y, 18, 22, C['brown'], 7)
    for r, o in ((120, 0.8), (145, 0.5)):
        b += f'<circle cx="0" cy="0" r="{r}" fill="none" stroke="{C["white"]}" stroke-width="8" opacity="{o}"/>'
    hand = (rect(-14, 0, 28, 80, C['white'], 8, 14) + rect(-24, 54, 84, 76, C['white'], 9, 30) + rect(-28, 122, 92, 30, C['red'], 8, 10))
    b += f'<g transform="translate(40 30) rotate(-30)">{hand}</g>'
    return f'<g transform="scale({f(k)})">{b}</g>'


def icon_voice(k=1.0):
    # a microphone with sound waves
    b = rect(-40, -110, 80, 140, C['grey'], 10, 40) + rect(-26, -96, 20, 100, C['white'], 0, 10, 'opacity="0.5"')
    b += path('M -70 -10 Q -70 80 0 80 Q 70 80 70 -10', 'none', 12, OUT) + line([(0, 80), (0, 130)], OUT, 12)
    b += rect(-50, 124, 100, 20, OUT, 0, 8)
    for r in (110, 150):
        b += path(f'M {r} -90 Q {r + 40} -20 {r} 50', 'none', 12, C['white']) + path(f'M -{r} -90 Q -{r + 40} -20 -{r} 50', 'none', 12, C['white'])
    return f'<g transform="scale({f(k)})">{b}</g>'


def choice_button(id_, kind, x, y, k, icon, fill, label):
    b = card(400, 420, fill)
    b += f'<g transform="translate(0 -50)">{icon}</g>'
    b += rect(-170, 100, 340, 100, C['white'], 9, 30)
    b += text('btn_lbl', -170, 104, 340, 92, 68, 'outline', sample=label)
    return f'<g b:kind="{kind}" id="{id_}" transform="translate({f(x)} {f(y)}) scale({f(k)})">{b}</g>'


# ---------------------------------------------------------------- StingScreen

def title_ribbon(k):
    # the game's name on a ribbon, scaled by k about its middle
    b = (poly([(-500, -20), (-420, 30), (-500, 80), (-380, 80), (-380, -20)], C['russet'], 9)
         + poly([(500, -20), (420, 30), (500, 80), (380, 80), (380, -20)], C['russet'], 9)
         + rect(-430, -66, 860, 132, C['red'], 12, 30) + rect(-405, -52, 810, 20, C['white'], 0, 10, 'opacity="0.3"')
         + path(ZOOMALONG, 'none', 16) + path(ZOOMALONG, C['white'], 0))
    return f'<g transform="translate(960 212) scale({f(0.88 * k)})">{b}</g>'


def sting():
    # no cloud behind the buttons' tops, where half a cloud looks like a fault
    body = sky(clouds=(CLOUDS[0], CLOUDS[2])) + bunting(20, 60)
    body += chequer_flag(330, 360, 0.8, -12) + chequer_flag(1600, 340, 0.8, 12)
    frames = ''
    n = 14
    xs = (450, 780, 1140, 1470)
    for i in range(n):
        fb = ''
        for j, x in enumerate(xs):
            # each dog pops up in turn, overshoots a little and settles
            t = min(1.0, max(0.0, (i + 1 - j * 2.5) / 6))
            k = 0.62 * (1 - (1 - t) ** 2 * (1 + 2.2 * t)) if t < 1 else 0.62
            if k > 0.02:
                fb += inst(f'DogPortrait{j + 1}', x, 1047 - 270 * k, k)
        # the title swings in first, with a little overshoot
        u = min(1.0, (i + 1) / 6)
        fb += title_ribbon(1 + 0.12 * math.sin(math.pi * u) if u < 1 else 1.0) if u >= 1 else title_ribbon(0.4 + 0.72 * u)
        stop = ' b:stop="true"' if i == n - 1 else ''
        frames += f'<g b:frame="{i + 1}"{stop}>{fb}</g>\n'
    body += frames
    body += choice_button('touch_btn', 'button', 700, 530, 1.0, icon_touch(0.95), C['orange'], 'Touch')
    body += choice_button('voice_btn', 'button', 1220, 530, 1.0, icon_voice(0.95), C['teal'], 'Voice')
    return svg(1920, 1080, body, comment='Voice or touch: the two choice buttons; the four dogs pop up from behind the hill, '
                                          'and the clip stops on its last frame.')


# ---------------------------------------------------------------- InfoScreen and its pages

def info_screen():
    body = sky(C['sky_light'], (C['mint'], C['grass_light'])) + bunting(20, 60)
    body += rect(300, 290, 1320, 460, C['white'], 0, 60, 'opacity="0.35"')
    return svg(1920, 1080, body, comment='Behind the instruction pages.')


def arrow(id_, x, left):
    s = -1 if left else 1
    def face(fill, k):
        return (circle(0, 6, 58 * k, OUT, 0, 'opacity="0.25"') + circle(0, 0, 58 * k, fill, 10)
                + poly([(s * 26 * k, 0), (-s * 14 * k, -30 * k), (-s * 14 * k, 30 * k)], C['white'], 8))
    return (f'<g b:kind="clip" id="{id_}" transform="translate({f(x)} 0)">'
            f'<g b:frame="1" b:stop="true">{face(C["blue"], 1.0)}</g><g b:frame="2" b:stop="true">{face(C["orange"], 1.12)}</g></g>')


PAGE_W, PAGE_TOP, PAGE_H = 1160, -190, 370


def page(n, picture, text_x=-60, text_w=560, extra=''):
    b = rect(-PAGE_W / 2 + 8, PAGE_TOP + 14, PAGE_W, PAGE_H, OUT, 0, 50, 'opacity="0.2"')
    b += rect(-PAGE_W / 2, PAGE_TOP, PAGE_W, PAGE_H, C['cream'], 12, 50)
    b += rect(-PAGE_W / 2 + 30, PAGE_TOP + 30, text_x + PAGE_W / 2 - 70, PAGE_H - 60, C['sky'], 8, 36)
    b += picture
    b += text('info_txt', text_x, PAGE_TOP + 40, text_w, PAGE_H - 80, 50, 'outline', 'left', sample=f'{n}.', bold=True)
    b += extra
    b += arrow('arrow_left_btn', -PAGE_W / 2 - 10, True) + arrow('arrow_right_btn', PAGE_W / 2 + 10, False)
    return svg(PAGE_W + 160, PAGE_H + 60, b, viewbox=f'{-PAGE_W / 2 - 80} {PAGE_TOP - 20} {PAGE_W + 160} {PAGE_H + 60}',
               comment=f'Instruction page {n}: its origin is the middle of its top part, where the swiper places it.')


def info_pages():
    out = {}
    # 1: the two choice buttons
    pic = choice_button('voice_btn', 'clip', -400, 0, 0.62, icon_voice(0.95), C['teal'], 'Voice')
    pic += choice_button('touch_btn', 'clip', -140, 0, 0.62, icon_touch(0.95), C['orange'], 'Touch')
    out[1] = page(1, pic, text_x=20, text_w=500)
    # 2: the four dogs
    # in the middle of the picture panel (-550 to -60), none sticking out of it
    pic = ''.join(inst(f'DogPortrait{j + 1}', -305 + (j - 1.5) * 112, 12, 0.32) for j in range(4))
    out[2] = page(2, pic, text_x=-20, text_w=540)
    # 3: the three tracks as the map shows them
    pic = ''
    for j, mini in enumerate((mini_park(), mini_beach(), mini_town())):
        pic += f'<g transform="translate({-455 + j * 150} 0) scale(0.45)">{mini}' + rect(-150, -110, 300, 220, 'none', 16, 30) + '</g>'
    out[3] = page(3, pic, text_x=-60, text_w=560)
    # 4: a plate piled with sausages, stars bursting over it
    saus = (path('M -70 -12 Q 0 -40 70 -12 Q 90 8 70 26 Q 0 50 -70 26 Q -90 8 -70 -12 Z', C['russet'], 8)
            + path('M -50 -8 Q 0 -26 50 -8', 'none', 8, C['orange']))
    pic = ellipse(-330, 110, 190, 44, C['white'], 9)
    for x, y, r in ((-400, 70, -8), (-260, 70, 8), (-330, 20, 0)):
        pic += f'<g transform="translate({x} {y}) rotate({r})">{saus}</g>'
    for x, y, k in ((-330, -90, 44), (-450, -60, 26), (-210, -60, 26), (-520, 0, 18), (-140, 0, 18)):
        pic += star(x, y, k, C['sun'], 7)
    out[4] = page(4, pic, text_x=-60, text_w=560)
    # 5: shout or tap to run faster
    pic = f'<g transform="translate(-420 10)">{icon_voice(0.55)}</g><g transform="translate(-200 10)">{icon_touch(0.55)}</g>'
    pic += path('M -520 150 L -100 150', 'none', 12, C['red']) + poly([(-110, 130), (-70, 150), (-110, 170)], C['red'], 6)
    out[5] = page(5, pic, text_x=-40, text_w=540)
    return out


# ---------------------------------------------------------------- DogSelection and the close-ups

DOG_TINT = {1: C['sun_light'], 2: C['sky_blue'], 3: C['pink_light'], 4: C['lilac']}


def dog_selection():
    body = sky(C['sky'], (C['grass_light'], C['grass'])) + bunting(20, 60)
    for j in range(4):
        x = 470 + j * 327
        b = card(300, 400, DOG_TINT[j + 1], 60)
        b += inst(f'DogPortrait{j + 1}', 0, 10, 0.66)
        b += circle(110, -160, 34, DOGS[j + 1]['collar'], 8) + star(110, -160, 18, C['white'], 0)
        body += f'<g b:kind="button" id="dog{j + 1}Btn" transform="translate({x} 560)">{b}</g>'
    body += text('choose_txt', 460, 860, 1000, 110, 80, 'white', sample='Choose a dog...')
    return svg(1920, 1080, body, comment='Choose a dog: the four dogs on their cards, and the prompt (moved to the bottom by the screen).')


def rays(cx, cy, n=16):
    """Sunburst wedges from (cx, cy) to the edges of the 1920 x 1080 screen."""
    def border(a):
        dx, dy = math.cos(a), math.sin(a)
        t = min([(1920 - cx) / dx if dx > 1e-9 else 1e9, -cx / dx if dx < -1e-9 else 1e9,
                 (1080 - cy) / dy if dy > 1e-9 else 1e9, -cy / dy if dy < -1e-9 else 1e9])
        return (cx + t * dx, cy + t * dy)
    corners = [(1920, 1080), (0, 1080), (0, 0), (1920, 0)]
    out = ''
    for k in range(n):
        a0, a1 = k * 2 * math.pi / n, k * 2 * math.pi / n + math.pi / n
        p = [(cx, cy), border(a0)]
        for c in corners:
            ac = math.atan2(c[1] - cy, c[0] - cx) % (2 * math.pi)
            if a0 < ac < a1:
                p.append(c)
        p.append(border(a1))
        out += f'<path d="M {pts(p[:1])} L {pts(p[1:])} Z" fill="{C["white"]}" stroke="none" opacity="0.35"/>'
    return out


def close_up(n):
    d = DOGS[n]
    body = rect(0, 0, 1920, 1080, DOG_TINT[n], 0)
    body += rays(960, 560)
    body += circle(960, 560, 380, C['white'], 0, 'opacity="0.5"')
    for x, y, s in ((480, 300, 40), (1450, 280, 50), (420, 780, 34), (1500, 800, 44), (700, 180, 26), (1240, 170, 30)):
        body += star(x, y, s, C['sun'], 7)
    body += path('M 1300 520 q 20 -30 40 0 q 20 -30 40 0 q 0 30 -40 60 q -40 -30 -40 -60 Z', C['red'], 7)
    body += path('M 540 560 q 16 -24 32 0 q 16 -24 32 0 q 0 24 -32 48 q -32 -24 -32 -48 Z', C['pink'], 7)
    body += inst(f'DogPortrait{n}', 960, 560, 1.7)
    return svg(1920, 1080, body, comment=f'Close-up of dog {n} ({d["name"]}), the dog the child chose.')


# ---------------------------------------------------------------- MapSelection

def mini_park():
    b = rect(-150, -110, 300, 220, C['grass'], 0, 30)
    b += path(blob(20, 0, 50, 8, 0.12, 5), C['sea'], 6)
    b += path('M -110 0 Q -110 -80 0 -80 Q 110 -80 110 0 Q 110 80 0 80 Q -110 80 -110 0 Z', 'none', 26, C['gravel'])
    for x, y, col in ((-120, -80, C['grass_dark']), (120, -70, C['pink']), (-120, 70, C['orange']), (125, 75, C['leaf'])):
        b += rect(x - 5, y, 10, 24, C['brown'], 0) + circle(x, y - 6, 24, col, 6)
    return b


def mini_beach():
    b = rect(-150, -110, 300, 220, C['sand'], 0, 30) + path('M -150 40 Q 0 10 150 50 L 150 110 L -150 110 Z', C['sea'], 0)
    b += path('M -110 -10 Q -110 -80 0 -80 Q 110 -80 110 -10 Q 110 40 0 40 Q -110 40 -110 -10 Z', 'none', 22, C['wood'])
    for x, col in ((-90, C['red']), (-40, C['blue']), (10, C['sun']), (60, C['mint'])):
        b += rect(x - 16, -106, 32, 34, col, 5, 2)
    b += path('M 60 80 L 130 80 L 115 96 L 75 96 Z', C['red'], 5) + line([(95, 80), (95, 50)], OUT, 4)
    return b


def mini_town():
    b = rect(-150, -110, 300, 220, C['pavement'], 0, 30) + rect(-150, 60, 300, 50, C['sea'], 0)
    b += path('M -110 -20 L 110 -20 L 110 40 L -110 40 Z', 'none', 24, C['road'])
    for i, col in enumerate((C['pink'], C['sky_blue'], C['sun_light'], C['mint'], C['lilac'])):
        x = -120 + i * 56
        b += rect(x, -104, 50, 56, col, 5, 2) + poly([(x, -104), (x + 25, -120), (x + 50, -104)], C['grey_dark'], 5)
    b += rect(-50, -10, 100, 30, C['grass'], 5, 8)
    return b


def track_button(n, x, y, mini, fill):
    b = card(400, 380, fill, 50)
    b += f'<g transform="translate(0 -40)">{mini}</g>'
    b += rect(-150, -150, 300, 220, 'none', 10, 30)
    b += rect(-180, 96, 360, 80, C['white'], 9, 28)
    b += text(f'track{n}text', -180, 100, 360, 72, 52, 'outline', sample=['The Park', 'The Beach', 'The Seafront'][n - 1])
    st_ = star(0, 0, 78, C['sun'], 9) + text('star_text', -50, -34, 100, 70, 56, 'outline', sample='12')
    b += f'<g b:kind="clip" id="track{n}star" transform="translate(166 -170)">{st_}</g>'
    return f'<g b:kind="button" id="track{n}btn" transform="translate({x} {y}) scale(0.9)">{b}</g>'


def map_selection():
    body = rect(0, 0, 1920, 1080, C['sea'], 0)
    for k in range(40):
        x, y = 30 + (k * 397) % 1800, 30 + (k * 263) % 1000
        body += path(f'M {x} {y} q 24 -14 48 0', 'none', 8, C['foam'], 'opacity="0.7"')
    # the island: park, beach and town
    body += path('M 200 560 Q 180 240 520 200 Q 960 140 1400 210 Q 1760 260 1730 560 Q 1720 880 1320 900 Q 960 930 600 900 Q 220 880 200 560 Z', C['sand'], 12)
    body += path('M 280 560 Q 280 300 560 280 Q 780 270 800 480 Q 820 800 560 830 Q 300 840 280 560 Z', C['grass'], 10)
    body += path('M 1150 300 Q 1600 280 1640 520 Q 1660 820 1320 830 Q 1140 820 1150 560 Z', C['pavement'], 10)
    body += path('M 1180 360 L 1600 360 M 1180 540 L 1620 540 M 1380 320 L 1380 800', 'none', 26, C['road'])
    for x, y, col in ((360, 400, C['leaf']), (700, 360, C['pink']), (340, 740, C['orange']), (720, 760, C['grass_dark'])):
        body += rect(x - 8, y, 16, 40, C['brown'], 0) + circle(x, y - 10, 40, col, 8)
    for i, col in enumerate((C['red'], C['blue'], C['sun'], C['mint'], C['pink'])):
        body += rect(850 + i * 60, 250, 50, 56, col, 7, 3) + poly([(850 + i * 60, 250), (875 + i * 60, 226), (900 + i * 60, 250)], C['white'], 6)
    for x, y, col in ((1250, 420, C['pink']), (1500, 430, C['sky_blue']), (1260, 640, C['sun_light']), (1520, 650, C['lilac'])):
        body += rect(x - 40, y - 40, 80, 80, col, 7, 4) + poly([(x - 46, y - 40), (x, y - 80), (x + 46, y - 40)], C['russet'], 7)
    body += f'<g transform="translate(1770 860)">' + path('M -60 0 L 60 0 Q 40 40 0 40 Q -40 40 -60 0 Z', C['red'], 8) + line([(0, 0), (0, -70)], OUT, 6) + path('M 4 -70 L 4 -10 L 50 -10 Z', C['white'], 6) + '</g>'
    body += path('M 560 560 C 760 700 1100 740 1380 560', 'none', 10, C['white'], 'stroke-dasharray="24 22" opacity="0.8"')
    body += track_button(1, 540, 560, mini_park(), C['grass_light'])
    body += track_button(2, 960, 640, mini_beach(), C['sun_light'])
    body += track_button(3, 1380, 560, mini_town(), C['sky_blue'])
    body += text('choose_txt', 460, 870, 1000, 110, 80, 'white', sample='Choose a Track...')
    return svg(1920, 1080, body, comment='Choose a track: a map of the park, the beach and the seafront town, each with its button '
                                          '(resting at 0.9), its name and its best-score star.')


# ---------------------------------------------------------------- ScoreScreen

def wide_button(id_, x, y, fill, label, icon):
    b = card(480, 150, fill, 60) + icon
    b += text('btn_lbl', -130, -50, 350, 100, 60, 'white', sample=label)
    return f'<g b:kind="button" id="{id_}" transform="translate({x} {y})">{b}</g>'


def score_screen(n):
    # no cloud at the top middle: the well-done banner stands there, and a cloud peeking out
    # under it looks like a fault at some screen shapes
    body = sky(DOG_TINT[n], (C['grass_light'], C['grass']), clouds=CLOUDS[:1] + CLOUDS[2:]) + bunting(250, 50)
    for x, y, s in ((300, 420, 40), (1660, 400, 46), (820, 330, 30), (1100, 300, 26)):
        body += star(x, y, s, C['sun'], 7)
    # the dog with its sausage plate and the score
    body += inst(f'DogPortrait{n}', 640, 580, 1.0)
    plate = ellipse(0, 120, 300, 70, C['white'], 10) + ellipse(0, 110, 240, 46, C['sky_light'], 0, 'opacity="0.6"')
    for j in range(4):
        plate += f'<g transform="translate({-120 + j * 80} {70 - (j % 2) * 14}) rotate({-20 + j * 14})">' + path('M -70 -12 Q 0 -40 70 -12 Q 90 8 70 24 Q 0 48 -70 24 Q -90 8 -70 -12 Z', C['russet'], 8) + path('M -50 -8 Q 0 -26 50 -8', 'none', 8, C['orange']) + '</g>'
    body += f'<g transform="translate(1260 520)">{plate}</g>'
    body += circle(1260, 390, 130, C['red'], 12) + circle(1260, 390, 104, C['pink'], 0, 'opacity="0.4"')
    body += text('scr_txt', 1130, 300, 260, 180, 150, 'white', sample='12')
    # personal best ribbon
    ribbon = (poly([(-420, 0), (-360, -56), (-360, 56)], C['purple'], 9) + poly([(420, 0), (360, -56), (360, 56)], C['purple'], 9)
              + rect(-370, -60, 740, 120, C['purple'], 10, 20) + star(-318, 0, 34, C['sun'], 6) + star(318, 0, 34, C['sun'], 6)
              + text('best_txt', -280, -50, 560, 100, 46, 'white', sample="That's a new personal best!"))
    body += f'<g b:kind="clip" id="personnal_best" transform="translate(1210 790) scale(0.9)">{ribbon}</g>'
    # well done banner, its origin at its top middle
    banner = (poly([(-500, 40), (-420, 90), (-500, 140), (-380, 140), (-380, 40)], C['russet'], 9)
              + poly([(500, 40), (420, 90), (500, 140), (380, 140), (380, 40)], C['russet'], 9)
              + rect(-420, 0, 840, 130, C['red'], 12, 24) + rect(-400, 14, 800, 20, C['white'], 0, 10, 'opacity="0.3"')
              + text('well_done_txt', -380, 12, 760, 106, 92, 'white', sample='Well Done'))
    body += f'<g b:kind="clip" id="well_done_banner" transform="translate(960 60)">{banner}</g>'
    again_icon = f'<g transform="translate(-180 0)">' + path('M 30 -20 A 40 40 0 1 0 36 20', 'none', 14, C['white']) + poly([(16, -40), (50, -24), (20, -4)], C['white'], 0) + '</g>'
    new_icon = f'<g transform="translate(-180 0)">' + ellipse(0, 10, 30, 24, C['white'], 0) + ''.join(ellipse(x, y, 11, 13, C['white'], 0) for x, y in ((-30, -18), (-12, -36), (12, -36), (30, -18))) + '</g>'
    body += wide_button('again_btn', 640, 960, C['orange'], 'Try Again', again_icon)
    body += wide_button('new_btn', 1280, 960, C['teal'], 'New Dog', new_icon)
    return svg(1920, 1080, body, comment=f'Score screen of dog {n} ({DOGS[n]["name"]}): the dog, its sausages and score, '
                                          'the personal-best ribbon, the well-done banner and the two buttons (the screen places the last three).')
