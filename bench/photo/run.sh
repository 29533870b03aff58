#!/usr/bin/env bash
# The picture the photo send form uploads: flatten + JPEG quality 50 at 1920x1080 against
# libjpeg-turbo encoding the same pixels, in the same run. RUNS=N sets the repetitions.
# Then the memory of 30 stickers in the editor at 1920x1080, per sticker.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build --target bench_photo bench_sticker_memory >/dev/null
. scripts/qt-env.sh
cd build && ./bench/photo/bench_photo && ./bench/photo/bench_sticker_memory
