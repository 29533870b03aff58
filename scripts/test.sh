#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the whole test suite with CTest.
# 2D suites carry QT_QPA_PLATFORM=offscreen themselves; GL and web-engine suites need a
# display, so the whole run goes under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
. scripts/qt-env.sh
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cd build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs" "$@"
