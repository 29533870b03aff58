#!/usr/bin/env python3
"""Adds the Welsh letters a font lacks (w and y with circumflex, grave, acute and
diaeresis) by composing the base letter with the accent of the matching o/O letter.

Usage: add_welsh_letters.py IN.otf OUT.otf
"""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

# letter: (base letter, letter whose accent is borrowed, that letter's base)
LETTERS = {
    0x0174: ("W", 0x00D4, "O"), 0x0175: ("w", 0x00F4, "o"),
    0x0176: ("Y", 0x00D4, "O"), 0x0177: ("y", 0x00F4, "o"),
    0x1E80: ("W", 0x00D2, "O"), 0x1E81: ("w", 0x00F2, "o"),
    0x1E82: ("W", 0x00D3, "O"), 0x1E83: ("w", 0x00F3, "o"),
    0x1E84: ("W", 0x00D6, "O"), 0x1E85: ("w", 0x00F6, "o"),
    0x1EF2: ("Y", 0x00D2, "O"), 0x1EF3: ("y", 0x00F2, "o"),
}


def contours(glyph_set, name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    out, cur = [], []
    for op, args in pen.value:
        cur.append((op, args))
        if op in ("closePath", "endPath"):
            out.append(cur)
            cur = []
    if cur:
        out.append(cur)
    return out


def bounds(glyph_set, ops):
    pen = BoundsPen(glyph_set)
    for op, args in ops:
        getattr(pen, op)(*args)
    return pen.bounds


def replay(ops, pen):
    for op, args in ops:
        getattr(pen, op)(*args)


def main(src, dst):
    font = TTFont(src)
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    char_strings = top.CharStrings
    order = font.getGlyphOrder()
    added = []
    for code, (base_ch, accented_code, ref_ch) in LETTERS.items():
        if code in cmap:
            continue
        base = cmap[ord(base_ch)]
        ref = cmap[ord(ref_ch)]
        accented = cmap.get(accented_code)
        if accented is None:
            continue
        ref_box = bounds(glyph_set, [op for c in contours(glyph_set, ref) for op in c])
        ref_contours = contours(glyph_set, ref)
        # The accent is whatever the accented letter draws beyond its plain letter.
        accent = [c for c in contours(glyph_set, accented) if c not in ref_contours]
        if not accent:
            accent = [c for c in contours(glyph_set, accented)
                      if bounds(glyph_set, c)[1] > ref_box[3] * 0.9]
        base_ops = [op for c in contours(glyph_set, base) for op in c]
        base_box = bounds(glyph_set, base_ops)
        dx = (base_box[0] + base_box[2]) / 2 - (ref_box[0] + ref_box[2]) / 2
        width = font["hmtx"][base][0]
        pen = T2CharStringPen(width, glyph_set)
        replay(base_ops, pen)
        shifted = TransformPen(pen, (1, 0, 0, 1, dx, 0))
        for c in accent:
            replay(c, shifted)
        name = "uni%04X" % code
        cs = pen.getCharString(private=top.Private, globalSubrs=top.GlobalSubrs)
        char_strings.charStringsIndex.append(cs)
        char_strings.charStrings[name] = len(char_strings.charStringsIndex) - 1
        top.charset.append(name)
        order.append(name)
        font["hmtx"][name] = (width, int(base_box[0]))
        for table in font["cmap"].tables:
            if table.isUnicode() and (code <= 0xFFFF or table.format == 12):
                table.cmap[code] = name
        added.append(chr(code))
    font.setGlyphOrder(order)
    font["maxp"].numGlyphs = len(order)
    font.save(dst)
    print("[ fonts ] %s: added %s" % (dst.rsplit("/", 1)[-1], "".join(added) or "nothing"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
