#!/usr/bin/env python3
"""Writes the race art under art/ (track clips, scene spritesheet pictures, running dogs, noses
and the race overlay clips) and prints each track's gameplay numbers.
    python3 tools/artgen/artgen.py [ART_DIR]
The SVG files it writes are ordinary art: assetc compiles them like any other, and they may be
edited by hand (a later run overwrites them)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import dogs  # noqa: E402
import screens  # noqa: E402
import sheets  # noqa: E402
import tracks  # noqa: E402
from svg import write  # noqa: E402


def main():
    art = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'art')
    for sheet, items in sheets.SHEETS.items():
        for name, w, h, fn in items:
            write(os.path.join(art, 'spritesheets', sheet, name + '.svg'), sheets.render(sheet, name, w, h, fn))
    for n in range(1, 5):
        write(os.path.join(art, 'dogs', f'Dog{n}.svg'), dogs.dog_svg(n))
        write(os.path.join(art, 'dognoses', f'DogNose{n}.svg'), dogs.nose_svg(n))
    write(os.path.join(art, 'scenes', 'GameTimer.svg'), dogs.game_timer())
    write(os.path.join(art, 'scenes', 'GameScore.svg'), dogs.game_score())
    write(os.path.join(art, 'scenes', 'GamePaw.svg'), dogs.game_paw())
    write(os.path.join(art, 'scenes', 'GameClick.svg'), dogs.game_click())
    write(os.path.join(art, 'scenes', 'SausageStars.svg'), dogs.sausage_stars())
    for n in range(1, 5):
        write(os.path.join(art, 'scenes', f'DogPortrait{n}.svg'), screens.portrait(n))
        write(os.path.join(art, 'scenes', f'CloseUp{n}.svg'), screens.close_up(n))
        write(os.path.join(art, 'scenes', f'ScoreScreen{n}.svg'), screens.score_screen(n))
    write(os.path.join(art, 'scenes', 'StingScreen.svg'), screens.sting())
    write(os.path.join(art, 'scenes', 'InfoScreen.svg'), screens.info_screen())
    for n, text in screens.info_pages().items():
        write(os.path.join(art, 'scenes', f'InfoImage{n}.svg'), text)
    write(os.path.join(art, 'scenes', 'DogSelection.svg'), screens.dog_selection())
    write(os.path.join(art, 'scenes', 'MapSelection.svg'), screens.map_selection())
    for name, text in tracks.marker_symbols().items():
        write(os.path.join(art, 'Tracks', name + '.svg'), text)
    for make in (tracks.track1, tracks.track2, tracks.track3):
        t = make()
        write(os.path.join(art, 'Tracks', t.name + '.svg'), t.render())
        m = t.loop.markers()
        chord = sum(math.dist(m[i], m[(i + 1) % len(m)]) for i in range(len(m)))
        (idle, idle_d), (busy, busy_d) = tracks.idle_and_busy(t)
        print(f'{t.name}: path {t.loop.length:.0f} units drawn, {chord:.0f} along the {len(m)} markers '
              f'({chord / 100:.1f} s a lap at 100/s); {len(t.sausage_s)} sausages every {t.loop.length / len(t.sausage_s):.0f}; '
              f'{len(t.props)} props; idle 30 s: {idle_d:.0f} units, {idle} sausages; tapping: {busy_d:.0f} units '
              f'({busy_d / chord:.2f} laps), {busy} sausages')


if __name__ == '__main__':
    main()
