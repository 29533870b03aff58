#!/usr/bin/env python3
"""Draws the two sample videos, frame by frame, from the show's own art (art/), and encodes them.

"Bramble a'r bêl": in the garden of the camera photo, a red ball bounces in, Bramble runs to it,
heads it off his nose three times, then high, and catches it in his mouth, wagging.
"Fidget yn yr ardd": Fidget hops into a garden with her kennel, a butterfly circles her head and
lands on it, she jumps up after it (paws in the air) and it flies off to the flower bed.

Each frame is an SVG in design pixels (1920 x 1080) made of the art's own shapes, moved, turned
and swapped per frame; rsvg-convert renders it at the video's size and ffmpeg encodes the frames
to VP9 in WebM. The thumbnail is one frame of the clip (480 x 270), chosen with the middle of the
picture clear: the video list stamps its play symbol there. Every colour is checked against the palette.

Usage: clips.py OUTPUT_DIR   (writes bramble-ball.webm/.jpg and fidget-garden.webm/.jpg)
Needs python3 (no modules), rsvg-convert (librsvg2-bin) and ffmpeg.
"""
import concurrent.futures
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, '..', '..', 'art')
SVG_NS = 'http://www.w3.org/2000/svg'
B_NS = 'https://bramble.example/ns/art'
ET.register_namespace('', SVG_NS)
ET.register_namespace('b', B_NS)

W, H = 1920, 1080            # design size of a frame
OUT_W, OUT_H = 640, 360      # video size
# The video list stamps its play symbol into the thumbnail's own pixels at the screen's scale, so
# the symbol's share of the tile grows as the picture gets smaller: 480 px keeps it between
# about a fifth (1920 x 1080) and a twelfth (800 x 480) of the tile's width.
THUMB_W, THUMB_H = 480, 270
FPS = 25

OUTLINE = '#3b2f4a'


# ---- the art -------------------------------------------------------------------------------

def load(rel):
    """The root of one art file and its drawing (the children of a lone wrapping <g>, if any)."""
    root = ET.parse(os.path.join(ART, rel)).getroot()
    kids = list(root)
    if len(kids) == 1 and kids[0].tag == '{%s}g' % SVG_NS and not kids[0].attrib:
        kids = list(kids[0])
    return root, [ET.tostring(k, encoding='unicode').strip() for k in kids]


def view_box(root):
    return [float(v) for v in root.get('viewBox').split()]


def palette():
    colours = set()
    with open(os.path.join(ART, 'palette.gpl'), encoding='utf-8') as f:
        for line in f:
            m = re.match(r'\s*(\d+)\s+(\d+)\s+(\d+)\s', line)
            if m:
                colours.add('#%02x%02x%02x' % tuple(int(v) for v in m.groups()))
    return colours


def g(content, transform=None, extra=''):
    t = f' transform="{transform}"' if transform else ''
    return f'<g{t}{extra}>{content}</g>'


def fmt(v):
    return f'{v:.2f}'.rstrip('0').rstrip('.')


class Sprite:
    """An art file placed by a point of its own (its anchor) at a point of the frame."""

    def __init__(self, rel, anchor):
        self.root, self.parts = load(rel)
        self.anchor = anchor

    def place(self, x, y, scale=1.0, sx=1.0, sy=1.0, rot=0.0, content=None):
        ax, ay = self.anchor
        body = content if content is not None else ''.join(self.parts)
        return g(body, f'translate({fmt(x)} {fmt(y)}) rotate({fmt(rot)}) scale({fmt(scale * sx)} {fmt(scale * sy)}) '
                       f'translate({fmt(-ax)} {fmt(-ay)})')


def turned(parts, angle, cx, cy):
    return g(''.join(parts), f'rotate({fmt(angle)} {fmt(cx)} {fmt(cy)})')


def sprite_at(rel, x, y, height):
    """A scene picture standing on its bottom edge, centred on x, scaled to a height."""
    root, parts = load(rel)
    vx, vy, vw, vh = view_box(root)
    s = height / vh
    return g(''.join(parts), f'translate({fmt(x)} {fmt(y)}) scale({fmt(s)}) translate({fmt(-vx - vw / 2)} {fmt(-vy - vh)})')


# ---- motion helpers --------------------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def ease(u):
    u = clamp(u)
    return u * u * (3 - 2 * u)


def span(t, t0, t1):
    return clamp((t - t0) / (t1 - t0))


def lerp(a, b, u):
    return a + (b - a) * u


def hop(u, height):
    """Height of a parabolic hop at 0..1 of its time."""
    return 4 * height * u * (1 - u)


# ---- shared bits drawn here in the art's style (outline, flat palette fills) -----------------

def ball(x, y, r, spin, squash=1.0):
    """The red ball with a yellow band, standing on (x, y) when squash < 1 flattens it."""
    sy = squash
    sx = 1 / math.sqrt(squash)
    inner = (f'<circle r="{r}" fill="#f25f5c" stroke="{OUTLINE}" stroke-width="9"/>'
             f'<path d="M {-r * 0.95:.1f} {-r * 0.3:.1f} Q 0 {r * 0.45:.1f} {r * 0.95:.1f} {-r * 0.3:.1f}" fill="none" '
             f'stroke="#ffd23f" stroke-width="{r * 0.32:.1f}" stroke-linecap="round"/>'
             f'<path d="M {-r * 0.95:.1f} {-r * 0.3:.1f} Q 0 {r * 0.45:.1f} {r * 0.95:.1f} {-r * 0.3:.1f}" fill="none" '
             f'stroke="{OUTLINE}" stroke-width="5" stroke-opacity="0.35"/>')
    spun = g(inner, f'rotate({fmt(spin)})')
    rim = f'<circle r="{r}" fill="none" stroke="{OUTLINE}" stroke-width="9"/>'
    sheen = (f'<path d="M {-r * 0.62:.1f} {-r * 0.42:.1f} A {r * 0.75:.1f} {r * 0.75:.1f} 0 0 1 {r * 0.1:.1f} {-r * 0.74:.1f}" '
             f'fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.55"/>')
    return g(spun + rim + sheen, f'translate({fmt(x)} {fmt(y - r * sy)}) scale({fmt(sx)} {fmt(sy)})')


def shadow(x, ground, rx, lift=0.0):
    k = 1 / (1 + lift / 250)
    return f'<ellipse cx="{fmt(x)}" cy="{fmt(ground)}" rx="{fmt(rx * k)}" ry="{fmt(rx * 0.16 * k)}" fill="{OUTLINE}" opacity="{0.25 * k:.2f}"/>'


def butterfly(x, y, t, tilt=0.0, rate=7.0):
    """A small butterfly, purple and pink, its wings beating rate times a second."""
    flap = 0.25 + 0.75 * abs(math.cos(math.pi * rate * t))
    wing = (f'<path d="M 0 -4 C 30 -60 78 -40 62 -6 C 52 14 20 10 0 0 Z" fill="#9b72cf" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M 0 2 C 24 10 52 20 40 44 C 30 60 8 40 0 8 Z" fill="#ff8fb1" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
            f'<circle cx="40" cy="-22" r="7" fill="#ffd23f"/>')
    wings = g(wing, f'scale({fmt(flap)} 1)') + g(wing, f'scale({fmt(-flap)} 1)')
    body = (f'<ellipse cx="0" cy="6" rx="8" ry="30" fill="{OUTLINE}"/>'
            f'<path d="M -3 -20 Q -14 -44 -22 -46 M 3 -20 Q 14 -44 22 -46" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round"/>')
    return g(wings + body, f'translate({fmt(x)} {fmt(y)}) rotate({fmt(tilt)}) scale(1.4)')


# ---- "Bramble a'r bêl / Bramble and the ball" -----------------------------------------------

class Bramble:
    """Bramble from the side, facing right, with his legs, tail and head free to move."""

    def __init__(self):
        self.sprite = Sprite('atlas/bramble_side.svg', (400, 514))  # between the paws, on the ground
        p = self.sprite.parts
        assert len(p) == 22, 'bramble_side.svg changed: the clip picks its parts by position'
        self.tail = p[0:2]
        self.far_back, self.far_front = p[2:3], p[3:4]
        self.body = p[4:6]
        self.near_back, self.near_front = p[6:8], p[8:10]
        self.neck = p[10:12]
        self.head = p[12:22]

    def draw(self, x, ground, scale, run=0.0, phase=0.0, wag=0.0, nod=0.0, bob=0.0):
        """run: 0 standing .. 1 full stride; phase: the stride's angle; wag, nod: degrees."""
        swing = 26 * run * math.sin(phase)
        body = (turned(self.far_back, -swing, 269, 310) + turned(self.far_front, swing, 499, 310)
                + turned(self.tail, wag, 150, 250) + ''.join(self.body)
                + turned(self.near_back, swing, 201, 330) + turned(self.near_front, -swing, 431, 330)
                + ''.join(self.neck) + turned(self.head, nod, 520, 250))
        lift = bob + 14 * run * abs(math.sin(phase))
        return (shadow(x, ground, 230 * scale, lift) +
                self.sprite.place(x, ground - lift, scale, content=body))

    @staticmethod
    def point(ax, ay, x, ground, scale, nod=0.0, bob=0.0):
        """Where a point of his head (in the art's units) is in the frame."""
        a = math.radians(nod)
        px, py = ax - 520, ay - 250
        nx = 520 + px * math.cos(a) - py * math.sin(a)
        ny = 250 + px * math.sin(a) + py * math.cos(a)
        return x + (nx - 400) * scale, ground - bob + (ny - 514) * scale

    @staticmethod
    def nose(x, ground, scale, nod=0.0, bob=0.0):
        """Where the top of his nose is, for the ball to land on."""
        return Bramble.point(705, 180, x, ground, scale, nod, bob)


def bramble_frame(t, garden, dog):
    ground = 960
    s = 0.9
    r = 54
    out = [garden]
    # The ball bounces in from the right, lower each time, and rolls to a stop.
    ball_x, ball_h, squash = 1200.0, 0.0, 1.0
    bx, nod, run, phase, wag, bob = 380.0, 0.0, 0.0, 0.0, 16 * math.sin(t * 2 * math.pi * 3), 0.0
    if t < 2.0:
        u = t / 2.0
        ball_x = lerp(2050, 1200, 1 - (1 - u) ** 2)
        # three bounces, each lower and shorter
        bounces = [(0.0, 0.45, 330), (0.45, 0.8, 170), (0.8, 1.0, 60)]
        for b0, b1, hgt in bounces:
            if b0 <= u < b1:
                ball_h = hop((u - b0) / (b1 - b0), hgt)
                edge = min(u - b0, b1 - u) / (b1 - b0)
                squash = 1 - 0.22 * max(0.0, 1 - edge * 10)
        nod = -10 * ease(span(t, 0.3, 1.0))  # looks at the ball
    elif t < 4.0:
        # Bramble runs to the ball
        u = span(t, 2.0, 4.0)
        bx = lerp(380, 820, ease(u))
        run = math.sin(math.pi * u) ** 0.5
        phase = 2 * math.pi * 2.2 * (t - 2.0) * 1.8
        nod = -10 * (1 - u)
    elif t < 7.0:
        # ...and heads it off his nose three times
        bx = 820
        k = (t - 4.0) / 1.0
        n = int(k)
        u = k - n
        hgt = [300, 260, 220][min(n, 2)]
        nod = -18 * math.sin(math.pi * u) ** 3 if u < 0.5 else -18 * max(0.0, math.sin(math.pi * u)) ** 6
        # the ball leaves his nose and comes back to it, a little further forward each time
        nx, ny = Bramble.nose(bx, ground, s)
        ball_x = nx + 15 + 12 * n
        ball_h = (ground - ny) + hop(u, hgt)
        squash = 1 - 0.18 * max(0.0, 1 - min(u, 1 - u) * 12)
        if n == 0:  # the first: he scoops it off the grass, and it comes down on his nose
            ball_x = lerp(1200, ball_x, u)
            ball_h = lerp(0, ground - ny, u) + hop(u, hgt)
            nod = 14 * math.sin(math.pi * u / 0.15) if u < 0.15 else nod
        bob = 18 * math.sin(math.pi * u) if u < 0.2 or u > 0.8 else 0
        wag = 24 * math.sin(t * 2 * math.pi * 4)
    else:
        # the last header sends it up high; he catches it in his mouth and hops about, wagging
        bx = 820
        nx, ny = Bramble.nose(bx, ground, s)
        wag = 26 * math.sin(t * 2 * math.pi * 4)
        if t < 8.0:
            u = span(t, 7.0, 8.0)
            nod = -22 * math.sin(math.pi * u)  # watches it go up and come down
            mx, my = Bramble.point(722, 292, bx, ground, s)
            ball_x = lerp(nx + 51, mx, u)
            ball_h = lerp(ground - ny, ground - my, u) + hop(u, 420)
            squash = 1 - 0.18 * max(0.0, 1 - u * 12)
        else:
            u = span(t, 8.0, 9.0)
            bob = hop((u * 2) % 1.0, 50) if u < 1 else 0.0
            nod = 6 * math.sin(2 * math.pi * u * 2)
            mx, my = Bramble.point(722, 292, bx, ground, s, nod, bob)
            ball_x, ball_h = mx, ground - my
    spin = math.degrees(ball_x / r)  # rolls as it goes
    out.append(shadow(ball_x, ground + 4, r * 1.1, ball_h))
    out.append(dog.draw(bx, ground, s, run=run, phase=phase, wag=wag, nod=nod, bob=bob))
    out.append(ball(ball_x, ground - ball_h, r, spin, squash))
    return ''.join(out)


# ---- "Fidget yn yr ardd / Fidget in the garden" -----------------------------------------------

class Fidget:
    """Fidget sitting (tail and head free) and Fidget with her paws up, for the jump."""

    def __init__(self):
        self.sit = Sprite('atlas/dog_sit.svg', (300, 682))
        p = self.sit.parts
        assert len(p) == 35, 'dog_sit.svg changed: the clip picks its parts by position'
        self.tail, self.body, self.head = p[0:2], p[2:15], p[15:35]
        self.up = Sprite('atlas/dog_hang.svg', (230, 561))

    def draw_sit(self, x, ground, scale, lift=0.0, squash=1.0, wag=0.0, tilt=0.0, lean=0.0):
        body = turned(self.tail, wag, 450, 560) + ''.join(self.body) + turned(self.head, tilt, 300, 340)
        return (shadow(x, ground, 200 * scale, lift)
                + self.sit.place(x, ground - lift, scale, sx=1 / math.sqrt(squash), sy=squash, rot=lean, content=body))

    def draw_up(self, x, ground, scale, lift, stretch=1.0):
        return shadow(x, ground, 170 * scale, lift) + self.up.place(x, ground - lift, scale, sx=1 / math.sqrt(stretch), sy=stretch)

    @staticmethod
    def crown(x, ground, scale, tilt=0.0):
        """The top of her head, between the ears, for the butterfly to land on."""
        a = math.radians(tilt)
        px, py = 300 - 300, 56 - 340
        nx = 300 + px * math.cos(a) - py * math.sin(a)
        ny = 340 + px * math.sin(a) + py * math.cos(a)
        return x + (nx - 300) * scale, ground + (ny - 682) * scale


def garden_parts():
    """The camera photo's garden by kinds: the sky, hills and fence; the bush; the flowers."""
    root, parts = load('photos/dog_photo_1.svg')
    assert view_box(root) == [0, 0, W, H], 'dog_photo_1.svg is no longer 1920 x 1080'
    dog = parts[-1]
    assert dog.startswith('<g') and 'scale(' in dog[:120], 'dog_photo_1.svg: its dog is no longer the last group'
    flowers = [p for p in parts[:-1] if 'rotate(72)' in p]
    bush = [p for p in parts[:-1] if '#3fa336' in p and p not in flowers]
    ground = [p for p in parts[:-1] if p not in flowers and p not in bush]
    return ground, bush, flowers


def photo_garden():
    """The garden of the camera photo, without its dog; the flowers where Bramble stands move
    back towards the fence, behind him (in front of him they would sit under the player's bar)."""
    ground, bush, flowers = garden_parts()

    def back(part):
        m = re.search(r'transform="translate\((\d+) (\d+)\)"', part)
        if m and int(m.group(1)) < 700:
            x = int(m.group(1))
            return part.replace(m.group(0), f'transform="translate({x - 100} {690 + x // 20})"', 1)
        return part
    return ''.join(ground + bush + [back(p) for p in flowers])


def fidget_garden():
    """The same sky, hills and fence, with Fidget's kennel, a blossom tree and a flower bed."""
    scene = ''.join(p for p in garden_parts()[0] if 'translate(1250 260)' not in p)  # the cloud where the tree goes
    scene += sprite_at('spritesheets/trees/blossom.svg', 1300, 690, 480)
    scene += sprite_at('spritesheets/misc/kennel.svg', 1700, 820, 400)
    scene += sprite_at('spritesheets/grass/tuft.svg', 120, 1010, 110)
    scene += sprite_at('spritesheets/grass/buttercups.svg', 1840, 1060, 110)
    scene += sprite_at('spritesheets/assets/flowerbed.svg', 1250, 1010, 190)
    return scene


def fidget_frame(t, garden, dog):
    ground = 975
    s = 0.8
    out = [garden]
    x, lift, squash, wag, tilt, lean = 600.0, 0.0, 1.0, 0.0, 0.0, 0.0
    up = None
    fly_t = t
    # the butterfly's path: in from the top right, round Fidget's head, onto it, away
    home_x, home_y = 1190, 850  # a flower of the bed
    if t < 2.4:
        # three hops out of the kennel's side to her place
        k = t / 0.8
        n = min(int(k), 2)
        u = k - n
        x = lerp(-360 + 320 * n, -360 + 320 * (n + 1), u)
        lift = hop(u, 150)
        edge = min(u, 1 - u)
        squash = 1 - 0.16 * max(0.0, 1 - edge * 8) if lift < 30 else 1.08
        lean = 8 * math.sin(math.pi * u)
        wag = 20 * math.sin(t * 2 * math.pi * 2)
        bx, by = lerp(2000, 1250, ease(t / 2.4)), 320 + 60 * math.sin(t * 3)
    elif t < 5.6:
        # she sits and watches it go round her head; it settles on top of it
        wag = 22 * math.sin(t * 2 * math.pi * 2.5)
        u = span(t, 2.4, 4.6)
        ang = lerp(0, 2 * math.pi, ease(u))
        cx, cy = 600, 520
        bx = cx + (490 * (1 - u) + 40) * math.cos(ang)
        by = cy - 200 * math.sin(ang) * (1 - u) + lerp(-200, 0, ease(u)) + 40 * math.sin(t * 5)
        tilt = 14 * math.sin(ang) if u < 1 else 0
        nx, ny = Fidget.crown(x, ground, s, tilt)
        land = span(t, 4.3, 4.8)
        bx, by = lerp(bx, nx, ease(land)), lerp(by, ny - 40, ease(land))
        if t >= 4.8:
            tilt = 0
            bx, by = nx, ny - 40
            wag = 34 * math.sin(t * 2 * math.pi * 3.5)
        fly_t = t if t < 4.8 else 4.8 + (t - 4.8) * 0.15
    elif t < 7.0:
        # it flies up, she jumps up after it with her paws in the air
        u = span(t, 5.6, 6.6)
        nx, ny = Fidget.crown(x, ground, s)
        bx = lerp(nx, 1050, ease(span(t, 5.6, 6.8)))
        by = lerp(ny - 40, 300, ease(span(t, 5.6, 6.4))) + 20 * math.sin(t * 6)
        if 5.75 <= t < 6.55:
            up = hop(span(t, 5.75, 6.55), 300)
        else:
            edge = min(abs(t - 5.75), abs(t - 6.55))
            squash = 1 - 0.16 * max(0.0, 1 - edge * 8)
        wag = 30 * math.sin(t * 2 * math.pi * 3)
    else:
        # and flutters off to the flower bed, where it settles; she watches, wagging
        u = span(t, 7.0, 8.6)
        bx = lerp(1050, home_x, ease(u))
        by = lerp(300, home_y, ease(u)) - 120 * math.sin(math.pi * u)
        tilt = -14 * ease(span(t, 7.0, 7.8))
        wag = 24 * math.sin(t * 2 * math.pi * 2.5)
        if t >= 8.6:
            fly_t = 8.6 + (t - 8.6) * 0.2
        edge = t - 7.0
        squash = 1 - 0.16 * max(0.0, 1 - edge * 8) if t < 7.2 else 1.0
    if up is not None:
        out.append(dog.draw_up(x, ground, s * 1.25, up, 1.04))
    else:
        out.append(dog.draw_sit(x, ground, s, lift, squash, wag, tilt, lean))
    out.append(butterfly(bx, by, fly_t, tilt=12 * math.sin(t * 2.3)))
    return ''.join(out)


# ---- rendering -------------------------------------------------------------------------------

CLIPS = {
    'bramble-ball': dict(seconds=9.0, thumb=1.0, draw=bramble_frame, scene=photo_garden, dog=Bramble),
    'fidget-garden': dict(seconds=9.0, thumb=5.2, draw=fidget_frame, scene=fidget_garden, dog=Fidget),
}


def frame_svg(body):
    return (f'<svg xmlns="{SVG_NS}" xmlns:b="{B_NS}" width="{OUT_W}" height="{OUT_H}" viewBox="0 0 {W} {H}">'
            f'<defs><clipPath id="frame"><rect width="{W}" height="{H}"/></clipPath></defs>'
            f'<g clip-path="url(#frame)">{body}</g></svg>')


def check_palette(svg, allowed, name):
    bad = {c.lower() for c in re.findall(r'#[0-9a-fA-F]{6}\b', svg)} - allowed
    if bad:
        sys.exit(f'{name}: colours not in art/palette.gpl: {", ".join(sorted(bad))}')


def render(args):
    svg_path, png_path, w, h = args
    subprocess.run(['rsvg-convert', '-w', str(w), '-h', str(h), '-b', '#79f4f6', '-o', png_path, svg_path], check=True)


def make(name, spec, out_dir, work, allowed):
    garden = spec['scene']()
    dog = spec['dog']()
    count = int(round(spec['seconds'] * FPS))
    jobs = []
    for i in range(count):
        svg = frame_svg(spec['draw'](i / FPS, garden, dog))
        if i == 0:
            check_palette(svg, allowed, name)
        path = os.path.join(work, f'{name}-{i:04d}.svg')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(svg)
        jobs.append((path, path[:-4] + '.png', OUT_W, OUT_H))
    thumb_svg = os.path.join(work, f'{name}-thumb.svg')
    with open(thumb_svg, 'w', encoding='utf-8') as f:
        f.write(frame_svg(spec['draw'](spec['thumb'], garden, dog)))
    jobs.append((thumb_svg, thumb_svg[:-4] + '.png', THUMB_W, THUMB_H))
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        list(pool.map(render, jobs))
    webm = os.path.join(out_dir, name + '.webm')
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-framerate', str(FPS), '-i', os.path.join(work, f'{name}-%04d.png'),
                    '-c:v', 'libvpx-vp9', '-pix_fmt', 'yuv420p', '-b:v', '0', '-crf', '40', '-deadline', 'good',
                    '-cpu-used', '1', '-row-mt', '1', '-g', str(2 * FPS), '-an', '-map_metadata', '-1',
                    '-fflags', '+bitexact', webm], check=True)
    jpg = os.path.join(out_dir, name + '.jpg')
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-i', thumb_svg[:-4] + '.png', '-q:v', '3', '-pix_fmt', 'yuvj420p',
                    '-map_metadata', '-1', '-fflags', '+bitexact', jpg], check=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out_dir = sys.argv[1]
    allowed = palette()
    only = os.environ.get('CLIPS_ONLY')
    with tempfile.TemporaryDirectory() as work:
        for name, spec in CLIPS.items():
            if only and name != only:
                continue
            make(name, spec, out_dir, work, allowed)
            if os.environ.get('CLIPS_KEEP_FRAMES'):
                keep = os.environ['CLIPS_KEEP_FRAMES']
                os.makedirs(keep, exist_ok=True)
                for f in os.listdir(work):
                    if f.endswith('.png') and f.startswith(name):
                        os.replace(os.path.join(work, f), os.path.join(keep, f))


if __name__ == '__main__':
    main()
