#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the whole test suite with CTest.
# 2D suites carry QT_QPA_PLATFORM=offscreen themselves; GL and web-engine suites need a
# display, so the whole run goes under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/bramble-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cd build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$jobs" "$@"
