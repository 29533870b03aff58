"""The four racing dogs seen from behind (a looping run cycle), their noses, and the race's
overlay clips."""
import math

from svg import C, OUT, st, f, poly, rect, circle, ellipse, path, line, svg

# Colours and markings, the same four dogs as the menu's and the set-up screens'.
DOGS = {
    1: dict(name='Bramble', coat=C['gold'], ear=C['brown'], sock=C['tan'], pad=C['pink'], collar=C['red'],
            tag=C['sun'], tailtip=C['gold'], patch=None, saddle=C['brown'], nose=C['nose']),
    2: dict(name='Fidget', coat=C['coat_white'], ear=C['coat_black'], ear2=C['coat_white'], sock=C['coat_white'], pad=C['pink'],
            collar=C['blue'], tag=C['sun'], tailtip=C['coat_white'], patch=C['coat_black'], saddle=None, nose=C['nose']),
    3: dict(name='Sooty', coat=C['coat_black'], ear=C['coat_black'], sock=C['tan'], pad=C['pink_light'], collar=C['sun'],
            tag=C['red'], tailtip=C['white'], patch=None, saddle=None, eyebrow=C['tan'], nose=C['nose']),
    4: dict(name='Rusty', coat=C['russet'], ear=C['brown'], sock=C['white'], pad=C['pink'], collar=C['purple'],
            tag=C['sun'], tailtip=C['white'], patch=None, saddle=None, blaze=C['white'], nose=C['brown']),
}

FRAMES = 6


def running_dog(n, i):
    d = DOGS[n]
    phi = 2 * math.pi * i / FRAMES
    lift_l = 50 * max(0.0, math.sin(phi))
    lift_r = 50 * max(0.0, math.sin(phi + math.pi))
    bob = 14 * abs(math.cos(phi))
    tail = 26 * math.sin(phi)
    ear = 22 * math.sin(2 * phi + 0.6)
    b = ellipse(0, -10, 130 - bob, 20, OUT, 0, 'opacity="0.25"')
    # front paws, further away, under the chest
    for x, lift in ((-38, lift_r * 0.6), (38, lift_l * 0.6)):
        b += rect(x - 20, -150 - lift - bob / 2, 40, 100, d['coat'], 9, 18)
        b += ellipse(x, -54 - lift - bob / 2, 24, 14, d['sock'], 8)
    # the back of the head, its ears flapping, the collar on the neck
    hy = -352 - bob * 1.3
    for side in (-1, 1):
        a = math.radians(ear * side)
        col = d['ear'] if side < 0 or 'ear2' not in d else d['ear2']
        root = (side * 50, hy - 44)
        tip = (side * (132 + 30 * math.sin(a)), hy + 60 - 40 * math.sin(a))
        b += path(f'M {f(root[0] - side * 26)} {f(root[1] - 10)} Q {f(side * 120)} {f(hy - 80 - 20 * math.sin(a))} {f(tip[0])} {f(tip[1])} '
                  f'Q {f(side * 84)} {f(hy + 40)} {f(side * 56)} {f(hy + 16)} Z', col, 10)
        if d['patch'] and side > 0:
            b += ellipse(side * 96, hy - 10, 16, 20, d['patch'], 0)
    b += circle(0, hy, 76, d['coat'], 10)
    if d.get('blaze'):
        b += path(f'M -18 {f(hy - 74)} Q 0 {f(hy - 10)} 18 {f(hy - 74)} Z', d['blaze'], 0)
    if d['patch']:
        b += path(f'M 10 {f(hy - 76)} Q 70 {f(hy - 70)} 74 {f(hy - 10)} Q 40 {f(hy + 10)} 10 {f(hy - 76)} Z', d['patch'], 0)
    b += path(f'M -40 {f(hy - 50)} Q -10 {f(hy - 72)} 20 {f(hy - 70)}', 'none', 12, C['white'], 'opacity="0.35"')
    # the back, from the neck to the rump
    by = -250 - bob
    b += ellipse(0, by, 96, 62, d['coat'], 10)
    b += path(f'M -62 {f(hy + 58)} Q 0 {f(hy + 92)} 62 {f(hy + 58)}', 'none', 32, OUT)
    b += path(f'M -62 {f(hy + 58)} Q 0 {f(hy + 92)} 62 {f(hy + 58)}', 'none', 20, d['collar'])
    if d['saddle']:
        b += ellipse(0, by - 6, 70, 44, d['saddle'], 0)
    # hind legs (nearest), the lifted one shows its pads
    for side, lift in ((-1, lift_l), (1, lift_r)):
        x = side * 72
        top = -170 - bob
        foot = -34 - lift
        b += path(f'M {f(x - 42)} {f(top)} L {f(x + 42)} {f(top)} L {f(x + 30)} {f(foot)} L {f(x - 30)} {f(foot)} Z', d['coat'], 10)
        b += ellipse(x, foot + 8, 38, 20 + lift * 0.3, d['sock'], 9)
        if lift > 10:
            b += ellipse(x, foot + 12, 14, 9 + lift * 0.12, d['pad'], 0)
            for k in (-1, 0, 1):
                b += circle(x + k * 18, foot - 4 - abs(k) * 2, 7, d['pad'], 0)
    # rump, nearest of all
    ry = -172 - bob
    b += ellipse(0, ry, 124, 92, d['coat'], 10)
    if d['patch']:
        b += ellipse(-58, ry + 4, 40, 32, d['patch'], 0)
    b += path(f'M -74 {f(ry - 44)} Q -40 {f(ry - 76)} 0 {f(ry - 80)}', 'none', 14, C['white'], 'opacity="0.35"')
    # tail, wagging up and to the side so the head stays in view
    # a short tail up from the top of the rump, wagging from side to side
    tip = (tail * 2.2, ry - 150)
    tail_d = f'M 0 {f(ry - 70)} Q {f(tail * 0.4)} {f(ry - 120)} {f(tip[0])} {f(tip[1])}'
    b += path(tail_d, 'none', 34, OUT) + path(tail_d, 'none', 18, d['coat'])
    b += circle(tip[0], tip[1], 11, d['tailtip'], 0)
    return b


def dog_svg(n):
    body = ''.join(f'<g b:frame="{i + 1}">{running_dog(n, i)}</g>\n' for i in range(FRAMES))
    return svg(400, 480, body, viewbox='-200 -460 400 480',
               comment=f'Racing dog {n} ({DOGS[n]["name"]}) seen from behind, a looping run cycle of {FRAMES} frames. '
                       'The origin is the bottom centre: the race stands the dog on the bottom edge of the screen.')


def nose_svg(n):
    d = DOGS[n]
    shapes = {1: 'M -48 -10 Q 0 -40 48 -10 Q 40 34 0 40 Q -40 34 -48 -10 Z',
              2: 'M -50 -14 Q 0 -34 50 -14 Q 46 30 0 38 Q -46 30 -50 -14 Z',
              3: 'M -44 -18 Q 0 -44 44 -18 Q 44 28 0 42 Q -44 28 -44 -18 Z',
              4: 'M -52 -6 Q 0 -42 52 -6 Q 36 36 0 36 Q -36 36 -52 -6 Z'}
    b = path(shapes[n], d['nose'], 8)
    b += ellipse(-18, 8, 10, 7, OUT, 0) + ellipse(18, 8, 10, 7, OUT, 0)
    b += ellipse(-14, -10, 14, 8, C['white'], 0, 'opacity="0.7"')
    return svg(120, 100, b, viewbox='-60 -50 120 100', comment=f"Dog {n}'s nose.")


# ---------------------------------------------------------------- overlay clips

def star(cx, cy, r, col, sw=6, rot=0.0):
    p = []
    for k in range(10):
        a = rot - math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(p, col, sw)


def game_timer():
    # The number is drawn by the race centred 20 px right of and below the picture's centre:
    # the dial is centred there, the stopwatch's crown and button stick out above and left.
    b = rect(118, -18, 44, 52, C['grey_dark'], 9, 8) + rect(106, 4, 68, 20, C['grey_dark'], 8, 8)
    b += line([(58, 58), (13, 16)], OUT, 30) + line([(58, 58), (13, 16)], C['grey_dark'], 16)
    b += circle(140, 120, 96, C['blue'], 12)
    b += circle(140, 120, 72, C['sky_blue'], 0, 'opacity="0.55"')
    for k in range(12):
        a = k * math.pi / 6
        b += line([(140 + 82 * math.cos(a), 120 + 82 * math.sin(a)), (140 + 90 * math.cos(a), 120 + 90 * math.sin(a))], C['white'], 6)
    b += path('M 80 70 A 76 76 0 0 1 150 44', 'none', 12, C['white'], 'opacity="0.5"')
    return svg(240, 220, b, viewbox='-10 -10 260 240', comment='Race timer badge (a still image); the race writes the seconds over the dial.')


def game_score():
    # The number is drawn centred 20 px below the picture's centre: the plate is centred there,
    # a sausage sits on its top edge.
    b = rect(10, 50, 220, 160, C['red'], 12, 48)
    b += rect(30, 70, 180, 120, C['pink'], 0, 34, 'opacity="0.5"')
    b += ('<g transform="translate(0 -10)">' + path('M 46 38 Q 120 0 194 38 Q 220 56 194 70 Q 120 96 46 70 Q 20 56 46 38 Z', C['russet'], 10)
          + path('M 60 42 Q 120 20 180 42', 'none', 10, C['orange']) + '</g>')
    b += path('M 36 90 Q 40 64 74 60', 'none', 12, C['white'], 'opacity="0.5"')
    return svg(240, 220, b, viewbox='0 0 240 220', comment='Race score badge (a still image); the race writes the sausage count on the plate.')


def game_paw():
    b = circle(110, 110, 104, C['sun'], 12) + circle(110, 110, 84, C['sun_light'], 0, 'opacity="0.6"')
    b += ellipse(110, 136, 48, 40, C['brown'], 9)
    for x, y, r in ((56, 90, 20), (86, 58, 21), (134, 58, 21), (164, 90, 20)):
        b += ellipse(x, y, r, r * 1.2, C['brown'], 8)
    b += path('M 40 70 Q 60 30 100 20', 'none', 12, C['white'], 'opacity="0.6"')
    return svg(220, 220, b, viewbox='0 0 220 220', comment='The paw of touch mode (a still image): pressed while the child touches the screen.')


def game_click():
    # A hand that keeps tapping the paw (its fingertip up and to the left of the origin), with
    # rings spreading where it taps.
    frames = ''
    n = 12
    tip = (-44, -44)
    for i in range(n):
        t = i / n
        press = max(0.0, math.sin(2 * math.pi * t))  # 0 up, 1 down
        lift = 30 * (1 - press)
        fb = ''
        for ring in ((t + 0.5) % 1.0, t):
            if 0.05 < ring < 0.9:
                fb += (f'<circle cx="{tip[0]}" cy="{tip[1]}" r="{f(24 + 70 * ring)}" fill="none" stroke="{C["sun"]}" '
                       f'stroke-width="{f(14 * (1 - ring) + 3)}" opacity="{f(1 - ring)}"/>')
        hand = (rect(-17, 0, 34, 100, C['white'], 9, 17)
                + rect(-30, 66, 104, 96, C['white'], 10, 36)
                + ellipse(-26, 112, 22, 34, C['white'], 9)
                + path('M 20 80 L 20 104 M 46 84 L 46 106', 'none', 7, OUT)
                + rect(-36, 150, 116, 40, C['red'], 10, 14))
        fb += f'<g transform="translate({f(tip[0] + lift * 0.7)} {f(tip[1] + lift * 0.7)}) rotate(-40)">{hand}</g>'
        frames += f'<g b:frame="{i + 1}">{fb}</g>\n'
    return svg(320, 320, frames, viewbox='-150 -150 320 320',
               comment='Touch-mode hint: a hand that keeps tapping the paw, which lies up and to the left of the origin.')


def sausage_stars():
    frames = '<g b:frame="1" b:stop="true"></g>\n'
    n = 12
    cols = [C['sun'], C['orange'], C['pink'], C['sun_light'], C['teal'], C['sun'], C['red'], C['purple']]
    for i in range(n):
        t = (i + 1) / n
        fb = ''
        cx, cy = 0, -80
        if t < 0.5:
            fb += circle(cx, cy, 20 + 80 * t, C['sun_light'], 0, f'opacity="{f(0.8 - 1.4 * t)}"')
        for k in range(8):
            a = k * math.pi / 4 + 0.3
            r = 20 + 110 * math.sqrt(t)
            size = 22 * (1 - t) + 8
            fb += star(cx + r * math.cos(a), cy + r * math.sin(a) * 0.8 - 30 * t, size, cols[k], 5, rot=t * 2)
        frames += f'<g b:frame="{i + 2}">{fb}</g>\n'
    return svg(320, 300, frames, viewbox='-160 -260 320 300',
               comment='The sausage star burst, shown under the running dog: frame 1 is empty and still; '
                       'the race plays it from frame 2, and it stops back on frame 1.')
