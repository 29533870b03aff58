"""The pieces the scene-window generators share (online.py, photosend.py): the file writer,
clouds, flowers, the sky, panels, text-field boxes and title banners lettered as outlines of the
app's font (python3-fonttools). A generator sets OUT before it writes."""
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

OUT = None
FONT = '/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf'
HEAD = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:b="https://bramble.example/ns/art" width="%d" height="%d" viewBox="%s"%s>\n'
OL = '#3b2f4a'

def write(name, w, h, vb, body, extra=''):
    with open(os.path.join(OUT, name + '.svg'), 'w') as f:
        f.write(HEAD % (w, h, vb, extra) + body + '\n</svg>\n')

def cloud(x, y, s):
    return ('<g transform="translate(%d %d) scale(%s)" fill="#ffffff" stroke="%s" stroke-width="9">'
            '<path d="M -150 40 C -200 40 -200 -30 -140 -30 C -140 -90 -50 -100 -30 -50 C 0 -110 110 -100 110 -30 C 180 -40 190 40 140 40 Z" stroke-linejoin="round"/></g>' % (x, y, s, OL))

def flower(x, y, petal):
    out = '<g transform="translate(%d %d)">' % (x, y)
    for r in range(0, 360, 72):
        out += '<ellipse cx="0" cy="-16" rx="11" ry="16" fill="%s" stroke="%s" stroke-width="5" transform="rotate(%d)"/>' % (petal, OL, r)
    return out + '<circle r="9" fill="#ffd23f" stroke="%s" stroke-width="5"/></g>' % OL

SKY = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3fc8e8"/>'
       '<stop offset="0.65" stop-color="#79f4f6"/><stop offset="1" stop-color="#c8fbfc"/></linearGradient></defs>\n')

def panel(x, y, w, h, fill='#fff6e0', r=50):
    return ('<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s" opacity="0.35"/>'
            '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="12"/>'
            % (x, y + 14, w, h, r, OL, x, y, w, h, r, fill, OL))

def text(id_, x, y, w, h, size, align='left', color=OL, bold=True, extra=''):
    return ('<rect id="%s" b:kind="text" x="%d" y="%d" width="%d" height="%d" b:size="%d" b:align="%s" b:color="%s"%s%s fill="none"/>'
            % (id_, x, y, w, h, size, align, color, ' b:bold="true"' if bold else '', extra))

_font = None
def glyphs(t, size, cx, baseline):
    """The text as one outline path (Comic Neue Bold at size px), centred on cx."""
    global _font
    if _font is None:
        _font = TTFont(FONT)
    cmap, glyph_set = _font.getBestCmap(), _font.getGlyphSet()
    scale = size / _font['head'].unitsPerEm
    names = [cmap[ord(ch)] for ch in t]
    width = sum(glyph_set[n].width for n in names) * scale
    assert width <= 640, (t, width)
    pen = SVGPathPen(glyph_set, lambda v: '%.1f' % v)
    x = cx - width / 2
    for n in names:
        glyph_set[n].draw(TransformPen(pen, (scale, 0, 0, -scale, x, baseline)))
        x += glyph_set[n].width * scale
    return pen.getCommands()

def title(name, first, second, fill):
    """A title banner whose origin is its top-left corner; one frame per language."""
    body = '<!-- The screen title, placed by its top-left corner; frame 1 "%s", frame 2 "%s". -->\n' % (first, second)
    body += '<rect x="6" y="18" width="700" height="120" rx="60" fill="%s" opacity="0.3"/>' % OL
    body += '<rect x="6" y="6" width="700" height="120" rx="60" fill="%s" stroke="%s" stroke-width="12"/>' % (fill, OL)
    body += '<path d="M 60 34 L 640 34" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity="0.4"/>\n'
    for i, t in enumerate((first, second), 1):
        d = glyphs(t, 68, 356, 90)
        body += ('<g b:frame="%d" b:stop="true">' % i)
        body += '<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linejoin="round"/>' % (d, OL)
        body += '<path d="%s" fill="#ffffff"/></g>\n' % d
    write(name, 720, 150, '0 0 720 150', body)

