#!/usr/bin/env bash
# The race at 1920 x 1080 on the software renderer, each figure against a reference measured in
# the same run: a race frame against an empty clear-and-show frame of the same GPU context
# (goal <= 3x, and never over the 24 fps budget of 41.7 ms); building Track3's scene at race
# scale 1 against decoding that track's spritesheets alone (goal <= 1.5x); the peak memory of
# a Track3 race at the x4 sheets against the decoded sheet bytes plus a bare Qt window
# (goal <= 1.3x).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
cmake --build build --target bench_race >/dev/null
. scripts/qt-env.sh
export BRAMBLE_SCREEN=1920x1080 LIBGL_ALWAYS_SOFTWARE=1
unset BRAMBLE_MIC
bench=build/bench/race/bench_race

value() { awk -v k="$1" '$1 == k {print $2}'; }
verdict() { awk -v v="$1" -v op="$2" -v g="$3" 'BEGIN {ok = (op == "<=") ? v <= g : v >= g; print ok ? "PASS" : "FAIL"}'; }
line() { echo "BENCH name=$1 value=$2 unit=$3 goal=$4$5 result=$(verdict "$2" "$4" "$5")"; }

frames=$("$bench" frames 2>/dev/null)
build=$("$bench" build 2>/dev/null)
memory=$("$bench" memory 2>/dev/null)
bare=$("$bench" bare 2>/dev/null)

empty=$(echo "$frames" | value empty_frame_ms)
race=$(echo "$frames" | value race_frame_ms)
worst=$(echo "$frames" | value race_frame_max_ms)
decode=$(echo "$build" | value decode_ms)
built=$(echo "$build" | value build_ms)
sheets=$(echo "$memory" | value sheet_kb)
peak=$(echo "$memory" | value race_peak_kb)
barekb=$(echo "$bare" | value bare_peak_kb)

echo "empty frame:        ${empty} ms"
echo "race frame:         ${race} ms (worst ${worst} ms)"
echo "sheets decoded:     ${decode} ms"
echo "Track3 scene built: ${built} ms"
echo "decoded sheets:     ${sheets} kB; bare window ${barekb} kB; race peak ${peak} kB"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
line frame_ratio "$(ratio "$race" "$empty")" x "<=" 3
line frame_max_ms "$(printf '%.1f' "$worst")" ms "<=" 41.7
line scene_build_ratio "$(ratio "$built" "$decode")" x "<=" 1.5
line peak_memory_ratio "$(ratio "$peak" "$(awk -v a="$sheets" -v b="$barekb" 'BEGIN {print a + b}')")" x "<=" 1.3
