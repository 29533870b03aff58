#!/usr/bin/env bash
# Regenerates the two sample videos and their thumbnails that a new data folder is seeded with:
# short clips of Bramble and Fidget drawn frame by frame from the show's art (art/) by clips.py,
# rendered with rsvg-convert and encoded with ffmpeg (9 s, 640x360 at 25 fps, VP9 in WebM,
# under 300 KB each; the thumbnails are 480x270 JPEGs, one frame of each clip).
# The files are committed, so this runs only by hand, after a change to clips.py or to the art it
# uses (about 20 s). `scripts/deps.sh --samples` installs what it needs (ffmpeg, librsvg2-bin).
#   server/sample/make-samples.sh                  both clips
#   CLIPS_ONLY=bramble-ball server/sample/make-samples.sh   one of them
set -euo pipefail
cd "$(dirname "$0")"
for tool in python3 rsvg-convert ffmpeg; do
  command -v "$tool" >/dev/null || { echo "[ make-samples ] $tool is missing (scripts/deps.sh --samples installs it)" >&2; exit 1; }
done
python3 clips.py .
ls -l ./*.webm ./*.jpg
