#!/usr/bin/env bash
# Start-up cost of the assets (bench_assets.cpp says what is compared with what). Every ratio
# compares two timings taken side by side in the same round; min / median / max over ROUNDS.
# The goals guard against regressions: about 1.5 x the medians measured when they were set.
#   ROUNDS=11 bench/assets/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/bench-lib.sh
cmake --build build --target bench_assets >/dev/null
. scripts/qt-env.sh
echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
rounds=$(build/bench/assets/bench_assets | grep '^ROUND ')
declare -A goals=(
  [library_load_vs_file_read]=20
  [menu_build_vs_image_draw]=10
  [menu_draw_1080_vs_image_draw]=30
  [startup_png_decode_vs_file_read]=500
  [first_launch_picture_decode_vs_image_draw]=10
)
lines=()
for name in library_load_vs_file_read menu_build_vs_image_draw menu_draw_1080_vs_image_draw \
            startup_png_decode_vs_file_read first_launch_picture_decode_vs_image_draw; do
  mapfile -t values < <(awk -v n="$name" '$2 == n {print $3}' <<<"$rounds")
  mapfile -t times < <(awk -v n="$name" '$2 == n {print $4}' <<<"$rounds")
  mapfile -t refs < <(awk -v n="$name" '$2 == n {print $5}' <<<"$rounds")
  stats "$name (ms)" "${times[@]}"
  stats "  its reference (ms)" "${refs[@]}"
  stats "  ratio" "${values[@]}"
  lines+=("$(bench_line "$name" "$(median "${values[@]}")" x "<=" "${goals[$name]}")")
done
printf '%s\n' "${lines[@]}"
