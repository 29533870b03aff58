"""Small helpers for writing the art's SVG by script (palette colours, outlined shapes)."""
import math
import os

NS = 'xmlns="http://www.w3.org/2000/svg" xmlns:b="https://bramble.example/ns/art"'

# Palette colours by name (art/palette.gpl).
C = {
    'white': '#ffffff', 'black': '#000000', 'outline': '#3b2f4a', 'outline_light': '#5c4e6e',
    'cream': '#fff6e0', 'sky': '#79f4f6', 'sky_deep': '#3fc8e8', 'sky_light': '#c8fbfc',
    'grass': '#6cd13b', 'grass_dark': '#3fa336', 'grass_light': '#a8e86a', 'sun': '#ffd23f',
    'sun_light': '#ffec96', 'orange': '#ff9f1c', 'red': '#f25f5c', 'pink': '#ff8fb1',
    'pink_light': '#ffc8d7', 'purple': '#9b72cf', 'blue': '#3d7ddb', 'teal': '#2ec4b6',
    'gold': '#d98e4a', 'tan': '#f2c48d', 'brown': '#8b5a3c', 'russet': '#c0562f',
    'grey': '#9aa5b1', 'grey_dark': '#5c6670', 'coat_black': '#3a3a48', 'coat_white': '#f7f3ee',
    'nose': '#2b2233',
    # added for the race
    'ground': '#669933', 'sand': '#f6dfa0', 'sand_dark': '#e2bd78', 'sea': '#2fa8dc',
    'sea_light': '#8fdcf2', 'foam': '#e6fbff', 'gravel': '#ead2a0', 'road': '#7a7f8e',
    'pavement': '#d4d0cc', 'leaf': '#4fb83a', 'mint': '#9fe8c0', 'lilac': '#c9b2ee',
    'wood': '#b97a4a', 'sky_blue': '#9fd8ff',
}

OUT = C['outline']


def st(w=10, color=None):
    return f'stroke="{color or OUT}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"'


def f(x):
    """A number in SVG, short."""
    if abs(x - round(x)) < 1e-6:
        return str(int(round(x)))
    return f'{x:.1f}'


def pts(points):
    return ' '.join(f'{f(x)} {f(y)}' for x, y in points)


def poly(points, fill, w=10, extra=''):
    return f'<path d="M {pts(points[:1])} L {pts(points[1:])} Z" fill="{fill}" {st(w)} {extra}/>'


def rect(x, y, w, h, fill, sw=10, rx=0, extra=''):
    s = st(sw) if sw else 'stroke="none"'
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}" fill="{fill}" {s} {extra}/>'


def circle(cx, cy, r, fill, sw=10, extra=''):
    s = st(sw) if sw else 'stroke="none"'
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}" {s} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, sw=10, extra=''):
    s = st(sw) if sw else 'stroke="none"'
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" {s} {extra}/>'


def path(d, fill='none', sw=10, color=None, extra=''):
    s = st(sw, color) if sw else 'stroke="none"'
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>'


def line(points, color, w, extra=''):
    return f'<path d="M {pts(points[:1])} L {pts(points[1:])}" fill="none" {st(w, color)} {extra}/>'


def smooth_closed(points):
    """A closed Catmull-Rom curve through the points, as an SVG path."""
    n = len(points)
    d = f'M {f(points[0][0])} {f(points[0][1])}'
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f' C {f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}'
    return d + ' Z'


def blob(cx, cy, r, n=9, wobble=0.12, seed=1, phase=0.0):
    """A round, bumpy outline (bush, canopy, pond) as a smooth closed path."""
    import random
    rnd = random.Random(seed)
    points = []
    for i in range(n):
        a = phase + 2 * math.pi * i / n
        rr = r * (1 + rnd.uniform(-wobble, wobble))
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(points)


def svg(width, height, body, viewbox=None, extra='', comment=''):
    vb = viewbox or f'0 0 {f(width)} {f(height)}'
    c = f'<!-- {comment} -->\n' if comment else ''
    return f'<svg {NS} width="{f(width)}" height="{f(height)}" viewBox="{vb}"{extra}>\n{c}{body}\n</svg>\n'


def write(path_, text):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    old = None
    if os.path.exists(path_):
        with open(path_) as fh:
            old = fh.read()
    if old != text:
        with open(path_, 'w') as fh:
            fh.write(text)
