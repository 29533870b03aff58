"""The race's scene spritesheet pictures. Each picture stands on the bottom edge of its box
(the prop's foot), centred; sizes stay at or just under a power of two, since the race pads
every picture to power-of-two sides (5 pixels make one track unit: pictures show at 0.2)."""
import math
import random

from svg import C, OUT, st, f, pts, poly, rect, circle, ellipse, path, line, blob, smooth_closed, svg

SHEETS = {}


def sprite(sheet, name, w, h):
    def deco(fn):
        SHEETS.setdefault(sheet, []).append((name, w, h, fn))
        return fn
    return deco


def shadow(cx, y, rx, ry=None):
    return ellipse(cx, y, rx, ry or rx * 0.18, OUT, 0, 'opacity="0.22"')


def shine(d, w=14):
    return path(d, 'none', w, C['white'], 'opacity="0.45"')


# ---------------------------------------------------------------- trees (park and town)

def canopy_tree(w, h, leaf, dark, light, fruit=None, seed=1, trunk=C['brown']):
    cx = w / 2
    b = shadow(cx, h - 14, w * 0.3)
    b += path(f'M {f(cx - 30)} {h - 12} Q {f(cx - 20)} {f(h * 0.6)} {f(cx - 26)} {f(h * 0.45)} L {f(cx + 26)} {f(h * 0.45)} '
              f'Q {f(cx + 20)} {f(h * 0.6)} {f(cx + 32)} {h - 12} Z', trunk, 10)
    r = w * 0.4
    cy = h * 0.38
    b += path(blob(cx, cy + 10, r, 11, 0.08, seed), dark, 10)
    b += path(blob(cx - 6, cy - 4, r * 0.9, 11, 0.1, seed + 1), leaf, 0)
    b += path(blob(cx - r * 0.3, cy - r * 0.3, r * 0.38, 8, 0.1, seed + 2), light, 0)
    rnd = random.Random(seed)
    if fruit:
        for _ in range(9):
            a = rnd.uniform(0, 2 * math.pi)
            d = rnd.uniform(0.2, 0.8) * r
            b += circle(cx + d * math.cos(a), cy + d * math.sin(a), 15, fruit, 6)
    return b


@sprite('trees', 'oak', 480, 500)
def oak(w, h):
    return canopy_tree(w, h, C['grass'], C['grass_dark'], C['grass_light'], seed=3)


@sprite('trees', 'apple', 440, 480)
def apple(w, h):
    return canopy_tree(w, h, C['leaf'], C['grass_dark'], C['grass_light'], fruit=C['red'], seed=7)


@sprite('trees', 'blossom', 440, 480)
def blossom(w, h):
    return canopy_tree(w, h, C['pink'], C['russet'], C['pink_light'], fruit=C['white'], seed=11)


@sprite('trees', 'autumn', 440, 480)
def autumn(w, h):
    return canopy_tree(w, h, C['orange'], C['russet'], C['sun'], seed=13)


@sprite('trees', 'pine', 300, 500)
def pine(w, h):
    cx = w / 2
    b = shadow(cx, h - 14, 90) + rect(cx - 22, h - 110, 44, 100, C['brown'], 10, 10)
    for i, (y0, hw) in enumerate([(h - 100, 140), (h - 230, 115), (h - 350, 85)]):
        b += poly([(cx - hw, y0), (cx, y0 - 170), (cx + hw, y0)], C['grass_dark'] if i % 2 == 0 else C['leaf'], 10)
    b += path(f'M {f(cx - 30)} {h - 380} L {f(cx - 8)} {h - 430}', 'none', 12, C['grass_light'])
    return b


@sprite('trees', 'birch', 300, 500)
def birch(w, h):
    cx = w / 2
    b = shadow(cx, h - 14, 80) + rect(cx - 18, h * 0.4, 36, h * 0.6 - 12, C['coat_white'], 10, 12)
    for y in (h * 0.55, h * 0.7, h * 0.84):
        b += rect(cx - 12, y, 16, 8, C['coat_black'], 0, 4)
    b += path(blob(cx, h * 0.33, 120, 9, 0.1, 5), C['grass_light'], 10)
    b += path(blob(cx - 30, h * 0.28, 48, 7, 0.1, 6), C['sun_light'], 0, extra='opacity="0.6"')
    return b


@sprite('trees', 'palm', 400, 500)
def palm(w, h):
    cx = w / 2
    b = shadow(cx, h - 14, 70)
    b += path(f'M {f(cx - 14)} {h - 12} Q {f(cx - 40)} {f(h * 0.5)} {f(cx + 10)} {f(h * 0.3)} L {f(cx + 40)} {f(h * 0.32)} '
              f'Q {f(cx + 2)} {f(h * 0.5)} {f(cx + 24)} {h - 12} Z', C['tan'], 10)
    top = (cx + 24, h * 0.3)
    for a in (-170, -130, -50, -10, 200, -90):
        r = math.radians(a)
        ex, ey = top[0] + 170 * math.cos(r), top[1] + 170 * math.sin(r) + 60
        mx, my = top[0] + 90 * math.cos(r), top[1] + 90 * math.sin(r) - 30
        b += path(f'M {f(top[0])} {f(top[1])} Q {f(mx)} {f(my - 30)} {f(ex)} {f(ey)} Q {f(mx)} {f(my + 30)} {f(top[0])} {f(top[1])} Z',
                  C['leaf'], 9)
    b += circle(top[0] - 16, top[1] + 18, 16, C['brown'], 6) + circle(top[0] + 12, top[1] + 22, 16, C['brown'], 6)
    return b


@sprite('trees', 'bush', 300, 250)
def bush(w, h):
    b = shadow(w / 2, h - 12, 130)
    b += path(blob(w / 2, h - 90, 120, 10, 0.1, 21), C['grass_dark'], 10)
    b += path(blob(w / 2 - 20, h - 110, 70, 8, 0.12, 22), C['grass'], 0)
    return b


@sprite('trees', 'flowerbush', 300, 250)
def flowerbush(w, h):
    b = bush(w, h)
    rnd = random.Random(4)
    for _ in range(8):
        x, y = w / 2 + rnd.uniform(-90, 90), h - 90 + rnd.uniform(-60, 40)
        b += circle(x, y, 14, rnd.choice([C['pink'], C['sun'], C['white']]), 5) + circle(x, y, 5, C['orange'], 0)
    return b


@sprite('trees', 'hedge', 500, 180)
def hedge(w, h):
    b = shadow(w / 2, h - 12, 230)
    b += rect(20, 40, w - 40, h - 52, C['grass_dark'], 10, 40)
    for i in range(5):
        b += circle(70 + i * 90, 58, 40, C['leaf'], 0)
    return b


# ---------------------------------------------------------------- assets (park furniture)

@sprite('assets', 'bench', 300, 190)
def bench(w, h):
    b = shadow(w / 2, h - 10, 130)
    b += rect(40, 100, 18, 80, C['coat_black'], 8, 4) + rect(w - 58, 100, 18, 80, C['coat_black'], 8, 4)
    for y in (20, 58):
        b += rect(20, y, w - 40, 30, C['wood'], 9, 8)
    b += rect(14, 100, w - 28, 30, C['wood'], 9, 8)
    return b


@sprite('assets', 'bin', 130, 190)
def bin_(w, h):
    return (shadow(w / 2, h - 10, 55) + path(f'M 20 40 L 110 40 L 100 {h - 10} L 30 {h - 10} Z', C['grass_dark'], 10)
            + rect(12, 24, 106, 26, C['grey_dark'], 9, 10) + rect(40, 80, 50, 12, C['white'], 0, 6, 'opacity="0.5"'))


@sprite('assets', 'lamp', 140, 500)
def lamp(w, h):
    cx = w / 2
    return (shadow(cx, h - 10, 40) + rect(cx - 10, 90, 20, h - 110, C['coat_black'], 8, 6)
            + rect(cx - 30, h - 50, 60, 40, C['coat_black'], 8, 10)
            + path(f'M {f(cx - 50)} 90 L {f(cx + 50)} 90 L {f(cx + 36)} 30 L {f(cx - 36)} 30 Z', C['sun_light'], 9)
            + rect(cx - 56, 84, 112, 16, C['coat_black'], 7, 6) + path(f'M {f(cx - 40)} 30 Q {f(cx)} 0 {f(cx + 40)} 30 Z', C['coat_black'], 7))


@sprite('assets', 'picnic', 320, 200)
def picnic(w, h):
    b = shadow(w / 2, h - 10, 140)
    b += line([(70, 60), (40, h - 12)], OUT, 26) + line([(70, 60), (40, h - 12)], C['wood'], 12)
    b += line([(w - 70, 60), (w - 40, h - 12)], OUT, 26) + line([(w - 70, 60), (w - 40, h - 12)], C['wood'], 12)
    b += rect(20, 40, w - 40, 34, C['wood'], 9, 8) + rect(10, 120, w - 20, 24, C['wood'], 9, 8)
    b += path('M 30 40 L 290 40 L 290 56 L 30 56 Z', C['red'], 0, extra='opacity="0.8"')
    return b


@sprite('assets', 'swings', 500, 400)
def swings(w, h):
    b = shadow(w / 2, h - 10, 220)
    for x in (40, w - 40):
        b += line([(x + (30 if x < 100 else -30), 40), (x, h - 12)], OUT, 30) + line([(x + (30 if x < 100 else -30), 40), (x, h - 12)], C['red'], 16)
    b += line([(60, 40), (w - 60, 40)], OUT, 30) + line([(60, 40), (w - 60, 40)], C['blue'], 16)
    for x in (170, 330):
        b += line([(x - 30, 48), (x - 30, 290)], C['grey_dark'], 6) + line([(x + 30, 48), (x + 30, 290)], C['grey_dark'], 6)
        b += rect(x - 46, 284, 92, 22, C['sun'], 8, 8)
    return b


@sprite('assets', 'slide', 500, 360)
def slide(w, h):
    b = shadow(w / 2, h - 10, 220)
    b += rect(60, 60, 22, h - 72, C['blue'], 8, 6) + rect(150, 60, 22, h - 72, C['blue'], 8, 6)
    for y in (120, 190, 260):
        b += rect(70, y, 92, 14, C['blue'], 6, 4)
    b += rect(40, 40, 150, 30, C['purple'], 9, 10)
    b += path(f'M 180 50 Q 300 60 360 200 Q 400 {h - 40} {w - 20} {h - 40} L {w - 20} {h - 14} Q 380 {h - 14} 330 210 Q 280 90 180 80 Z', C['sun'], 10)
    return b


@sprite('assets', 'fountain', 400, 320)
def fountain(w, h):
    cx = w / 2
    b = shadow(cx, h - 10, 180)
    b += path(f'M 30 {h - 90} L {w - 30} {h - 90} L {w - 50} {h - 14} L 50 {h - 14} Z', C['grey'], 10)
    b += ellipse(cx, h - 92, cx - 30, 22, C['sea_light'], 9)
    b += rect(cx - 18, 120, 36, h - 210, C['grey'], 8, 8) + ellipse(cx, 120, 70, 16, C['grey'], 8)
    for dx in (-1, 1):
        b += path(f'M {f(cx)} 110 Q {f(cx + dx * 80)} 10 {f(cx + dx * 140)} {h - 100}', 'none', 12, C['sea_light'])
    b += path(f'M {f(cx)} 110 L {f(cx)} 30', 'none', 14, C['sea_light']) + circle(cx, 26, 12, C['foam'], 0)
    return b


@sprite('assets', 'signpost', 220, 320)
def signpost(w, h):
    return (shadow(w / 2, h - 10, 60) + rect(w / 2 - 12, 40, 24, h - 52, C['wood'], 8, 6)
            + path('M 20 50 L 170 50 L 200 80 L 170 110 L 20 110 Z', C['cream'], 9)
            + path('M 200 130 L 50 130 L 20 160 L 50 190 L 200 190 Z', C['cream'], 9)
            + circle(60, 80, 12, C['red'], 0) + circle(160, 160, 12, C['blue'], 0))


@sprite('assets', 'flowerbed', 320, 130)
def flowerbed(w, h):
    b = shadow(w / 2, h - 10, 150) + ellipse(w / 2, h - 40, 140, 30, C['brown'], 9)
    rnd = random.Random(8)
    for i in range(9):
        x = 40 + i * 30
        y = h - 60 - rnd.uniform(0, 30)
        b += line([(x, h - 40), (x, y)], C['grass_dark'], 6)
        b += circle(x, y, 16, [C['red'], C['sun'], C['pink'], C['purple']][i % 4], 6) + circle(x, y, 5, C['cream'], 0)
    return b


@sprite('assets', 'duckpondSign', 200, 300)
def ducksign(w, h):
    return (shadow(w / 2, h - 10, 50) + rect(w / 2 - 10, 100, 20, h - 112, C['wood'], 8, 6) + rect(20, 20, 160, 110, C['sky'], 10, 16)
            + ellipse(90, 85, 40, 24, C['sun'], 7) + circle(122, 60, 20, C['sun'], 7) + path('M 138 60 L 160 66 L 138 72 Z', C['orange'], 5)
            + circle(126, 56, 4, OUT, 0))


@sprite('assets', 'duck', 120, 110)
def duck(w, h):
    b = ellipse(w / 2, h - 14, 50, 10, C['sea_light'], 0)
    b += path(f'M 14 {h - 50} Q 20 {h - 14} 70 {h - 16} Q 108 {h - 20} 104 {h - 56} Q 80 {h - 40} 60 {h - 52} Q 40 {h - 60} 14 {h - 50} Z', C['sun'], 8)
    b += circle(78, h - 72, 22, C['sun'], 8) + path(f'M 96 {h - 76} L 116 {h - 70} L 96 {h - 64} Z', C['orange'], 5)
    b += circle(84, h - 78, 4, OUT, 0) + path(f'M 34 {h - 48} Q 54 {h - 36} 70 {h - 44}', 'none', 6, C['orange'])
    return b


@sprite('assets', 'kite', 240, 440)
def kite(w, h):
    b = shadow(w / 2, h - 10, 40)
    b += path(f'M 120 200 Q 80 300 130 {h - 20}', 'none', 5, OUT)
    b += poly([(120, 20), (210, 100), (120, 210), (30, 100)], C['red'], 9)
    b += poly([(120, 20), (210, 100), (120, 100)], C['sun'], 0) + poly([(120, 100), (30, 100), (120, 210)], C['sun'], 0)
    for y in (260, 320):
        b += path(f'M {f(100)} {y} l 26 -12 l 0 24 Z', C['blue'], 5)
    return b


# ---------------------------------------------------------------- misc (every track)

@sprite('misc', 'sausage', 200, 110)
def sausage(w, h):
    # a plump, curved sausage with twisted ends and a shine
    b = shadow(w / 2, h - 10, 76)
    body = 'M 30 44 Q 100 14 170 44 Q 196 60 176 80 Q 100 104 24 80 Q 4 60 30 44 Z'
    b += path(body, C['russet'], 9)
    b += path('M 44 48 Q 100 28 156 48', 'none', 12, C['orange'])
    b += path('M 56 46 Q 100 32 140 44', 'none', 6, C['sun_light'], 'opacity="0.8"')
    b += path('M 14 66 L 4 58 M 14 66 L 4 74', 'none', 6, OUT) + path('M 186 66 L 196 58 M 186 66 L 196 74', 'none', 6, OUT)
    return b


@sprite('misc', 'flag', 180, 440)
def flag(w, h):
    return (shadow(40, h - 10, 40) + rect(30, 20, 18, h - 32, C['grey_dark'], 7, 6)
            + path('M 48 30 Q 110 10 170 40 Q 120 70 170 110 Q 110 90 48 110 Z', C['red'], 9) + circle(39, 18, 14, C['sun'], 6))


@sprite('misc', 'flagBlue', 180, 440)
def flag_blue(w, h):
    return flag(w, h).replace(C['red'], C['blue'])


@sprite('misc', 'balloons', 240, 460)
def balloons(w, h):
    b = shadow(w / 2, h - 10, 40) + rect(w / 2 - 20, h - 40, 40, 30, C['brown'], 7, 6)
    for cx, cy, col in ((70, 90, C['red']), (170, 80, C['sun']), (120, 150, C['purple']), (60, 200, C['teal']), (180, 190, C['pink'])):
        b += path(f'M {f(w / 2)} {h - 40} Q {f((cx + w / 2) / 2 + 20)} {f((cy + h) / 2)} {cx} {cy + 50}', 'none', 4, OUT)
        b += ellipse(cx, cy, 44, 52, col, 8) + ellipse(cx - 14, cy - 20, 10, 14, C['white'], 0, 'opacity="0.6"')
    return b


@sprite('misc', 'cone', 120, 130)
def cone(w, h):
    return (shadow(w / 2, h - 10, 50) + rect(10, h - 30, w - 20, 20, C['orange'], 8, 6)
            + poly([(w / 2 - 12, 14), (w / 2 + 12, 14), (w - 24, h - 28), (24, h - 28)], C['orange'], 9)
            + path(f'M {f(w / 2 - 26)} 62 L {f(w / 2 + 26)} 62', 'none', 14, C['white']))


@sprite('misc', 'kennel', 280, 250)
def kennel(w, h):
    return (shadow(w / 2, h - 10, 120) + rect(40, 100, w - 80, h - 112, C['red'], 10, 6)
            + poly([(20, 110), (w / 2, 20), (w - 20, 110)], C['blue'], 10)
            + path(f'M {f(w / 2 - 40)} {h - 12} L {f(w / 2 - 40)} 170 Q {f(w / 2)} 120 {f(w / 2 + 40)} 170 L {f(w / 2 + 40)} {h - 12} Z', OUT, 0)
            + rect(w / 2 - 40, 112, 80, 22, C['cream'], 6, 6))


@sprite('misc', 'bowl', 160, 90)
def bowl(w, h):
    return (shadow(w / 2, h - 8, 70) + path(f'M 14 30 L {w - 14} 30 L {w - 30} {h - 10} L 30 {h - 10} Z', C['red'], 9)
            + ellipse(w / 2, 30, 66, 14, C['brown'], 8) + circle(60, 24, 10, C['gold'], 0) + circle(96, 26, 10, C['gold'], 0))


@sprite('misc', 'bunting', 500, 300)
def bunting(w, h):
    b = shadow(40, h - 10, 30) + shadow(w - 40, h - 10, 30)
    b += rect(30, 20, 20, h - 32, C['wood'], 8, 6) + rect(w - 50, 20, 20, h - 32, C['wood'], 8, 6)
    b += path(f'M 40 40 Q {f(w / 2)} 120 {w - 40} 40', 'none', 5, OUT)
    cols = [C['red'], C['sun'], C['blue'], C['pink'], C['teal'], C['orange'], C['purple']]
    for i in range(7):
        t = (i + 0.5) / 7
        x = 40 + t * (w - 80)
        y = 40 + 4 * t * (1 - t) * 80 * 1.0
        b += poly([(x - 22, y), (x + 22, y), (x, y + 50)], cols[i], 6)
    return b


# ---------------------------------------------------------------- beachassets

def hut(w, h, col, stripe):
    b = shadow(w / 2, h - 10, 130)
    b += rect(40, 120, w - 80, h - 132, col, 10, 4)
    for x in range(70, w - 60, 50):
        b += rect(x, 128, 20, h - 146, stripe, 0, 0, 'opacity="0.55"')
    b += poly([(20, 130), (w / 2, 30), (w - 20, 130)], C['coat_white'], 10)
    b += rect(w / 2 - 45, 200, 90, h - 212, C['cream'], 9, 8) + circle(w / 2 + 26, 290, 8, OUT, 0)
    b += circle(w / 2, 92, 20, col, 7)
    return b


for _name, _col, _stripe in (('hutRed', 'red', 'white'), ('hutBlue', 'blue', 'white'), ('hutYellow', 'sun', 'white'),
                             ('hutGreen', 'mint', 'teal'), ('hutPink', 'pink', 'white')):
    sprite('beachassets', _name, 300, 440)(lambda w, h, c=_col, s=_stripe: hut(w, h, C[c], C[s]))


def umbrella(w, h, a, b_):
    cx = w / 2
    b = shadow(cx, h - 10, 110) + line([(cx, 80), (cx + 10, h - 12)], OUT, 20) + line([(cx, 80), (cx + 10, h - 12)], C['cream'], 8)
    b += path(f'M 20 150 Q {f(cx)} -10 {w - 20} 150 Z', a, 10)
    for i in (1, 3):
        x0, x1 = 20 + i * (w - 40) / 4, 20 + (i + 1) * (w - 40) / 4
        b += path(f'M {f(cx)} 72 L {f(x0)} 150 L {f(x1)} 150 Z', b_, 0)
    b += path(f'M 20 150 Q {f(cx)} -10 {w - 20} 150 Z', 'none', 10)
    return b


sprite('beachassets', 'umbrellaRed', 320, 300)(lambda w, h: umbrella(w, h, C['red'], C['white']))
sprite('beachassets', 'umbrellaBlue', 320, 300)(lambda w, h: umbrella(w, h, C['blue'], C['sun']))
sprite('beachassets', 'umbrellaPink', 320, 300)(lambda w, h: umbrella(w, h, C['pink'], C['teal']))


@sprite('beachassets', 'deckchair', 220, 220)
def deckchair(w, h):
    b = shadow(w / 2, h - 10, 90)
    b += line([(40, h - 12), (170, 30)], OUT, 22) + line([(40, h - 12), (170, 30)], C['wood'], 10)
    b += line([(180, h - 12), (60, 90)], OUT, 22) + line([(180, h - 12), (60, 90)], C['wood'], 10)
    b += path(f'M 150 40 L 190 60 L 120 {h - 50} L 70 {h - 60} Z', C['red'], 8)
    b += path(f'M 160 50 L 176 58 L 108 {h - 54} L 92 {h - 58} Z', C['white'], 0)
    return b


@sprite('beachassets', 'sandcastle', 260, 220)
def sandcastle(w, h):
    b = shadow(w / 2, h - 10, 120) + rect(20, 110, w - 40, h - 122, C['sand_dark'], 10, 6)
    for x in (20, 100, 180):
        b += rect(x, 60, 60, 60, C['sand_dark'], 10, 4) + rect(x + 6, 46, 16, 20, C['sand_dark'], 7, 2) + rect(x + 38, 46, 16, 20, C['sand_dark'], 7, 2)
    b += rect(110, 150, 40, h - 162, OUT, 0, 18) + line([(130, 60), (130, 10)], OUT, 5) + path('M 130 10 L 170 22 L 130 34 Z', C['red'], 6)
    return b


@sprite('beachassets', 'shell', 120, 100)
def shell(w, h):
    b = shadow(w / 2, h - 8, 50) + path(f'M 20 {h - 14} Q 10 20 60 14 Q 110 20 100 {h - 14} Z', C['pink_light'], 8)
    for x in (38, 60, 82):
        b += line([(60, h - 16), (x, 30)], C['pink'], 6)
    return b


@sprite('beachassets', 'shellSpiral', 120, 100)
def shell2(w, h):
    return (shadow(w / 2, h - 8, 50) + path(f'M 14 {h - 12} Q 20 20 70 18 Q 112 30 100 {h - 12} Z', C['sun_light'], 8)
            + path('M 60 70 m -20 0 a 20 20 0 1 1 40 0 a 12 12 0 1 1 -24 0', 'none', 6, C['orange']))


@sprite('beachassets', 'starfish', 130, 100)
def starfish(w, h):
    p = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 55 if i % 2 == 0 else 24
        p.append((65 + r * math.cos(a), 58 + r * math.sin(a) * 0.75))
    return shadow(w / 2, h - 8, 55) + poly(p, C['orange'], 8) + circle(65, 58, 6, C['sun'], 0)


@sprite('beachassets', 'bucket', 140, 160)
def bucket(w, h):
    return (shadow(w / 2, h - 8, 60) + path(f'M 20 50 L 120 50 L 104 {h - 12} L 36 {h - 12} Z', C['blue'], 9)
            + path('M 24 54 Q 70 -10 116 54', 'none', 6, OUT) + line([(110, 60), (136, 10)], OUT, 12) + rect(120, 2, 26, 20, C['red'], 6, 6))


@sprite('beachassets', 'lifeguard', 320, 500)
def lifeguard(w, h):
    b = shadow(w / 2, h - 10, 130)
    for x0, x1 in ((60, 40), (w - 60, w - 40)):
        b += line([(x0, 220), (x1, h - 12)], OUT, 26) + line([(x0, 220), (x1, h - 12)], C['wood'], 12)
    b += line([(60, 340), (w - 60, 340)], OUT, 20) + line([(60, 340), (w - 60, 340)], C['wood'], 8)
    b += rect(40, 110, w - 80, 120, C['red'], 10, 8) + rect(70, 130, w - 140, 60, C['sky_light'], 8, 6)
    b += poly([(20, 120), (w / 2, 30), (w - 20, 120)], C['sun'], 10)
    b += rect(w / 2 - 60, 206, 120, 30, C['white'], 7, 6)
    return b


@sprite('beachassets', 'boat', 500, 420)
def boat(w, h):
    b = shadow(w / 2, h - 10, 200)
    b += line([(w / 2, 40), (w / 2, h - 90)], OUT, 20) + line([(w / 2, 40), (w / 2, h - 90)], C['wood'], 8)
    b += path(f'M {f(w / 2 + 10)} 50 L {f(w / 2 + 10)} {h - 110} L {w - 70} {h - 110} Z', C['white'], 9)
    b += path(f'M {f(w / 2 - 10)} 80 L {f(w / 2 - 10)} {h - 110} L 110 {h - 110} Z', C['sun'], 9)
    b += path(f'M 20 {h - 100} L {w - 20} {h - 100} Q {w - 70} {h - 14} {w / 2} {h - 14} Q 70 {h - 14} 20 {h - 100} Z', C['red'], 10)
    b += path(f'M 40 {h - 84} L {w - 40} {h - 84}', 'none', 10, C['white'])
    return b


@sprite('beachassets', 'rock', 260, 160)
def rock(w, h):
    return (shadow(w / 2, h - 10, 110) + path(f'M 20 {h - 12} Q 30 40 110 30 Q 200 20 240 {h - 12} Z', C['grey'], 10)
            + path('M 70 60 Q 110 44 150 50', 'none', 10, C['white'], 'opacity="0.4"')
            + path(f'M 160 {h - 12} Q 180 90 220 100', 'none', 8, C['grass_dark']))


@sprite('beachassets', 'icecream', 200, 380)
def icecream(w, h):
    b = shadow(w / 2, h - 10, 60) + rect(w / 2 - 12, 200, 24, h - 212, C['grey_dark'], 8, 6)
    b += poly([(w / 2 - 60, 110), (w / 2 + 60, 110), (w / 2, 230)], C['tan'], 9)
    b += circle(w / 2 - 30, 96, 44, C['pink'], 9) + circle(w / 2 + 30, 96, 44, C['cream'], 9) + circle(w / 2, 50, 42, C['mint'], 9)
    b += circle(w / 2, 8 + 14, 14, C['red'], 6)
    return b


# ---------------------------------------------------------------- grass (dune grass and flowers)

def tufts(w, h, col, dark, seed, flowers=None):
    rnd = random.Random(seed)
    b = shadow(w / 2, h - 10, w * 0.4)
    for i in range(11):
        x = w * 0.2 + rnd.uniform(0, w * 0.6)
        top = (x + rnd.uniform(-60, 60), rnd.uniform(20, h * 0.5))
        b += path(f'M {f(x - 10)} {h - 12} Q {f((x + top[0]) / 2 - 10)} {f((h + top[1]) / 2)} {f(top[0])} {f(top[1])} '
                  f'Q {f((x + top[0]) / 2 + 10)} {f((h + top[1]) / 2)} {f(x + 10)} {h - 12} Z', rnd.choice([col, dark]), 6)
    if flowers:
        for _ in range(5):
            b += circle(w * 0.2 + rnd.uniform(0, w * 0.6), rnd.uniform(h * 0.3, h * 0.7), 12, flowers, 5)
    return b


sprite('grass', 'marram', 240, 200)(lambda w, h: tufts(w, h, C['grass_light'], C['leaf'], 1))
sprite('grass', 'marramTall', 240, 250)(lambda w, h: tufts(w, h, C['tan'], C['grass_light'], 2))
sprite('grass', 'tuft', 200, 140)(lambda w, h: tufts(w, h, C['grass'], C['grass_dark'], 3))
sprite('grass', 'seaPinks', 240, 180)(lambda w, h: tufts(w, h, C['grass_light'], C['grass'], 4, C['pink']))
sprite('grass', 'buttercups', 240, 180)(lambda w, h: tufts(w, h, C['grass'], C['leaf'], 5, C['sun']))


# ---------------------------------------------------------------- beachfence

@sprite('beachfence', 'fence', 500, 180)
def fence(w, h):
    b = shadow(w / 2, h - 10, 230)
    b += line([(10, 70), (w - 10, 60)], OUT, 18) + line([(10, 70), (w - 10, 60)], C['wood'], 6)
    b += line([(10, 120), (w - 10, 112)], OUT, 18) + line([(10, 120), (w - 10, 112)], C['wood'], 6)
    for i, x in enumerate(range(30, w - 10, 56)):
        t = 30 + (i % 3) * 8
        b += path(f'M {x - 14} {h - 12} L {x - 12} {t} L {x} {t - 12} L {x + 12} {t} L {x + 14} {h - 12} Z', C['wood'] if i % 2 else C['tan'], 8)
    return b


@sprite('beachfence', 'fenceShort', 250, 180)
def fence_short(w, h):
    return fence_part(w, h)


def fence_part(w, h):
    b = shadow(w / 2, h - 10, 110)
    b += line([(10, 70), (w - 10, 66)], OUT, 18) + line([(10, 70), (w - 10, 66)], C['wood'], 6)
    for i, x in enumerate(range(30, w - 10, 56)):
        b += path(f'M {x - 14} {h - 12} L {x - 12} {40} L {x} {28} L {x + 12} {40} L {x + 14} {h - 12} Z', C['tan'], 8)
    return b


@sprite('beachfence', 'windbreak', 500, 200)
def windbreak(w, h):
    b = shadow(w / 2, h - 10, 230)
    cols = [C['red'], C['white'], C['blue'], C['white'], C['sun'], C['white'], C['teal'], C['white']]
    for i in range(8):
        x = 20 + i * 57
        b += path(f'M {x} 40 L {x + 57} 46 L {x + 57} {h - 30} L {x} {h - 36} Z', cols[i], 0)
    b += path(f'M 20 40 L {20 + 8 * 57} 46 L {20 + 8 * 57} {h - 30} L 20 {h - 36} Z', 'none', 9)
    for i in range(9):
        x = 20 + i * 57
        b += line([(x, 26), (x, h - 12)], OUT, 16) + line([(x, 26), (x, h - 12)], C['wood'], 6)
    return b


@sprite('beachfence', 'ropePosts', 500, 180)
def rope_posts(w, h):
    b = shadow(w / 2, h - 10, 230)
    b += path(f'M 40 60 Q 140 120 250 60 Q 360 120 460 60', 'none', 16, OUT) + path(f'M 40 60 Q 140 120 250 60 Q 360 120 460 60', 'none', 7, C['tan'])
    for x in (40, 250, 460):
        b += rect(x - 18, 40, 36, h - 52, C['wood'], 8, 10)
    return b


# ---------------------------------------------------------------- cityhouses (seafront terrace)

def house(w, h, wall, roof, door, seed, storeys=3, extra=''):
    b = shadow(w / 2, h - 10, w * 0.45)
    top = h - 10 - storeys * 200
    b += rect(20, top, w - 40, h - 10 - top, wall, 10, 4)
    b += poly([(10, top + 10), (40, top - 90), (w - 40, top - 90), (w - 10, top + 10)], roof, 10)
    b += rect(w - 140, top - 150, 50, 80, C['russet'], 8, 4) + rect(w - 148, top - 160, 66, 20, C['grey_dark'], 7, 4)
    for s in range(storeys):
        y = top + 40 + s * 200
        last = s == storeys - 1
        for i, x in enumerate((70, w - 200)):
            if last and i == 0:
                b += rect(x, y + 10, 110, h - 10 - y - 10, door, 10, 50) + circle(x + 86, y + 100, 9, C['sun'], 0)
                continue
            b += rect(x, y, 130, 130, C['sky_light'], 10, 10)
            b += line([(x + 65, y), (x + 65, y + 130)], OUT, 8) + line([(x, y + 65), (x + 130, y + 65)], OUT, 8)
            b += rect(x - 10, y + 128, 150, 18, C['white'], 7, 4)
            if (s + seed) % 2 == 0:
                b += rect(x - 4, y + 100, 138, 36, C['brown'], 7, 6)
                for k in range(4):
                    b += circle(x + 14 + k * 34, y + 100, 14, [C['red'], C['pink'], C['sun'], C['purple']][(k + seed) % 4], 5)
    return b + extra


for _i, (_wall, _roof, _door) in enumerate((('pink', 'grey_dark', 'blue'), ('sky_blue', 'coat_black', 'red'),
                                            ('sun_light', 'russet', 'teal'), ('mint', 'grey_dark', 'purple'),
                                            ('lilac', 'brown', 'sun'), ('cream', 'blue', 'red'))):
    sprite('cityhouses', ['housePink', 'houseBlue', 'houseYellow', 'houseMint', 'houseLilac', 'houseCream'][_i], 500, 800)(
        lambda w, h, a=_wall, r=_roof, d=_door, s=_i: house(w, h, C[a], C[r], C[d], s))


# ---------------------------------------------------------------- cityshops1 / cityshops2

def shop(w, h, wall, awning, sign, goods, seed):
    b = shadow(w / 2, h - 10, w * 0.45)
    top = h - 10 - 600
    b += rect(20, top, w - 40, 600, wall, 10, 4)
    b += rect(10, top - 40, w - 20, 50, C['coat_white'], 10, 6)
    # upstairs windows
    for x in (70, w - 200):
        b += rect(x, top + 40, 130, 120, C['sky_light'], 10, 10) + line([(x + 65, top + 40), (x + 65, top + 160)], OUT, 8)
    # sign board
    b += rect(40, top + 200, w - 80, 80, sign, 10, 12)
    # striped awning
    n = 6
    aw = (w - 40) / n
    for i in range(n):
        b += path(f'M {f(20 + i * aw)} {top + 290} L {f(20 + (i + 1) * aw)} {top + 290} L {f(20 + (i + 1) * aw)} {top + 350} '
                  f'Q {f(20 + (i + 0.5) * aw)} {top + 380} {f(20 + i * aw)} {top + 350} Z', awning if i % 2 == 0 else C['white'], 8)
    # window and door
    b += rect(40, top + 390, 250, 190, C['sky_light'], 10, 8) + rect(w - 170, top + 380, 120, h - 10 - top - 380, C['brown'], 10, 8)
    b += rect(50, top + 520, 230, 50, C['wood'], 7, 4)
    b += goods(40, top + 390)
    return b


def sausages_goods(x, y):
    b = line([(x + 20, y + 40), (x + 230, y + 40)], OUT, 6)
    for i in range(6):
        b += path(f'M {x + 30 + i * 36} {y + 40} q -14 40 0 80 q 14 10 20 0 q 8 -40 -8 -80 Z', C['russet'], 6)
    return b


def bread_goods(x, y):
    b = ''
    for i in range(3):
        b += ellipse(x + 60 + i * 70, y + 110, 32, 20, C['gold'], 7)
        b += path(f'M {x + 44 + i * 70} {y + 104} l 10 -10 M {x + 60 + i * 70} {y + 108} l 10 -10', 'none', 5, C['tan'])
    b += circle(x + 80, y + 60, 24, C['tan'], 7) + circle(x + 170, y + 60, 24, C['pink'], 7)
    return b


def icecream_goods(x, y):
    b = ''
    for i, col in enumerate((C['pink'], C['mint'], C['cream'], C['sun'])):
        cx = x + 45 + i * 55
        b += poly([(cx - 18, y + 90), (cx + 18, y + 90), (cx, y + 140)], C['tan'], 6) + circle(cx, y + 80, 22, col, 6)
    return b


def cafe_goods(x, y):
    b = ''
    for i in range(3):
        cx = x + 50 + i * 75
        b += rect(cx - 22, y + 80, 44, 40, C['white'], 6, 8) + path(f'M {cx + 22} {y + 88} q 18 10 0 24', 'none', 6, OUT)
        b += path(f'M {cx - 8} {y + 70} q -8 -14 0 -28 M {cx + 8} {y + 70} q 8 -14 0 -28', 'none', 5, C['grey'])
    return b


def fish_goods(x, y):
    b = ''
    for i in range(2):
        cx = x + 70 + i * 110
        b += ellipse(cx, y + 90, 40, 22, C['gold'], 7) + poly([(cx + 36, y + 90), (cx + 64, y + 70), (cx + 64, y + 110)], C['gold'], 7)
        b += circle(cx - 20, y + 84, 5, OUT, 0)
    b += rect(x + 90, y + 130, 70, 40, C['red'], 6, 4)
    return b


def toy_goods(x, y):
    return (circle(x + 60, y + 100, 34, C['red'], 7) + path(f'M {x + 30} {y + 100} L {x + 90} {y + 100}', 'none', 6, C['white'])
            + rect(x + 110, y + 70, 50, 50, C['sun'], 7, 6) + rect(x + 170, y + 80, 44, 40, C['blue'], 7, 6)
            + circle(x + 192, y + 60, 16, C['pink'], 6))


def sign_icon_sausage(x, y):
    return path(f'M {x - 40} {y} q 40 -20 80 0 q 14 16 0 24 q -40 14 -80 0 q -14 -8 0 -24 Z', C['russet'], 6)


sprite('cityshops1', 'butcher', 500, 720)(lambda w, h: shop(w, h, C['cream'], C['red'], C['red'], sausages_goods, 1)
                                          + sign_icon_sausage(w / 2, h - 10 - 600 + 228))
sprite('cityshops1', 'bakery', 500, 720)(lambda w, h: shop(w, h, C['sun_light'], C['orange'], C['brown'], bread_goods, 2)
                                         + ellipse(w / 2, h - 10 - 600 + 240, 60, 26, C['gold'], 7))
sprite('cityshops1', 'icecreamShop', 500, 720)(lambda w, h: shop(w, h, C['pink_light'], C['pink'], C['teal'], icecream_goods, 3)
                                                + circle(w / 2, h - 10 - 600 + 240, 26, C['pink'], 7))
sprite('cityshops2', 'cafe', 500, 720)(lambda w, h: shop(w, h, C['mint'], C['teal'], C['grey_dark'], cafe_goods, 4)
                                       + rect(w / 2 - 26, h - 10 - 600 + 220, 52, 40, C['white'], 6, 8))
sprite('cityshops2', 'fishchips', 500, 720)(lambda w, h: shop(w, h, C['sky_blue'], C['blue'], C['blue'], fish_goods, 5)
                                            + ellipse(w / 2, h - 10 - 600 + 240, 50, 22, C['gold'], 7))
sprite('cityshops2', 'toyshop', 500, 720)(lambda w, h: shop(w, h, C['lilac'], C['purple'], C['sun'], toy_goods, 6)
                                          + circle(w / 2, h - 10 - 600 + 240, 26, C['red'], 7))


# ---------------------------------------------------------------- cityassets

@sprite('cityassets', 'streetlamp', 200, 500)
def streetlamp(w, h):
    return (shadow(60, h - 10, 40) + rect(50, 60, 20, h - 80, C['blue'], 8, 6) + rect(30, h - 50, 60, 40, C['blue'], 8, 10)
            + path('M 60 70 Q 60 20 130 30', 'none', 18, OUT) + path('M 60 70 Q 60 20 130 30', 'none', 8, C['blue'])
            + path('M 110 30 L 170 30 L 160 70 L 120 70 Z', C['sun_light'], 8) + rect(104, 22, 72, 14, C['blue'], 6, 6))


@sprite('cityassets', 'postbox', 130, 230)
def postbox(w, h):
    return (shadow(w / 2, h - 10, 55) + rect(20, 40, w - 40, h - 52, C['red'], 10, 16)
            + path(f'M 20 60 Q {f(w / 2)} 0 {w - 20} 60 Z', C['red'], 10) + rect(36, 80, w - 72, 12, OUT, 0, 4)
            + rect(30, h - 40, w - 60, 26, OUT, 0, 4) + rect(42, 110, w - 84, 40, C['cream'], 0, 6))


@sprite('cityassets', 'phonebox', 180, 420)
def phonebox(w, h):
    b = shadow(w / 2, h - 10, 80) + rect(20, 50, w - 40, h - 62, C['red'], 10, 8) + rect(12, 30, w - 24, 34, C['red'], 9, 10)
    b += rect(36, 76, w - 72, 30, C['cream'], 6, 4)
    for y in (130, 200, 270):
        b += rect(36, y, 46, 60, C['sky_light'], 6, 4) + rect(w - 82, y, 46, 60, C['sky_light'], 6, 4)
    return b


@sprite('cityassets', 'busstop', 260, 460)
def busstop(w, h):
    return (shadow(60, h - 10, 50) + rect(50, 90, 20, h - 102, C['grey_dark'], 8, 6) + circle(60, 70, 50, C['red'], 10)
            + rect(24, 56, 72, 28, C['white'], 6, 4) + rect(120, 180, 120, h - 192, C['sky_light'], 9, 6, 'opacity="0.9"')
            + rect(110, 170, 140, 20, C['grey_dark'], 7, 4) + rect(130, h - 90, 100, 20, C['wood'], 6, 4))


@sprite('cityassets', 'bollard', 90, 140)
def bollard(w, h):
    return (shadow(w / 2, h - 8, 38) + rect(20, 30, w - 40, h - 42, C['coat_black'], 9, 10) + ellipse(w / 2, 30, 28, 14, C['coat_black'], 8)
            + rect(20, 60, w - 40, 14, C['sun'], 0, 0))


@sprite('cityassets', 'planter', 260, 200)
def planter(w, h):
    b = shadow(w / 2, h - 10, 115) + rect(20, 100, w - 40, h - 112, C['wood'], 10, 8)
    b += path(blob(w / 2, 90, 90, 9, 0.15, 31), C['leaf'], 9)
    for i, x in enumerate((70, 110, 150, 190)):
        b += circle(x, 60 + (i % 2) * 30, 16, [C['red'], C['sun'], C['pink'], C['purple']][i], 5)
    return b


@sprite('cityassets', 'railing', 500, 160)
def railing(w, h):
    b = shadow(w / 2, h - 10, 230) + line([(10, 40), (w - 10, 40)], OUT, 22) + line([(10, 40), (w - 10, 40)], C['teal'], 10)
    b += line([(10, 96), (w - 10, 96)], OUT, 16) + line([(10, 96), (w - 10, 96)], C['teal'], 6)
    for x in range(20, w, 60):
        b += line([(x, 40), (x, h - 12)], OUT, 18) + line([(x, 40), (x, h - 12)], C['teal'], 6)
    return b


@sprite('cityassets', 'sailboat', 460, 480)
def sailboat(w, h):
    return boat(w, h).replace(C['red'], C['teal']).replace(C['sun'], C['pink'])


@sprite('cityassets', 'rowboat', 420, 180)
def rowboat(w, h):
    return (shadow(w / 2, h - 10, 180) + path(f'M 20 50 L {w - 20} 50 Q {w - 60} {h - 14} {w / 2} {h - 14} Q 60 {h - 14} 20 50 Z', C['sun'], 10)
            + path(f'M 36 76 L {w - 36} 76', 'none', 10, C['red']) + line([(100, 30), (40, 120)], OUT, 12) + line([(320, 30), (380, 120)], OUT, 12))


@sprite('cityassets', 'citybench', 300, 190)
def citybench(w, h):
    return bench(w, h).replace(C['wood'], C['teal'])


@sprite('cityassets', 'citybin', 130, 190)
def citybin(w, h):
    return bin_(w, h).replace(C['grass_dark'], C['blue'])


# ---------------------------------------------------------------- skybox (opaque JPEG panels)
# The panels stand in a closed, overlapping ring round the ground, as billboards: a nearer panel
# hides a strip of its neighbour, at any angle. So each panel is nearly all land or sea up to its
# top edge (a JPEG has no transparency, and painted sky would hide the clouds behind it), its
# skyline rolls gently round a steady height (an overlap then cuts no tall hill in half), and its
# skyline and bands repeat exactly across its width (its ends match each other). Shapes run past
# the left and right edges, so no outline is drawn down a panel's end.

def skyline(w, top, amp, waves, phase):
    """Points of a gentle skyline over the width, waves (whole numbers) repeating across it."""
    pts_ = []
    for i in range(-2, 163):
        x = i * w / 160
        t = 2 * math.pi * x / w
        y = top + amp * (0.5 - 0.3 * math.cos(waves[0] * t + phase) - 0.2 * math.cos(waves[1] * t + 2 * phase))
        pts_.append((x, y))
    return pts_


def land(w, h, pts_, fill, sw=8):
    return path('M ' + ' L '.join(f'{f(x)} {f(y)}' for x, y in pts_) + f' L {f(w + 40)} {f(h + 40)} L -40 {f(h + 40)} Z',
                fill, sw)


def panorama(w, h, layers, extra=''):
    b = rect(0, 0, w, h, C['sky'], 0)
    for col, top, amp, waves, phase in layers:
        b += land(w, h, skyline(w, top, amp, waves, phase), col)
    return b + extra


def hedges(w, y, n, col):
    """A row of round bushes along a field edge, n of them repeating across the width."""
    b = ''
    for i in range(-1, n + 1):
        b += ellipse((i + 0.5) * w / n, y, w / n * 0.36, 30, col, 7)
    return b


sprite('skybox', 'hills', 2040, 500)(lambda w, h: panorama(
    w, h, [(C['mint'], 30, 120, (4, 7), 0.4), (C['grass_light'], 170, 90, (3, 5), 1.9), (C['grass'], 330, 50, (5, 8), 0.8)],
    hedges(w, 352, 12, C['grass_dark'])))
sprite('skybox', 'hillsFar', 2040, 500)(lambda w, h: panorama(
    w, h, [(C['mint'], 20, 100, (3, 8), 2.6), (C['mint'], 120, 110, (5, 6), 0.2), (C['grass_light'], 290, 70, (4, 7), 1.3)]))


@sprite('skybox', 'sea', 2040, 220)
def sea_panel(w, h):
    # Open sea as far as one can see. Its horizon stands at about the camera's eye height at race
    # scale 1 (150 of 220 up), so every panel's horizon falls on one line whatever its distance;
    # the panel is low, so little sky is painted.
    hz = 70
    b = rect(0, 0, w, h, C['sky'], 0) + rect(-40, hz, w + 80, h - hz + 40, C['sea'], 0)
    b += rect(-40, hz, w + 80, 30, C['sea_light'], 0)
    for row, (y, n) in enumerate(((125, 12), (160, 9), (198, 6))):
        for i in range(n):
            x = (i + 0.5 * (row % 2)) * w / n
            b += path(f'M {f(x - 30 - row * 10)} {y} q {f(30 + row * 10)} {-10 - row * 4} {f(60 + row * 20)} 0', 'none', 8 + row * 3, C['foam'])
    return b


@sprite('skybox', 'townFar', 2040, 500)
def town_far(w, h):
    b = panorama(w, h, [(C['mint'], 20, 90, (3, 5), 1.1)])
    cols = [C['pink'], C['sky_blue'], C['sun_light'], C['lilac'], C['cream'], C['mint']]
    n = 18  # a whole number of colour and height repeats
    for i in range(-1, n + 1):
        x = i * w / n
        top = 170 + (i % 3) * 30
        b += rect(x, top, w / n, h - top + 20, cols[i % 6], 9, 0) + rect(x + 36, top + 50, 40, 44, C['sky_light'], 7, 4)
        b += rect(x + 36, top + 140, 40, 44, C['sky_light'], 7, 4)
        b += poly([(x, top), (x + w / n / 2, top - 60), (x + w / n, top)], C['russet'] if i % 2 else C['grey_dark'], 8)
    return b


# ---------------------------------------------------------------- app (opaque JPEG; title pictures)

@sprite('app', 'sausagePlate', 500, 300)
def sausage_plate(w, h):
    return (rect(0, 0, w, h, C['sky_light'], 0) + ellipse(w / 2, h / 2 + 40, 220, 80, C['white'], 10)
            + path('M 120 150 Q 250 100 380 150 Q 410 180 370 200 Q 250 230 130 200 Q 90 180 120 150 Z', C['russet'], 10))


@sprite('app', 'paw', 300, 300)
def app_paw(w, h):
    b = rect(0, 0, w, h, C['sun_light'], 0) + ellipse(150, 190, 80, 66, C['gold'], 10)
    for x, y in ((70, 100), (120, 66), (180, 66), (230, 100)):
        b += ellipse(x, y, 30, 36, C['gold'], 9)
    return b


@sprite('app', 'trackFlag', 300, 300)
def app_flag(w, h):
    b = rect(0, 0, w, h, C['sky'], 0) + rect(40, 30, 16, 250, C['grey_dark'], 7, 4)
    for r in range(4):
        for c in range(5):
            b += rect(56 + c * 40, 40 + r * 40, 40, 40, C['white'] if (r + c) % 2 == 0 else OUT, 0)
    return b + rect(56, 40, 200, 160, 'none', 8)


def render(sheet, name, w, h, fn):
    return svg(w, h, fn(w, h), comment=f'{sheet}: {name}, a race scene picture standing on its bottom edge.')
