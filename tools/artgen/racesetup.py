#!/usr/bin/env python3
"""The race's set-up and score art, written by script so the four dogs stay the same dogs on
every screen: the voice-or-touch sting, the instructions background and pages, the dog picker,
the four close-ups, the track map and the four score screens.

Run from the repository root: python3 tools/artgen/racesetup.py (writes art/scenes/*.svg)."""
import math
import os

NS = 'xmlns="http://www.w3.org/2000/svg" xmlns:b="https://bramble.example/ns/art"'

C = {
    'white': '#ffffff', 'outline': '#3b2f4a', 'outline_light': '#5c4e6e', 'cream': '#fff6e0',
    'sky': '#79f4f6', 'sky_deep': '#3fc8e8', 'sky_light': '#c8fbfc', 'grass': '#6cd13b',
    'grass_dark': '#3fa336', 'grass_light': '#a8e86a', 'sun': '#ffd23f', 'sun_light': '#ffec96',
    'orange': '#ff9f1c', 'red': '#f25f5c', 'pink': '#ff8fb1', 'pink_light': '#ffc8d7',
    'purple': '#9b72cf', 'blue': '#3d7ddb', 'teal': '#2ec4b6', 'gold': '#d98e4a', 'tan': '#f2c48d',
    'brown': '#8b5a3c', 'russet': '#c0562f', 'grey': '#9aa5b1', 'grey_dark': '#5c6670',
    'coat_black': '#3a3a48', 'coat_white': '#f7f3ee', 'nose': '#2b2233',
    'sand': '#f6dfa0', 'sand_dark': '#e2bd78', 'sea': '#2fa8dc', 'sea_light': '#8fdcf2',
    'foam': '#e6fbff', 'gravel': '#ead2a0', 'road': '#7a7f8e', 'pavement': '#d4d0cc',
    'leaf': '#4fb83a', 'mint': '#9fe8c0', 'lilac': '#c9b2ee', 'wood': '#b97a4a', 'sky_blue': '#9fd8ff',
}
OUT = C['outline']

# The same four dogs as the menu's and the race's (tools/artgen/dogs.py on the race art).
DOGS = {
    1: dict(name='Bramble', coat=C['gold'], ear=C['brown'], ear2=C['brown'], muzzle=C['tan'], chest=C['tan'],
            sock=C['tan'], collar=C['red'], tag=C['sun'], patch=None, brows=None, blaze=None, nose=C['nose'],
            back=C['brown']),
    2: dict(name='Fidget', coat=C['coat_white'], ear=C['coat_black'], ear2=C['coat_white'], muzzle=C['white'],
            chest=C['white'], sock=C['white'], collar=C['blue'], tag=C['sun'], patch=C['coat_black'], brows=None,
            blaze=None, nose=C['nose'], back=None),
    3: dict(name='Sooty', coat=C['coat_black'], ear=C['coat_black'], ear2=C['coat_black'], muzzle=C['tan'],
            chest=C['tan'], sock=C['tan'], collar=C['sun'], tag=C['red'], patch=None, brows=C['tan'], blaze=None,
            nose=C['nose'], back=None),
    4: dict(name='Rusty', coat=C['russet'], ear=C['brown'], ear2=C['brown'], muzzle=C['white'], chest=C['white'],
            sock=C['white'], collar=C['purple'], tag=C['sun'], patch=None, brows=None, blaze=C['white'],
            nose=C['brown'], back=None),
}


def f(x):
    if abs(x - round(x)) < 1e-6:
        return str(int(round(x)))
    return f'{x:.1f}'


def st(w=10, color=None):
    return f'stroke="{color or OUT}" stroke-width="{f(w)}" stroke-linejoin="round" stroke-linecap="round"'


def sk(sw, color=None):
    return st(sw, color) if sw else 'stroke="none"'


def rect(x, y, w, h, fill, sw=10, rx=0, extra=''):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}" fill="{fill}" {sk(sw)} {extra}/>'


def circle(cx, cy, r, fill, sw=10, extra=''):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" {sk(sw)} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, sw=10, extra=''):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" {sk(sw)} {extra}/>'


def path(d, fill='none', sw=10, color=None, extra=''):
    return f'<path d="{d}" fill="{fill}" {sk(sw, color)} {extra}/>'


def poly(points, fill, sw=10, extra=''):
    d = 'M ' + ' L '.join(f'{f(x)} {f(y)}' for x, y in points) + ' Z'
    return path(d, fill, sw, None, extra)


def g(body, transform='', extra=''):
    t = f' transform="{transform}"' if transform else ''
    return f'<g{t}{" " + extra if extra else ""}>{body}</g>'


def text(id_, x, y, w, h, size, color=None, align='center', bold=True, sample=''):
    b = ' b:bold="true"' if bold else ''
    s = f' b:text="{sample}"' if sample else ''
    return (f'<rect id="{id_}" b:kind="text" x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" b:size="{size}"'
            f'{b} b:align="{align}" b:color="{color or OUT}"{s} fill="none"/>')


def star(cx, cy, r, fill, sw=8, inner=0.48, rot=0.0):
    p = []
    for k in range(10):
        a = rot - math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * inner
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(p, fill, sw)


def svg(body, viewbox, kind=None, comment='', defs=''):
    k = f' b:kind="{kind}"' if kind else ''
    vb = viewbox.split()
    return (f'<svg {NS}\n     width="{vb[2]}" height="{vb[3]}" viewBox="{viewbox}"{k}>\n'
            f'<!-- {comment} -->\n' + (f'<defs>{defs}</defs>\n' if defs else '') + body + '\n</svg>\n')


# ------------------------------------------------------------------ the dogs, from the front

def sitting_dog(n, happy=True, wag=0.0):
    """Dog n sitting and facing us, in its own units: bottom centre at (0, 0), about 640 tall."""
    d = DOGS[n]
    b = ellipse(0, -8, 250, 26, OUT, 0, 'opacity="0.2"')
    # tail, curling up beside the body (wagging by wag in -1..1)
    tx = 200 + 30 * wag
    tail = f'M 150 -80 C 250 -100 {f(tx + 40)} -190 {f(tx + 10)} -270'
    b += path(tail, 'none', 46, OUT) + path(tail, 'none', 28, d['coat'])
    b += circle(tx + 10, -272, 16, d['sock'] if n != 1 else d['coat'], 0)
    # haunches
    b += ellipse(-150, -80, 95, 72, d['coat'], 10) + ellipse(150, -80, 95, 72, d['coat'], 10)
    # body
    b += path('M -120 -340 C -200 -260 -190 -40 -100 -20 L 100 -20 C 190 -40 200 -260 120 -340 Z', d['coat'], 10)
    if d['back']:
        b += path('M -150 -200 C -170 -120 -150 -60 -120 -40 L -128 -150 Z', d['back'], 0)
        b += path('M 150 -200 C 170 -120 150 -60 120 -40 L 128 -150 Z', d['back'], 0)
    if d['patch']:
        b += ellipse(-105, -160, 45, 60, d['patch'], 0)
    b += ellipse(0, -210, 80, 110, d['chest'], 0)
    # front legs with socks
    for x in (-58, 58):
        b += path(f'M {f(x - 36)} -160 L {f(x - 36)} -40 L {f(x + 36)} -40 L {f(x + 36)} -160', d['coat'], 10)
        b += ellipse(x, -30, 52, 32, d['sock'], 10)
        b += path(f'M {f(x - 14)} -40 L {f(x - 14)} -20 M {f(x + 14)} -40 L {f(x + 14)} -20', 'none', 6)
    # collar and tag
    b += path('M -128 -344 Q 0 -288 128 -344 L 122 -308 Q 0 -252 -122 -308 Z', d['collar'], 8)
    b += circle(0, -252, 24, d['tag'], 7)
    b += circle(0, -252, 9, d['collar'], 0, 'opacity="0.6"')
    # ears behind the head
    b += path('M -95 -600 C -215 -630 -235 -450 -190 -370 C -160 -330 -90 -360 -100 -440 C -105 -500 -80 -540 -95 -600 Z',
              d['ear'], 10)
    b += path('M 95 -600 C 215 -630 235 -450 190 -370 C 160 -330 90 -360 100 -440 C 105 -500 80 -540 95 -600 Z',
              d['ear2'], 10)
    # head
    b += ellipse(0, -480, 170, 150, d['coat'], 10)
    if d['patch']:
        b += ellipse(65, -505, 62, 66, d['patch'], 0)
    if d['blaze']:
        b += path('M -26 -628 Q 0 -560 -14 -470 L 14 -470 Q 0 -560 26 -628 Z', d['blaze'], 0)
    b += path('M -110 -560 Q -60 -610 20 -612', 'none', 14, C['white'], 'opacity="0.3"')
    # muzzle
    b += ellipse(0, -418, 98, 72, d['muzzle'], 8)
    # eyes
    for x in (-65, 65):
        b += ellipse(x, -500, 34, 40, C['white'], 8)
        b += circle(x + 5, -493, 22, OUT, 0) + circle(x + 13, -502, 8, C['white'], 0)
        brow = f'M {f(x - 26)} -558 Q {f(x)} -574 {f(x + 26)} -560'
        if d['brows']:
            b += ellipse(x, -560, 22, 11, d['brows'], 0)
        b += path(brow, 'none', 9)
    # cheeks
    b += ellipse(-118, -422, 28, 18, C['pink'], 0, 'opacity="0.6"')
    b += ellipse(118, -422, 28, 18, C['pink'], 0, 'opacity="0.6"')
    # nose
    b += path('M -42 -452 Q 0 -474 42 -452 Q 36 -416 0 -410 Q -36 -416 -42 -452 Z', d['nose'], 6)
    b += ellipse(-12, -446, 12, 7, C['white'], 0, 'opacity="0.7"')
    if happy:
        b += path('M -22 -390 Q -24 -340 0 -338 Q 24 -340 22 -390 Z', C['pink'], 7)
        b += path('M 0 -380 L 0 -352', 'none', 5, C['red'])
    b += path('M 0 -412 L 0 -394 M -44 -398 Q -22 -370 0 -394 Q 22 -370 44 -398', 'none', 9)
    return b


def dog_at(n, x, y, s, **kw):
    return g(sitting_dog(n, **kw), f'translate({f(x)} {f(y)}) scale({f(s)})')


def dog_head(n, x, y, s):
    """Just the head (for small pictures), centred on (x, y)."""
    d = DOGS[n]
    b = path('M -95 -120 C -215 -150 -235 30 -190 110 C -160 150 -90 120 -100 40 C -105 -20 -80 -60 -95 -120 Z', d['ear'], 12)
    b += path('M 95 -120 C 215 -150 235 30 190 110 C 160 150 90 120 100 40 C 105 -20 80 -60 95 -120 Z', d['ear2'], 12)
    b += ellipse(0, 0, 170, 150, d['coat'], 12)
    if d['patch']:
        b += ellipse(65, -25, 62, 66, d['patch'], 0)
    if d['blaze']:
        b += path('M -26 -148 Q 0 -80 -14 10 L 14 10 Q 0 -80 26 -148 Z', d['blaze'], 0)
    b += ellipse(0, 62, 98, 72, d['muzzle'], 10)
    for ex in (-65, 65):
        b += ellipse(ex, -20, 34, 40, C['white'], 9) + circle(ex + 5, -13, 22, OUT, 0) + circle(ex + 13, -22, 8, C['white'], 0)
        if d['brows']:
            b += ellipse(ex, -80, 22, 11, d['brows'], 0)
    b += path('M -42 28 Q 0 6 42 28 Q 36 64 0 70 Q -36 64 -42 28 Z', d['nose'], 7)
    b += path('M 0 68 L 0 86 M -44 82 Q -22 110 0 86 Q 22 110 44 82', 'none', 10)
    return g(b, f'translate({f(x)} {f(y)}) scale({f(s)})')


# ------------------------------------------------------------------ shared scenery

def sky_grass(horizon=760, sun=(1450, 390), defs_id='sky'):
    b = rect(0, 0, 1920, 1080, f'url(#{defs_id})', 0)
    if sun:
        b += circle(sun[0], sun[1], 110, C['sun'], 10) + circle(sun[0], sun[1], 150, C['sun_light'], 0, 'opacity="0.35"')
    for cx, cy, s in ((330, 190, 1.0), (1020, 140, 0.8), (1760, 420, 0.7), (150, 470, 0.6)):
        b += cloud(cx, cy, s)
    b += land(f'M 0 {horizon} C 400 {horizon - 110} 800 {horizon - 40} 1100 {horizon - 90} C 1450 {horizon - 150} 1700 {horizon - 60} 1920 {horizon - 100}',
              C['grass_light'])
    b += land(f'M 0 {horizon + 90} C 500 {horizon + 10} 1200 {horizon + 80} 1920 {horizon + 20}', C['grass'])
    return b


def land(top, fill, bottom=' L 1920 1080 L 0 1080 Z'):
    """Ground that runs off the frame: filled to the edges, outlined along its top only, so no
    stroke pokes out of the 1920 x 1080 frame (the screens cover the screen by the art's bounds)."""
    return path(top + bottom, fill, 0) + edge_line(top)


def edge_line(d, w=10):
    """An outline that ends at the frame's edges, pulled in by half its width: the art's
    bounds count a stroke's whole width, and the screens cover the screen by those bounds."""
    import re
    h = w / 2 + 1
    d = re.sub(r'(^|[ML] )0 ', lambda m: f'{m.group(1)}{f(h)} ', d)
    d = re.sub(r' 1920 (-?[0-9.]+)$', lambda m: f' {f(1920 - h)} {m.group(1)}', d)
    d = d.replace(' 1080 M', f' {f(1080 - h)} M')
    d = re.sub(r' 1080$', f' {f(1080 - h)}', d)
    return f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="butt"/>'


def sky_defs(id_='sky'):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{C["sky_deep"]}"/><stop offset="1" stop-color="{C["sky_light"]}"/></linearGradient>')


def cloud(cx, cy, s):
    b = path('M -150 40 C -190 40 -200 -10 -150 -20 C -150 -80 -60 -90 -40 -50 C -10 -110 90 -100 90 -30 '
             'C 150 -40 170 40 120 40 Z', C['white'], 8)
    return g(b, f'translate({f(cx)} {f(cy)}) scale({f(s)})')


def bunting(y, x0=8, x1=1912, n=14):
    cols = [C['red'], C['sun'], C['blue'], C['teal'], C['pink'], C['orange'], C['purple']]
    b = path(f'M {x0} {y} Q {(x0 + x1) / 2} {y + 80} {x1} {y}', 'none', 8)
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        yy = y + 160 * t * (1 - t)
        b += poly([(x - 34, yy), (x + 34, yy), (x, yy + 70)], cols[i % len(cols)], 7)
    return b


def paw(x, y, s, fill, op=1.0):
    b = ellipse(0, 20, 40, 34, fill, 0)
    for px, py in ((-44, -22), (-16, -50), (16, -50), (44, -22)):
        b += ellipse(px, py, 15, 19, fill, 0)
    return g(b, f'translate({f(x)} {f(y)}) scale({f(s)})', f'opacity="{op}"')


def sausage(x, y, s, rot=0):
    b = path('M -80 -18 Q 0 -44 80 -18 Q 110 0 80 18 Q 0 44 -80 18 Q -110 0 -80 -18 Z', C['russet'], 9)
    b += path('M -60 -14 Q 0 -30 60 -14', 'none', 9, C['orange'])
    b += path('M -92 0 L -112 -8 M 92 0 L 112 -8', 'none', 9)
    return g(b, f'translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(s)})')


def pill_button(id_, x, y, w, h, fill, label_size, icon='', kind='button', label_dx=0):
    """A rounded button centred on its origin with a label btn_lbl."""
    b = rect(-w / 2, -h / 2 + 10, w, h, OUT, 0, h / 2, 'opacity="0.25"')
    b += rect(-w / 2, -h / 2, w, h, fill, 10, h / 2)
    b += path(f'M {f(-w / 2 + h / 2)} {f(-h / 2 + 22)} L {f(w / 2 - h / 2)} {f(-h / 2 + 22)}', 'none', 12, C['white'],
              'opacity="0.45"')
    b += icon
    b += text('btn_lbl', -w / 2 + 30 + label_dx, -label_size * 0.72, w - 60 - abs(label_dx), label_size * 1.44,
              label_size, C['white'], sample='')
    return f'<g id="{id_}" b:kind="{kind}" transform="translate({f(x)} {f(y)})">{b}</g>'


def write(name, content):
    os.makedirs('art/scenes', exist_ok=True)
    with open(f'art/scenes/{name}.svg', 'w') as out:
        out.write(content)


# ------------------------------------------------------------------ the choice cards

def hand_icon(x, y, s):
    b = path('M -30 60 L -30 -70 Q -30 -100 0 -100 Q 30 -100 30 -70 L 30 -10 Q 60 -30 80 0 Q 110 -10 120 20 '
             'Q 150 20 150 60 L 150 110 Q 150 190 70 200 L 10 200 Q -40 190 -70 130 L -110 60 Q -125 30 -95 20 '
             'Q -70 12 -50 40 Z', C['tan'], 11)
    b += path('M 30 -10 L 30 60 M 80 0 L 80 60 M 120 20 L 120 70', 'none', 9)
    for r, op in ((44, 0.9), (72, 0.55)):
        b += path(f'M {-r} -110 A {r} {r} 0 0 1 {r} -110', 'none', 10, C['white'], f'opacity="{op}"')
    return g(b, f'translate({f(x)} {f(y)}) scale({f(s)})')


def mic_icon(x, y, s):
    b = rect(-55, -150, 110, 190, C['grey'], 11, 55)
    for yy in (-110, -80, -50, -20):
        b += path(f'M -30 {yy} L 30 {yy}', 'none', 8, C['grey_dark'])
    b += path('M -90 -20 Q -90 90 0 90 Q 90 90 90 -20', 'none', 14)
    b += path('M 0 90 L 0 150 M -60 150 L 60 150', 'none', 14)
    for r, op in ((140, 0.9), (190, 0.55)):
        b += path(f'M {r * 0.8} {-r * 0.6} A {r} {r} 0 0 1 {r * 0.8} {r * 0.4}', 'none', 12, C['white'], f'opacity="{op}"')
        b += path(f'M {-r * 0.8} {-r * 0.6} A {r} {r} 0 0 0 {-r * 0.8} {r * 0.4}', 'none', 12, C['white'], f'opacity="{op}"')
    return g(b, f'translate({f(x)} {f(y)}) scale({f(s)})')


def choice_card(id_, x, y, fill, icon, w=440, h=340, label_size=66, kind='button', scale=1.0):
    b = rect(-w / 2, -h / 2 + 14, w, h, OUT, 0, 60, 'opacity="0.25"')
    b += rect(-w / 2, -h / 2, w, h, fill, 12, 60)
    b += rect(-w / 2 + 24, -h / 2 + 24, w - 48, h - 150, C['white'], 0, 40, 'opacity="0.3"')
    b += icon
    b += rect(-w / 2 + 30, h / 2 - 118, w - 60, 96, C['white'], 9, 48)
    b += text('btn_lbl', -w / 2 + 46, h / 2 - 118, w - 92, 96, label_size, OUT)
    t = f'translate({f(x)} {f(y)})' + (f' scale({f(scale)})' if scale != 1 else '')
    return f'<g id="{id_}" b:kind="{kind}" transform="{t}">{b}</g>'


def touch_card(x, y, kind='button', scale=1.0, id_='touch_btn'):
    return choice_card(id_, x, y, C['orange'], hand_icon(0, -40, 0.62) + paw(-120, -60, 0.7, C['brown'], 0.8),
                       kind=kind, scale=scale)


def voice_card(x, y, kind='button', scale=1.0, id_='voice_btn'):
    return choice_card(id_, x, y, C['teal'], mic_icon(0, -50, 0.62), kind=kind, scale=scale)


# ------------------------------------------------------------------ StingScreen

ENTRANCE = 12


def sting():
    body = sky_grass()
    body += bunting(40)
    # frames: the title ribbon swoops down and the dogs pop up behind the hill, one by one
    frames = ''
    for i in range(ENTRANCE):
        t = (i + 1) / ENTRANCE
        e = 1 - (1 - t) ** 3
        over = 1 + 0.12 * math.sin(math.pi * t) if t < 1 else 1
        fb = ''
        for k, n in enumerate((1, 2, 3, 4)):
            start = k / 6
            u = min(1.0, max(0.0, (t - start) / 0.4))
            rise = 1 - (1 - u) ** 2
            x = 420 + k * 360
            y = 1010 - 110 * rise
            if u > 0:
                fb += dog_head(n, x, y, 0.46)
        fb += land('M 0 930 C 500 860 1200 950 1920 880', C['grass_dark'])
        fb += g(ribbon(), f'translate(960 220) scale({f(over * (0.3 + 0.7 * e))})')
        stop = ' b:stop="true"' if i == ENTRANCE - 1 else ''
        frames += f'<g b:frame="{i + 1}"{stop}>{fb}</g>\n'
    body += frames
    body += text('title', 960 - 430, 220 - 64, 860, 128, 104, C['white'], sample='Zoomalong?').replace(
        '<rect', f'<rect b:frames="{ENTRANCE}"')
    body += touch_card(700, 650)
    body += voice_card(1220, 650)
    write('StingScreen', svg(body, '0 0 1920 1080', comment=(
        'The race\'s first screen: voice or touch. The ribbon swoops in and the four dogs pop up over '
        f'the hill in {ENTRANCE} frames, stopping on the last; the two choice cards are there from the start.'),
        defs=sky_defs()))


def ribbon():
    b = poly([(-560, -40), (-470, -40), (-470, 90), (-560, 90), (-520, 25)], C['russet'], 10)
    b += poly([(560, -40), (470, -40), (470, 90), (560, 90), (520, 25)], C['russet'], 10)
    b += path('M -480 -80 Q 0 -130 480 -80 L 480 60 Q 0 10 -480 60 Z', C['red'], 12)
    b += path('M -440 -70 Q 0 -112 440 -70', 'none', 12, C['white'], 'opacity="0.4"')
    return b


# ------------------------------------------------------------------ InfoScreen and pages

def info_screen():
    body = sky_grass(800)
    body += bunting(30)
    for x, y, s, r in ((330, 930, 0.7, -20), (560, 990, 0.6, 10), (1380, 960, 0.7, 15), (1620, 1000, 0.6, -10)):
        body += sausage(x, y, s, r)
    for i, (x, y) in enumerate(((300, 160), (420, 120), (1500, 130), (1620, 170))):
        body += paw(x, y, 0.5, C['white'], 0.5)
    write('InfoScreen', svg(body, '0 0 1920 1080', comment='Background of the race instructions; the pages slide over it.',
                            defs=sky_defs()))


def arrow(id_, x, left):
    def shape(fill):
        d = 'M 40 -70 L -40 0 L 40 70 Z' if left else 'M -40 -70 L 40 0 L -40 70 Z'
        return circle(0, 0, 62, fill, 10) + path(d, C['white'], 10)
    halo = circle(0, 0, 76, 'none', 8, 'opacity="0.5"')
    b = f'<g b:frame="1" b:stop="true">{shape(C["blue"])}</g><g b:frame="2" b:stop="true">{shape(C["orange"])}{halo}</g>'
    return f'<g id="{id_}" b:kind="clip" transform="translate({x} 0)">{b}</g>'


PAGE_W, PAGE_H = 1240, 400


def info_page(n, picture):
    b = rect(-PAGE_W / 2, -PAGE_H / 2 + 14, PAGE_W, PAGE_H, OUT, 0, 50, 'opacity="0.25"')
    b += rect(-PAGE_W / 2, -PAGE_H / 2, PAGE_W, PAGE_H, C['cream'], 12, 50)
    b += picture
    b += text('info_txt', 10, -PAGE_H / 2 + 40, 480, PAGE_H - 80, 50, OUT)
    b += arrow('arrow_left_btn', -PAGE_W / 2 + 20, True)
    b += arrow('arrow_right_btn', PAGE_W / 2 - 20, False)
    write(f'InfoImage{n}', svg(b, f'{-PAGE_W / 2 - 80} {-PAGE_H / 2 - 20} {PAGE_W + 160} {PAGE_H + 60}', comment=(
        f'Instructions page {n}, drawn around its middle: a picture on the left, the text on the right, '
        'the arrows on both sides (frame 2 while the pointer is over one).')))


def info_pages():
    px = -280
    info_page(1, voice_card(px - 135, 0, 'clip', 0.55) + touch_card(px + 135, 0, 'clip', 0.55))
    info_page(2, ''.join(dog_head(n, px - 165 + 110 * k, 10 + (-30 if k % 2 else 30), 0.3) for k, n in enumerate((1, 2, 3, 4))))
    p3 = rect(px - 230, -150, 460, 300, C['grass_light'], 10, 30)
    p3 += path(f'M {px - 230} -40 L {px + 230} -40', 'none', 0)
    p3 += rect(px - 10, -150, 240, 300, C['sand'], 0, 0) + rect(px + 110, -150, 120, 300, C['pavement'], 0)
    p3 += rect(px - 230, -150, 460, 300, 'none', 10, 30)
    p3 += path(f'M {px - 180} 60 C {px - 200} -60 {px - 60} -100 {px - 60} 20 C {px - 60} 100 {px - 170} 130 {px - 180} 60 Z',
               'none', 12, C['gravel'])
    for k, (cx, col) in enumerate(((px - 120, C['red']), (px + 50, C['blue']), (px + 170, C['purple']))):
        p3 += path(f'M {cx} 40 C {cx - 50} -10 {cx - 40} -60 {cx} -60 C {cx + 40} -60 {cx + 50} -10 {cx} 40 Z', col, 9)
        p3 += circle(cx, -30, 14, C['white'], 0)
    info_page(3, p3)
    p4 = ellipse(px, 60, 200, 60, C['white'], 10) + ellipse(px, 50, 150, 36, C['sky_light'], 0)
    for k in range(5):
        p4 += sausage(px - 80 + 40 * k, 20 - 30 * (k % 2) - 10 * k, 0.7, -10 + 8 * k)
    p4 += star(px + 170, -110, 44, C['sun'], 8)
    info_page(4, p4)
    p5 = dog_head(3, px - 80, 20, 0.5)
    for r in (60, 100, 140):
        p5 += path(f'M {px + 20 + r * 0.3} {-r * 0.5} A {r} {r} 0 0 1 {px + 20 + r * 0.3} {r * 0.5}', 'none', 12, C['orange'])
    p5 += hand_icon(px + 170, 40, 0.45)
    info_page(5, p5)


# ------------------------------------------------------------------ DogSelection

DOG_X = (435, 785, 1135, 1485)
CUSHIONS = (C['pink'], C['sun'], C['teal'], C['lilac'])


def dog_selection():
    body = sky_grass(700)
    body += bunting(36)
    for k, n in enumerate((1, 2, 3, 4)):
        x = DOG_X[k]
        b = ellipse(0, 250, 160, 46, OUT, 0, 'opacity="0.2"')
        b += ellipse(0, 240, 150, 48, CUSHIONS[k], 10) + ellipse(0, 230, 110, 24, C['white'], 0, 'opacity="0.35"')
        b += g(sitting_dog(n, wag=0.5 if k % 2 else -0.5), 'translate(0 250) scale(0.62)')
        body += f'<g id="dog{n}Btn" b:kind="button" transform="translate({x} 560)">{b}</g>'
    body += text('choose_txt', 460, 920, 1000, 100, 76, OUT, sample='Choose a dog...')
    write('DogSelection', svg(body, '0 0 1920 1080', comment=(
        'The dog picker: the four dogs sitting on cushions, each a button centred on its middle; '
        'the prompt choose_txt goes to the bottom of the screen.'), defs=sky_defs()))


# ------------------------------------------------------------------ CloseUps

RAYS = {1: (C['sun'], C['sun_light']), 2: (C['sky_blue'], C['sky_light']), 3: (C['orange'], C['sun']),
        4: (C['lilac'], C['pink_light'])}


def rays(cx, cy, a, bcol):
    b = rect(0, 0, 1920, 1080, bcol, 0)
    def edge(angle):
        dx, dy = math.cos(angle), math.sin(angle)
        t = min([v for v in ((1920 - cx) / dx if dx > 1e-9 else None, -cx / dx if dx < -1e-9 else None,
                             (1080 - cy) / dy if dy > 1e-9 else None, -cy / dy if dy < -1e-9 else None) if v is not None])
        return (cx + t * dx, cy + t * dy)
    for k in range(18):
        a0 = k * 2 * math.pi / 18
        pts = [(cx, cy)] + [edge(a0 + j * (math.pi / 18) / 8) for j in range(9)]
        b += poly(pts, a, 0)
    return b


def close_up(n):
    a, bcol = RAYS[n]
    body = rays(960, 560, a, bcol)
    for x, y in ((380, 260), (1540, 300), (330, 780), (1600, 760)):
        body += paw(x, y, 0.9, C['white'], 0.6)
    body += ellipse(960, 1005, 600, 62, C['grass'], 10)
    body += dog_at(n, 960, 1000, 1.28, wag=0.6)
    for x, y, s in ((560, 200, 0.9), (1380, 180, 0.7), (1470, 560, 0.5), (470, 600, 0.6)):
        body += star(x, y, 46 * s, C['white'], 6)
    write(f'CloseUp{n}', svg(body, '0 0 1920 1080', comment=f'Close-up of dog {n} ({DOGS[n]["name"]}), the chosen racer.'))


# ------------------------------------------------------------------ MapSelection

TRACK_X = (500, 960, 1420)


def map_selection():
    body = rect(0, 0, 1920, 1080, C['sea'], 0)
    body += path('M 1120 180 L 1240 180 L 1220 220 L 1140 220 Z', C['white'], 8) + path('M 1180 180 L 1180 100 L 1230 160 Z', C['red'], 8)
    for k in range(9):
        y = 60 + k * 40
        body += path(f'M {60 + (k % 2) * 80} {y} q 40 -20 80 0 t 80 0', 'none', 7, C['sea_light'])
        body += path(f'M {1300 + (k % 3) * 90} {y + 10} q 40 -20 80 0 t 80 0', 'none', 7, C['sea_light'])
    # the land: park on the left, beach in the middle, town on the right
    body += path('M 0 330 C 300 290 560 370 700 330 L 720 1080 L 0 1080 Z', C['grass'], 0)
    body += path('M 700 330 C 900 280 1060 370 1200 330 L 1220 1080 L 720 1080 Z', C['sand'], 0)
    body += path('M 1200 330 C 1450 290 1700 350 1920 310 L 1920 1080 L 1220 1080 Z', C['pavement'], 0)
    body += path('M 700 330 C 900 280 1060 370 1200 330', 'none', 28, C['foam'])
    body += edge_line('M 0 330 C 300 290 560 370 700 330 C 900 280 1060 370 1200 330 C 1450 290 1700 350 1920 310', 12)
    body += edge_line('M 700 330 L 720 1080 M 1200 330 L 1220 1080', 12)
    # the park: a pond, a gravel loop and trees
    body += ellipse(180, 520, 110, 64, C['sea_light'], 10)
    body += path('M 120 860 C 60 700 200 480 400 520 C 620 560 650 820 500 880 C 380 930 170 930 120 860 Z', 'none', 26, C['gravel'])
    for x, y in ((110, 400), (640, 400), (130, 740), (620, 760)):
        body += circle(x, y + 10, 52, C['grass_dark'], 10) + circle(x - 12, y - 2, 20, C['grass_light'], 0, 'opacity="0.7"')
    # the beach: umbrellas, towels and a sand path loop
    body += path('M 780 880 C 760 600 1120 560 1150 760 C 1170 930 820 1000 780 880 Z', 'none', 24, C['sand_dark'])
    for x, y, col in ((780, 420, C['red']), (1140, 430, C['blue']), (770, 800, C['pink']), (1150, 790, C['sun'])):
        body += path(f'M {x - 50} {y} Q {x} {y - 60} {x + 50} {y} Z', col, 8) + path(f'M {x} {y} L {x} {y + 40}', 'none', 8)
    for x, y in ((960, 400),):
        body += rect(x - 45, y - 20, 90, 40, C['teal'], 8, 8)
    # the seafront: a road with houses and a promenade along the sea
    body += path('M 1216 372 C 1450 342 1700 382 1896 352', 'none', 40, C['road'])
    body += path('M 1216 372 C 1450 342 1700 382 1896 352', 'none', 6, C['white'], 'stroke-dasharray="30 30"')
    body += path('M 1290 950 C 1250 700 1600 640 1640 820 C 1670 980 1330 1040 1290 950 Z', 'none', 26, C['road'])
    houses = (C['pink'], C['sun'], C['sky_blue'], C['mint'], C['lilac'], C['orange'])
    for k, x in enumerate((1280, 1640, 1760, 1860)):
        body += rect(x - 44, 450, 88, 80, houses[k], 8, 6) + poly([(x - 52, 454), (x, 414), (x + 52, 454)], C['russet'], 8)
        body += rect(x - 15, 488, 30, 42, C['white'], 6, 4)
    for k, (x, y) in enumerate(((1800, 640), (1830, 780), (1270, 790))):
        body += rect(x - 50, y - 40, 100, 80, houses[k + 3], 8, 6)
    body += bunting(10, 8, 1912, 16)
    for k in range(3):
        body += track_button(k + 1, TRACK_X[k], 630)
    # a calm strip along the bottom where the prompt stands
    body += land('M 0 905 C 480 885 1440 925 1920 900', C['cream'])
    for x in (160, 1760):
        body += paw(x, 990, 0.7, C['sand_dark'], 0.8)
    body += text('choose_txt', 460, 920, 1000, 100, 76, OUT, sample='Choose a Track...')
    write('MapSelection', svg(body, '0 0 1920 1080', comment=(
        'The track map: the park, the beach and the seafront; three track buttons (resting at 0.9) '
        'with their names and best-score stars; choose_txt goes to the bottom of the screen.')))


def track_button(n, x, y):
    ring = (C['grass_dark'], C['sand_dark'], C['blue'])[n - 1]
    b = ellipse(0, 196, 190, 36, OUT, 0, 'opacity="0.25"')
    b += circle(0, 0, 180, C['white'], 12) + circle(0, 0, 150, ring, 10)
    # the place in the window
    if n == 1:
        b += circle(0, 0, 140, C['grass'], 0)
        b += path('M -90 40 C -110 -60 10 -100 70 -40 C 120 20 60 100 -10 90 C -50 85 -80 70 -90 40 Z', 'none', 22, C['gravel'])
        b += ellipse(10, 10, 46, 30, C['sea_light'], 8)
        for tx, ty in ((-70, -80), (80, -70), (90, 60)):
            b += circle(tx, ty, 34, C['grass_dark'], 8)
    elif n == 2:
        b += circle(0, 0, 140, C['sea'], 0)
        b += path('M -138.6 -20 L 138.6 -20 A 140 140 0 1 1 -138.6 -20 Z', C['sand'], 0)
        b += path('M -136 -20 Q -70 -50 0 -20 T 136 -20', 'none', 12, C['foam'])
        b += path('M -60 50 Q 0 -10 60 50 Z', C['red'], 8) + path('M 0 50 L 0 110', 'none', 9)
        b += ellipse(70, 90, 34, 18, C['pink'], 6)
    else:
        b += circle(0, 0, 140, C['sky_blue'], 0)
        b += path('M -136.7 -30 L 136.7 -30 A 140 140 0 1 1 -136.7 -30 Z', C['road'], 0)
        for k, col in enumerate((C['pink'], C['sun'], C['mint'])):
            hx = -90 + 90 * k
            b += rect(hx - 36, -80, 72, 80, col, 8, 4) + poly([(hx - 42, -78), (hx, -112), (hx + 42, -78)], C['russet'], 8)
        b += path('M -120 40 L 120 40', 'none', 8, C['white'], 'stroke-dasharray="24 20"')
    b += circle(0, 0, 150, 'none', 10)
    b += path('M -120 -90 A 150 150 0 0 1 40 -146', 'none', 14, C['white'], 'opacity="0.5"')
    # the name plate
    b += rect(-220, 150, 440, 110, C['red'] if n == 1 else (C['orange'] if n == 2 else C['purple']), 10, 55)
    b += text(f'track{n}text', -200, 150, 400, 110, 62, C['white'])
    # the best-score star
    s = star(0, 0, 90, C['sun'], 10, 0.55) + star(0, 0, 60, C['sun_light'], 0, 0.55)
    s += text('star_text', -60, -36, 120, 80, 60, OUT)
    b += f'<g id="track{n}star" b:kind="clip" transform="translate(150 -140)">{s}</g>'
    return f'<g id="track{n}btn" b:kind="button" transform="translate({x} {y}) scale(0.9)">{b}</g>'


# ------------------------------------------------------------------ ScoreScreens

def score_screen(n):
    body = sky_grass(740, sun=None)
    body += bunting(210)
    for x, y, col, r in ((340, 320, C['pink'], 20), (1580, 300, C['sun'], -30), (420, 600, C['teal'], 45),
                         (1520, 640, C['purple'], 10), (280, 820, C['red'], -15), (1660, 860, C['orange'], 30)):
        body += rect(x - 14, y - 26, 28, 52, col, 6, 6, f'transform="rotate({r} {x} {y})"')
    # podium and dog
    body += rect(520, 700, 560, 200, C['sun'], 12, 24) + rect(540, 720, 520, 40, C['white'], 0, 20, 'opacity="0.4"')
    body += star(800, 805, 64, C['white'], 9)
    body += dog_at(n, 800, 710, 0.78, wag=0.8)
    # the plate the dog shows: the score
    px, py = 1200, 600
    sc = rect(-190, -150, 380, 300, C['white'], 12, 50) + rect(-170, -130, 340, 260, C['pink_light'], 0, 40)
    sc += sausage(0, -80, 0.8, -6)
    body += g(sc, f'translate({px} {py})')
    body += text('scr_txt', px - 170, py - 40, 340, 160, 150, C['red'], sample='0')
    # personal best
    pb = star(0, 0, 210, C['orange'], 12, 0.72, 0.1) + star(0, 0, 172, C['sun'], 0, 0.72, 0.1)
    pb += text('best_txt', -150, -80, 300, 160, 44, OUT, sample="That's a new personal best!")
    body += f'<g id="personnal_best" b:kind="clip" transform="translate(1470 350)">{pb}</g>'
    # well done
    wd = poly([(-470, 40), (-400, 40), (-400, 150), (-470, 150), (-440, 95)], C['russet'], 10)
    wd += poly([(470, 40), (400, 40), (400, 150), (470, 150), (440, 95)], C['russet'], 10)
    wd += path('M -420 10 Q 0 -30 420 10 L 420 140 Q 0 100 -420 140 Z', C['red'], 12)
    wd += path('M -380 24 Q 0 -10 380 24', 'none', 12, C['white'], 'opacity="0.4"')
    wd += text('well_done_txt', -380, 22, 760, 110, 88, C['white'], sample='Well Done')
    body += f'<g id="well_done_banner" b:kind="clip" transform="translate(960 40)">{wd}</g>'
    # the two buttons
    again_icon = path('M -10 -30 A 40 40 0 1 0 30 10', 'none', 12, C['white']) + poly([(-26, -52), (8, -32), (-22, -8)], C['white'], 0)
    body += pill_button('again_btn', 640, 960, 480, 150, C['teal'], 60,
                        g(again_icon, 'translate(-170 0)'), label_dx=80)
    body += pill_button('new_btn', 1280, 960, 480, 150, C['orange'], 60,
                        g(paw(0, 0, 0.55, C['white']), 'translate(-170 4)'), label_dx=80)
    write(f'ScoreScreen{n}', svg(body, '0 0 1920 1080', comment=(
        f'Score screen of dog {n} ({DOGS[n]["name"]}): the dog on the podium shows its sausages (scr_txt); '
        'the banner, the personal-best star and the two buttons are moved onto the screen by code.'),
        defs=sky_defs()))


def main():
    sting()
    info_screen()
    info_pages()
    dog_selection()
    for n in (1, 2, 3, 4):
        close_up(n)
        score_screen(n)
    map_selection()


if __name__ == '__main__':
    main()
