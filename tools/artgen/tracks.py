"""The three track clips: ground art, the camera path (camPoint_N markers on the drawn path),
props and sausages. Every track is 2048 units square (ground tiles of 2048 / 8 = 256 pixels at
every race scale); its loop is 1850 units long (18.5 s a lap at full speed)."""
import math
import random

from svg import C, OUT, st, f, pts, poly, rect, circle, ellipse, path, line, blob, smooth_closed, svg

SIZE = 2048
LAP = 1850.0          # path length in track units
SEGMENT = 66.0        # about this far between camera markers
SAUSAGES = 15
SAUSAGE_LEAD = 70.0   # the first sausage lies this far past marker 1, where the race starts

# Sizes (track units, 0.2 of the picture's pixels) of the props, for keeping them off the path.
from sheets import SHEETS  # noqa: E402
PROP_W = {(s, n): w * 0.2 for s, items in SHEETS.items() for (n, w, h, fn) in items}


def catmull(points, steps=40):
    """Dense points on the closed Catmull-Rom curve through the control points."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in range(2)))
    return out


def length(poly_):
    return sum(math.dist(poly_[i], poly_[(i + 1) % len(poly_)]) for i in range(len(poly_)))


class Loop:
    def __init__(self, control):
        # Scale the control points about the square's centre until the loop is LAP long.
        c = SIZE / 2
        for _ in range(6):
            dense = catmull(control)
            k = LAP / length(dense)
            control = [(c + (x - c) * k, y) if False else (c + (x - c) * k, c + (y - c) * k) for x, y in control]
        self.control = control
        self.dense = catmull(control, 80)
        self.cum = [0.0]
        for i in range(1, len(self.dense) + 1):
            self.cum.append(self.cum[-1] + math.dist(self.dense[i - 1], self.dense[i % len(self.dense)]))
        self.length = self.cum[-1]

    def at(self, s):
        s %= self.length
        lo, hi = 0, len(self.dense)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.cum[mid] <= s:
                lo = mid
            else:
                hi = mid
        a, b = self.dense[lo], self.dense[(lo + 1) % len(self.dense)]
        t = (s - self.cum[lo]) / max(1e-9, self.cum[lo + 1] - self.cum[lo])
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    def tangent(self, s):
        a, b = self.at(s - 1), self.at(s + 1)
        d = math.dist(a, b)
        return ((b[0] - a[0]) / d, (b[1] - a[1]) / d)

    def offset(self, s, d):
        """The point d units to the left (negative: right) of the path at s."""
        p, t = self.at(s), self.tangent(s)
        return (p[0] + t[1] * d, p[1] - t[0] * d)

    def distance(self, p):
        return min(math.dist(p, q) for q in self.dense[::4])

    def markers(self):
        n = max(2, round(self.length / SEGMENT))
        return [self.at(i * self.length / n) for i in range(n)]

    def svg_path(self):
        return smooth_closed(self.control)


class Track:
    def __init__(self, name, comment, loop):
        self.name = name
        self.comment = comment
        self.loop = loop
        self.ground = []
        self.props = []   # (sheet, frame, x, y)
        self.counts = {}
        self.sausage_s = []

    def prop(self, sheet, frame, p, check=True):
        if not (40 <= p[0] <= SIZE - 40 and 40 <= p[1] <= SIZE - 40):
            return False
        if check:
            half = PROP_W.get((sheet, frame), 100 * 0.2 * 5) / 2 if frame != 'random' else 60
            if self.loop.distance(p) < 58 + half:
                return False
            for (s2, f2, x2, y2) in self.props:
                if math.dist(p, (x2, y2)) < 26:
                    return False
        self.props.append((sheet, frame, p[0], p[1]))
        return True

    def sausages(self, sheet='misc', frame='sausage'):
        m = self.loop.markers()
        start = self.loop.length / len(m)  # marker 1
        spacing = self.loop.length / SAUSAGES
        self.sausage_s = [start + SAUSAGE_LEAD + k * spacing for k in range(SAUSAGES)]
        self.sausage_frame = (sheet, frame)

    def render(self):
        m = self.loop.markers()
        b = ''.join(self.ground)
        body = b + '\n'
        for i, (x, y) in enumerate(m):
            body += f'<g b:symbol="TrackCamMarker" id="camPoint_{i}" transform="translate({f(x)} {f(y)})"/>\n'
        counts = {}
        for sheet, frame, x, y in self.props:
            k = (sheet, frame)
            counts[k] = counts.get(k, 0) + 1
            body += f'<g b:symbol="TrackPropMarker" id="obj_{sheet}_{frame}_{counts[k]}" transform="translate({f(x)} {f(y)})"/>\n'
        for k, s in enumerate(self.sausage_s):
            x, y = self.loop.at(s)
            body += (f'<g b:symbol="TrackSausageMarker" id="collectable_{self.sausage_frame[0]}_{self.sausage_frame[1]}_{k + 1}" '
                     f'transform="translate({f(x)} {f(y)})"/>\n')
        return svg(SIZE, SIZE, body, comment=self.comment)


def path_band(loop, outer, inner, edge_col, fill_col, sw=8):
    d = loop.svg_path()
    return (f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{outer + 2 * sw}" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{edge_col}" stroke-width="{outer}" stroke-linejoin="round"/>'
            + (f'<path d="{d}" fill="none" stroke="{fill_col}" stroke-width="{inner}" stroke-linejoin="round"/>' if inner else ''))


def outside(loop, s, d):
    """The point d units off the path at s, on the side away from the square's centre."""
    a, b = loop.offset(s, d), loop.offset(s, -d)
    c = SIZE / 2
    return a if math.dist(a, (c, c)) > math.dist(b, (c, c)) else b


def start_line(loop, ahead=130.0, width=96.0):
    m = loop.markers()
    s = loop.length / len(m) + ahead
    p, t = loop.at(s), loop.tangent(s)
    ang = math.degrees(math.atan2(t[1], t[0]))
    k = width / 320.0
    # StartLine is 80 x 320 with its top-left at its origin: centre it across the path.
    return (f'<g b:symbol="StartLine" id="start_line" transform="translate({f(p[0])} {f(p[1])}) rotate({f(ang)}) '
            f'scale({f(k)}) translate(-40 -160)"/>')


def scatter(track, rnd, items, n, area, min_d=0, max_d=1e9, avoid=None):
    placed = 0
    tries = 0
    while placed < n and tries < n * 60:
        tries += 1
        x, y = rnd.uniform(area[0], area[2]), rnd.uniform(area[1], area[3])
        d = track.loop.distance((x, y))
        if d < min_d or d > max_d or (avoid and avoid((x, y))):
            continue
        sheet, frame = rnd.choice(items)
        if track.prop(sheet, frame, (x, y)):
            placed += 1


def along(track, rnd, items, side, dist, step, jitter=0.0, start=0.0, end=None):
    s = start
    end = track.loop.length if end is None else end
    while s < end:
        sheet, frame = items[int(s / step) % len(items)] if not callable(items) else items(rnd)
        track.prop(sheet, frame, track.loop.offset(s, side * (dist + rnd.uniform(-jitter, jitter))))
        s += step


def edge_panels(track, frames_by_side, inset=70, step=200, below=None):
    """Skybox panels in a closed ring along the ground's four edges, corners included, so the
    ground's edge meets hills or sea all round. They stand closer than the narrowest a panel
    shows (at the half-size sheets and race scale 0.75) so that neighbours always overlap and no
    panel's end is seen (below=(y, frame): that frame for the panels of the sides below y)."""
    lo, hi = inset, SIZE - inset
    n = math.ceil((hi - lo) / step)
    d = (hi - lo) / n
    for side, frames in frames_by_side.items():
        for i in range(n):
            t = i * d
            p = {'top': (lo + t, lo), 'right': (hi, lo + t), 'bottom': (hi - t, hi), 'left': (lo, hi - t)}[side]
            frame = frames[i % len(frames)]
            if below and side in ('left', 'right') and p[1] > below[0]:
                frame = below[1]
            track.prop('skybox', frame, p, check=False)


# ---------------------------------------------------------------- Track1: the park

def track1():
    c = SIZE / 2
    loop = Loop([(c - 300, c - 260), (c + 40, c - 330), (c + 330, c - 220), (c + 380, c + 40), (c + 220, c + 300),
                 (c - 60, c + 220), (c - 260, c + 330), (c - 420, c + 120), (c - 400, c - 100)])
    t = Track('Track1', 'Track 1, the park: a gravel path round a duck pond, past the playground, trees and flower beds. '
              'camPoint_N markers follow the path; obj_ are props, collectable_ sausages.', loop)
    g = rect(0, 0, SIZE, SIZE, C['grass'], 0)
    for i in range(0, SIZE, 256):
        g += rect(i, 0, 128, SIZE, C['grass_light'], 0, 0, 'opacity="0.25"')
    rnd = random.Random(1)
    for _ in range(26):
        x, y = rnd.uniform(60, SIZE - 60), rnd.uniform(60, SIZE - 60)
        g += path(blob(x, y, rnd.uniform(40, 120), 8, 0.2, rnd.randint(0, 999)), C['grass_dark'], 0, extra='opacity="0.35"')
    # duck pond inside the loop
    pond = (c + 60, c - 20)
    g += path(blob(pond[0], pond[1], 170, 10, 0.12, 5), C['sand_dark'], 10)
    g += path(blob(pond[0], pond[1], 150, 10, 0.12, 5), C['sea'], 0)
    g += path(blob(pond[0] - 20, pond[1] - 20, 110, 9, 0.12, 6), C['sea_light'], 0, extra='opacity="0.6"')
    for k in range(5):
        g += path(f'M {f(pond[0] - 80 + k * 34)} {f(pond[1] + 40 - k * 22)} q 14 -8 28 0', 'none', 6, C['foam'])
    # flower beds
    for (x, y) in ((c - 140, c + 40), (c - 560, c - 420), (c + 560, c + 430), (c + 520, c - 480), (c - 560, c + 480)):
        g += ellipse(x, y, 90, 56, C['brown'], 8)
        for k in range(10):
            a = k * 2 * math.pi / 10
            g += circle(x + 56 * math.cos(a), y + 30 * math.sin(a), 14, [C['red'], C['sun'], C['pink'], C['purple'], C['white']][k % 5], 4)
    # the playground's soft ground
    pg = outside(loop, loop.length * 0.42, 250)
    g += rect(pg[0] - 170, pg[1] - 120, 340, 240, C['orange'], 8, 40, 'opacity="0.8"')
    # side paths out to the edges
    for s, ang in ((0.2, 1), (0.7, -1)):
        p = loop.at(loop.length * s)
        q = (min(SIZE - 80, max(80, p[0] + ang * 900)), min(SIZE - 80, max(80, p[1] + 250)))
        g += (f'<path d="M {f(p[0])} {f(p[1])} Q {f((p[0] + q[0]) / 2)} {f(p[1] - 200)} {f(q[0])} {f(q[1])}" fill="none" '
              f'stroke="{OUT}" stroke-width="62" stroke-linecap="round"/>'
              f'<path d="M {f(p[0])} {f(p[1])} Q {f((p[0] + q[0]) / 2)} {f(p[1] - 200)} {f(q[0])} {f(q[1])}" fill="none" '
              f'stroke="{C["gravel"]}" stroke-width="50" stroke-linecap="round"/>')
    g += path_band(loop, 104, 0, C['gravel'], None)
    rnd = random.Random(2)
    for _ in range(160):
        s = rnd.uniform(0, loop.length)
        p = loop.offset(s, rnd.uniform(-40, 40))
        g += circle(p[0], p[1], rnd.uniform(3, 6), C['sand_dark'], 0)
    g += start_line(loop)
    t.ground.append(g)

    t.sausages('misc', 'sausage')
    rnd = random.Random(3)
    edge_panels(t, {'top': ['hills', 'hillsFar'], 'bottom': ['hillsFar', 'hills'], 'left': ['hills'], 'right': ['hillsFar']})
    # trees in a ring round the park, and woods near the edges
    trees = [('trees', n) for n in ('oak', 'pine', 'birch', 'apple', 'blossom', 'autumn')]
    scatter(t, rnd, trees + [('trees', 'random')], 70, (120, 120, SIZE - 120, SIZE - 120), min_d=260)
    along(t, rnd, [('trees', 'oak'), ('trees', 'blossom'), ('trees', 'birch'), ('trees', 'apple'), ('trees', 'autumn')], 1, 150, 170, 30)
    along(t, rnd, [('trees', 'bush'), ('trees', 'flowerbush'), ('trees', 'hedge')], -1, 120, 140, 20, start=40)
    # park furniture beside the path
    along(t, rnd, [('assets', 'bench'), ('assets', 'lamp'), ('assets', 'bin'), ('assets', 'lamp'), ('assets', 'flowerbed'),
                   ('assets', 'signpost')], -1, 78, 95, 0, start=20)
    along(t, rnd, [('assets', 'lamp'), ('misc', 'flag'), ('assets', 'bench'), ('misc', 'balloons'), ('misc', 'flagBlue')], 1, 80, 150, 0, start=90)
    # playground, pond, picnics
    t.prop('assets', 'swings', (pg[0] - 70, pg[1]))
    t.prop('assets', 'slide', (pg[0] + 90, pg[1] + 40))
    t.prop('assets', 'fountain', (c - 140, c - 90))
    t.prop('assets', 'duckpondSign', (pond[0] - 120, pond[1] + 170))
    for dx, dy in ((-60, -40), (30, 20), (70, -60), (-10, 70)):
        t.prop('assets', 'duck', (pond[0] + dx, pond[1] + dy))
    t.prop('misc', 'kennel', loop.offset(loop.length * 0.85, -140))
    t.prop('misc', 'bowl', loop.offset(loop.length * 0.85, -100))
    for s in (0.3, 0.55, 0.9):
        t.prop('assets', 'picnic', loop.offset(loop.length * s, 170))
    t.prop('assets', 'kite', (c + 520, c + 150))
    t.prop('misc', 'cone', loop.offset(loop.length / 28 + 90, 64), check=False)
    t.prop('misc', 'cone', loop.offset(loop.length / 28 + 90, -64), check=False)
    return t


# ---------------------------------------------------------------- Track2: the beach

def track2():
    c = SIZE / 2
    loop = Loop([(c - 420, c - 120), (c - 200, c - 300), (c + 120, c - 260), (c + 420, c - 200), (c + 400, c + 60),
                 (c + 140, c + 140), (c - 120, c + 260), (c - 400, c + 160)])
    t = Track('Track2', 'Track 2, the beach: a boardwalk loop over the sand between the dunes and the sea, past the beach huts. '
              'camPoint_N markers follow the path; obj_ are props, collectable_ sausages.', loop)
    sea_y = c + 430
    g = rect(0, 0, SIZE, SIZE, C['sand'], 0)
    # dunes at the top
    g += path(f'M 0 0 L {SIZE} 0 L {SIZE} 420 Q 1700 520 1400 430 Q 1100 360 800 460 Q 450 560 0 430 Z', C['grass_light'], 0, extra='opacity="0.8"')
    rnd = random.Random(11)
    for _ in range(40):
        x, y = rnd.uniform(100, SIZE - 100), rnd.uniform(SIZE * 0.3, sea_y - 40)
        g += ellipse(x, y, rnd.uniform(30, 90), rnd.uniform(10, 24), C['sand_dark'], 0, 'opacity="0.45"')
    # wet sand, foam and the sea at the bottom
    g += path(f'M 0 {f(sea_y - 70)} Q 500 {f(sea_y - 120)} 1000 {f(sea_y - 60)} Q 1500 {f(sea_y - 10)} {SIZE} {f(sea_y - 80)} L {SIZE} {SIZE} L 0 {SIZE} Z', C['sand_dark'], 0)
    g += path(f'M 0 {f(sea_y)} Q 500 {f(sea_y - 50)} 1000 {f(sea_y + 10)} Q 1500 {f(sea_y + 60)} {SIZE} {f(sea_y - 10)} L {SIZE} {SIZE} L 0 {SIZE} Z', C['foam'], 0)
    g += path(f'M 0 {f(sea_y + 30)} Q 500 {f(sea_y - 20)} 1000 {f(sea_y + 40)} Q 1500 {f(sea_y + 90)} {SIZE} {f(sea_y + 20)} L {SIZE} {SIZE} L 0 {SIZE} Z', C['sea_light'], 0)
    g += path(f'M 0 {f(sea_y + 90)} Q 500 {f(sea_y + 40)} 1000 {f(sea_y + 100)} Q 1500 {f(sea_y + 150)} {SIZE} {f(sea_y + 80)} L {SIZE} {SIZE} L 0 {SIZE} Z', C['sea'], 0)
    for k in range(30):
        x, y = rnd.uniform(20, SIZE - 100), rnd.uniform(sea_y + 150, SIZE - 20)
        g += path(f'M {f(x)} {f(y)} q 30 -16 60 0', 'none', 8, C['foam'])
    # rock pools
    for (x, y) in ((c - 600, c + 320), (c + 640, c + 300)):
        g += path(blob(x, y, 70, 8, 0.2, int(x)), C['grey'], 8) + path(blob(x, y, 48, 8, 0.2, int(y)), C['sea_light'], 0)
    # the boardwalk
    g += path_band(loop, 100, 80, C['wood'], C['tan'])
    for k in range(int(loop.length / 22)):
        s = k * 22.0
        a, b_ = loop.offset(s, 42), loop.offset(s, -42)
        g += line([a, b_], C['wood'], 4)
    g += start_line(loop, width=90)
    t.ground.append(g)
    t.sausages('misc', 'sausage')
    rnd = random.Random(12)
    # dunes and hills beyond the top half, open sea beyond the bottom half (one change per side)
    edge_panels(t, {'top': ['hillsFar', 'hills'], 'bottom': ['sea'], 'left': ['hillsFar', 'hills'], 'right': ['hills', 'hillsFar']},
                below=(c, 'sea'))
    # beach huts in a row along the dunes
    huts = ['hutRed', 'hutBlue', 'hutYellow', 'hutGreen', 'hutPink']
    for i, x in enumerate(range(300, SIZE - 250, 90)):
        t.prop('beachassets', huts[i % 5], (x, 500 + 30 * math.sin(i)))
    # dune grass and fences on the dunes, boats on the sea
    scatter(t, rnd, [('grass', 'marram'), ('grass', 'marramTall'), ('grass', 'tuft'), ('grass', 'seaPinks'), ('grass', 'random')],
            60, (80, 80, SIZE - 80, 460))
    scatter(t, rnd, [('grass', 'marram'), ('grass', 'random'), ('beachassets', 'rock')], 18, (80, 480, SIZE - 80, sea_y - 80), min_d=120)
    for i, x in enumerate(range(200, SIZE - 200, 120)):
        t.prop('beachfence', 'fence' if i % 3 else 'ropePosts', (x, 640 + 20 * math.sin(i * 1.3)))
    for x, frame in ((360, 'boat'), (900, 'boat'), (1500, 'boat'), (1800, 'boat')):
        t.prop('beachassets', frame, (x, sea_y + 260 + (x % 3) * 60))
    # beach life beside the boardwalk
    life = [('beachassets', 'umbrellaRed'), ('beachassets', 'deckchair'), ('beachassets', 'sandcastle'), ('beachassets', 'umbrellaBlue'),
            ('beachfence', 'windbreak'), ('beachassets', 'bucket'), ('beachassets', 'umbrellaPink'), ('beachassets', 'starfish')]
    along(t, rnd, life, 1, 120, 110, 30)
    along(t, rnd, life[::-1], -1, 130, 130, 30, start=50)
    along(t, rnd, [('beachassets', 'shell'), ('beachassets', 'shellSpiral'), ('beachassets', 'starfish')], 1, 66, 90, 6, start=30)
    along(t, rnd, [('beachassets', 'shellSpiral'), ('beachassets', 'shell')], -1, 66, 120, 6, start=70)
    scatter(t, rnd, life + [('beachassets', 'shell')], 26, (200, 700, SIZE - 200, sea_y - 100), min_d=160)
    t.prop('beachassets', 'lifeguard', (c + 60, c + 330))
    t.prop('beachassets', 'icecream', loop.offset(loop.length * 0.4, 110))
    t.prop('misc', 'flag', loop.offset(loop.length / 27 + 130, 70), check=False)
    t.prop('misc', 'flagBlue', loop.offset(loop.length / 27 + 130, -70), check=False)
    t.prop('misc', 'bunting', (c - 40, c - 10))
    t.prop('misc', 'balloons', (c + 140, c - 40))
    return t


# ---------------------------------------------------------------- Track3: the seafront town

def track3():
    c = SIZE // 2
    loop = Loop([(c - 320, c - 260), (c + 320, c - 260), (c + 430, c - 160), (c + 430, c + 100), (c + 320, c + 200),
                 (c - 320, c + 200), (c - 430, c + 100), (c - 430, c - 160)])
    t = Track('Track3', 'Track 3, the seafront town: a street loop round the town square, between the terraces and shops '
              'and the promenade by the harbour. camPoint_N markers follow the road; obj_ are props, collectable_ sausages.', loop)
    x0 = min(p[0] for p in loop.dense)
    x1 = max(p[0] for p in loop.dense)
    y0 = min(p[1] for p in loop.dense)
    y1 = max(p[1] for p in loop.dense)
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    sea_y = y1 + 330
    g = rect(0, 0, SIZE, SIZE, C['pavement'], 0)
    for x in range(0, SIZE, 64):
        g += line([(x + 2, 2), (x + 2, sea_y)], C['grey'], 2, 'opacity="0.5"')
    for y in range(0, int(sea_y), 64):
        g += line([(2, y + 2), (SIZE - 2, y + 2)], C['grey'], 2, 'opacity="0.5"')
    # the square inside the loop: grass, crossing paths, a bandstand's circle
    g += rect(x0 + 40, y0 + 40, x1 - x0 - 80, y1 - y0 - 80, C['grass'], 10, 40)
    g += line([(x0 + 40, my), (x1 - 40, my)], C['gravel'], 36) + line([(mx, y0 + 40), (mx, y1 - 40)], C['gravel'], 36)
    g += circle(mx, my, 70, C['gravel'], 8) + circle(mx, my, 44, C['red'], 8)
    # side streets leading away from the loop
    for (ax, ay, bx, by_) in ((mx, y0, mx, 200), (x0, my, 150, my), (x1, my, SIZE - 150, my)):
        g += line([(ax, ay), (bx, by_)], C['grey'], 90) + line([(ax, ay), (bx, by_)], C['road'], 76)
    # promenade, beach and harbour
    g += rect(0, sea_y - 110, SIZE, 110, C['cream'], 0)
    for x in range(20, SIZE - 40, 80):
        g += rect(x, sea_y - 100, 40, 90, C['pink_light'], 0, 0, 'opacity="0.5"')
    g += path(f'M 7 {f(sea_y)} L {SIZE - 7} {f(sea_y)}', 'none', 14, OUT)
    g += rect(0, sea_y, SIZE, SIZE - sea_y, C['sea'], 0)
    rnd = random.Random(21)
    for k in range(40):
        x, y = rnd.uniform(20, SIZE - 100), rnd.uniform(sea_y + 40, SIZE - 20)
        g += path(f'M {f(x)} {f(y)} q 30 -16 60 0', 'none', 8, C['foam'])
    g += rect(mx + 350, sea_y - 10, 70, 330, C['wood'], 8, 6)  # jetty
    for y in range(int(sea_y + 20), int(sea_y + 300), 30):
        g += line([(mx + 352, y), (mx + 418, y)], C['brown'], 4)
    # the road, with kerbs and a dashed middle line
    g += path_band(loop, 112, 96, C['grey'], C['road'])
    for k in range(int(loop.length / 60)):
        a, b_ = loop.at(k * 60.0), loop.at(k * 60.0 + 28)
        g += line([a, b_], C['white'], 6)
    # zebra crossing
    s = loop.length * 0.62
    for k in range(-3, 4):
        a, b_ = loop.offset(s + k * 14, 40), loop.offset(s + k * 14, -40)
        if k % 2 == 0:
            g += line([a, b_], C['white'], 10)
    g += start_line(loop, width=96)
    t.ground.append(g)
    t.sausages('misc', 'sausage')
    rnd = random.Random(22)
    edge_panels(t, {'top': ['townFar', 'hills'], 'bottom': ['sea'], 'left': ['townFar', 'hills'], 'right': ['hills', 'townFar']},
                below=(sea_y, 'sea'))
    houses = ['housePink', 'houseBlue', 'houseYellow', 'houseMint', 'houseLilac', 'houseCream']
    shops1 = ['butcher', 'bakery', 'icecreamShop']
    shops2 = ['cafe', 'fishchips', 'toyshop']
    row = []
    for i in range(20):
        if i % 5 == 2:
            row.append(('cityshops1', shops1[(i // 5) % 3]))
        elif i % 5 == 4:
            row.append(('cityshops2', shops2[(i // 5) % 3]))
        else:
            row.append(('cityhouses', houses[i % 6] if i % 4 else 'random'))
    # terraces and shops along the top and the sides, facing the road, a second row behind
    for i, x in enumerate(range(int(x0) - 240, int(x1) + 300, 100)):
        if abs(x - mx) > 60:
            t.prop(*row[i % len(row)], (x, y0 - 170))
    for i, x in enumerate(range(int(x0) - 190, int(x1) + 250, 100)):
        t.prop(*row[(i + 7) % len(row)], (x, y0 - 300))
    for side, xs in ((-1, x0 - 170), (1, x1 + 170)):
        for i, y in enumerate(range(int(y0) - 60, int(y1) + 120, 100)):
            if abs(y - my) > 60:
                t.prop(*row[(i + 3 + side) % len(row)], (xs, y))
    # the square: trees, benches, flower beds, the fountain and bunting
    for x in (x0 + 110, mx - 110, mx + 110, x1 - 110):
        t.prop('trees', 'oak' if x < mx else 'blossom', (x, y0 + 115))
        t.prop('trees', 'apple' if x < mx else 'autumn', (x, y1 - 110))
    t.prop('assets', 'fountain', (mx, my + 20))
    for x in (mx - 190, mx + 190):
        t.prop('assets', 'bench', (x, my + 10))
        t.prop('assets', 'flowerbed', (x, my - 40))
    t.prop('misc', 'bunting', (mx - 40, y0 + 120))
    # street furniture beside the road
    furniture = [('cityassets', 'streetlamp'), ('cityassets', 'bollard'), ('cityassets', 'postbox'), ('cityassets', 'streetlamp'),
                 ('cityassets', 'citybin'), ('cityassets', 'planter'), ('cityassets', 'streetlamp'), ('cityassets', 'phonebox'),
                 ('cityassets', 'busstop'), ('cityassets', 'citybench')]
    along(t, rnd, furniture, 1, 96, 92, 0, start=10)
    along(t, rnd, [('cityassets', 'streetlamp'), ('cityassets', 'bollard'), ('cityassets', 'planter'), ('cityassets', 'citybench')], -1, 84, 120, 0, start=60)
    # between the road and the promenade: palms, planters, an ice cream stall
    for i, x in enumerate(range(int(x0) - 100, int(x1) + 120, 110)):
        t.prop(*(('trees', 'palm'), ('cityassets', 'planter'), ('misc', 'flag'), ('cityassets', 'citybench'))[i % 4], (x, y1 + 150))
    # promenade: railings, palms, benches; boats on the sea
    for i, x in enumerate(range(80, SIZE - 60, 100)):
        t.prop('cityassets', 'railing', (x, sea_y - 10))
    for x in range(200, SIZE - 100, 300):
        t.prop('trees', 'palm', (x, sea_y - 70))
        t.prop('cityassets', 'citybench', (x + 120, sea_y - 60))
    for x, frame in ((300, 'sailboat'), (750, 'rowboat'), (1200, 'sailboat'), (1600, 'rowboat'), (1850, 'sailboat'), (mx + 470, 'rowboat')):
        t.prop('cityassets', frame, (x, min(SIZE - 60, sea_y + 200 + (x % 5) * 30)))
    t.prop('misc', 'cone', loop.offset(loop.length / 28 + 90, 60), check=False)
    t.prop('misc', 'cone', loop.offset(loop.length / 28 + 90, -60), check=False)
    return t


def marker_symbols():
    cam = circle(0, 0, 14, C['blue'], 5) + line([(0, -8), (0, 8)], C['white'], 4)
    prop = circle(0, 0, 12, C['grass_dark'], 5)
    saus = ellipse(0, 0, 18, 9, C['russet'], 5)
    comment = 'A marker of the track clips (hidden in the race); only its position counts.'
    return {'TrackCamMarker': svg(40, 40, cam, viewbox='-20 -20 40 40', comment='Camera path marker. ' + comment),
            'TrackPropMarker': svg(40, 40, prop, viewbox='-20 -20 40 40', comment='Prop marker. ' + comment),
            'TrackSausageMarker': svg(40, 40, saus, viewbox='-20 -20 40 40', comment='Sausage marker. ' + comment)}


def idle_and_busy(track):
    """How far an idle child and a busy one get in 30 s, and how many sausages each collects."""
    m = track.loop.markers()
    saus = [track.loop.at(s) for s in track.sausage_s]

    def run(busy):
        t, fr = 0.0, 0
        speed = 100
        click = 0.0
        lap = m[1:] + [m[0]]
        pos = m[1]
        waiting = list(range(len(saus)))
        collected = []
        first = True
        score = 0
        dist = 0.0
        seg_t, seg_from, seg_to, seg_len = 0.0, None, None, 0.0
        i = 0
        def start_segment():
            nonlocal speed, seg_from, seg_to, seg_len, seg_t, lap, i
            if len(lap) == 1:
                lap = m + [m[0]]
            seg_from = lap.pop(0)
            seg_to = lap[0]
            if speed < 10:
                speed = 10
            seg_len = math.dist(seg_from, seg_to)
            seg_t = seg_len / speed
            return 0.0
        lap = m[1:] + [m[0]]
        elapsed_in = start_segment()
        dt = 1 / 24
        cam = seg_from
        while t < 31:
            # sausages
            check = waiting if first else waiting[:1]
            for k in list(check):
                p = saus[k]
                if abs(cam[0] - p[0]) < 100 and abs(cam[1] - p[1]) < 100:
                    waiting.remove(k)
                    collected.append(k)
                    score += 1
                    if not waiting:
                        first = False
                        waiting, collected = collected, []
            # speed
            if busy:
                if fr % 8 == 0:
                    click = max(click, 10)
                    if click < 100:
                        click += 10
            speed = int(speed - 0.5)
            if speed < 0:
                speed = 0
            if click > speed:
                speed = int(click)
            click *= 0.99
            t += dt
            fr += 1
            elapsed_in += dt
            while elapsed_in >= seg_t:
                elapsed_in -= seg_t
                dist += seg_len
                elapsed_in = start_segment() if True else 0
            k = elapsed_in / seg_t if seg_t > 0 else 1
            cam = (seg_from[0] + (seg_to[0] - seg_from[0]) * k, seg_from[1] + (seg_to[1] - seg_from[1]) * k)
        return score, dist
    return run(False), run(True)
