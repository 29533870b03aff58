#!/usr/bin/env bash
# Regenerates the sample videos and their thumbnails that a new data folder is seeded with.
# The files are committed, so this runs only by hand. It needs GStreamer's command-line tool
# (Debian: gstreamer1.0-tools, with gstreamer1.0-plugins-good for VP8, WebM and JPEG), which
# neither the build nor the tests need. Each video is 2 seconds of a test pattern, 160x90, VP8 in
# WebM (about 10 KB); the thumbnails are 320x180 JPEGs (a few KB).
set -euo pipefail
cd "$(dirname "$0")"
make_video() { # name pattern
  gst-launch-1.0 -q videotestsrc num-buffers=24 pattern="$2" \
    ! video/x-raw,width=160,height=90,framerate=12/1 \
    ! vp8enc target-bitrate=40000 deadline=1 ! webmmux ! filesink location="$1.webm"
  gst-launch-1.0 -q videotestsrc num-buffers=1 pattern="$2" \
    ! video/x-raw,width=320,height=180 ! jpegenc quality=50 ! filesink location="$1.jpg"
}
make_video bramble-ball ball
make_video fidget-garden pinwheel
ls -l ./*.webm ./*.jpg
