#!/usr/bin/env bash
# The race at 1920 x 1080 on the software renderer, each figure against a reference measured in
# the same run: a race frame against an empty frame of the same GPU context, the window only
# cleared and shown with nothing painted (goal <= 3x, and never over the 24 fps budget of
# 41.7 ms); the CPU the race takes, as cores (process CPU time over wall time during 10 s of
# race in real time, goal <= 2; the cores of empty frames alone at the same rate are printed
# beside it); building Track3's scene at race
# scale 1 against decoding that track's spritesheets alone (goal <= 1.5x); the peak memory of
# a Track3 race at the x4 sheets against the decoded sheet bytes plus a bare window of the app's kind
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

runs=${BENCH_RUNS:-7}

value() { awk -v k="$1" '$1 == k {print $2}'; }
verdict() { awk -v v="$1" -v op="$2" -v g="$3" 'BEGIN {ok = (op == "<=") ? v <= g : v >= g; print ok ? "PASS" : "FAIL"}'; }
line() { echo "BENCH name=$1 value=$2 unit=$3 goal=$4$5 result=$(verdict "$2" "$4" "$5")"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
# Each round runs every mode once, each in its own process, and takes each ratio within the
# round; every figure printed is the median over $runs rounds.
declare -A all
keep() { all[$1]+="$2 "; }
median() { echo "${all[$1]}" | tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < runs; ++i)); do
  frames=$("$bench" frames 2>/dev/null)
  build=$("$bench" build 2>/dev/null)
  memory=$("$bench" memory 2>/dev/null)
  cpu=$("$bench" cpu 2>/dev/null)
  idle=$("$bench" idle 2>/dev/null)
  bare=$("$bench" bare 2>/dev/null)
  for key in empty_frame_ms race_frame_ms race_frame_max_ms; do keep $key "$(echo "$frames" | value $key)"; done
  for key in decode_ms build_ms; do keep $key "$(echo "$build" | value $key)"; done
  for key in sheet_kb race_peak_kb; do keep $key "$(echo "$memory" | value $key)"; done
  for key in race_cpu_cores race_fps; do keep $key "$(echo "$cpu" | value $key)"; done
  for key in empty_cpu_cores empty_fps; do keep $key "$(echo "$idle" | value $key)"; done
  keep bare_peak_kb "$(echo "$bare" | value bare_peak_kb)"
  keep frame_ratio "$(ratio "$(echo "$frames" | value race_frame_ms)" "$(echo "$frames" | value empty_frame_ms)")"
  keep build_ratio "$(ratio "$(echo "$build" | value build_ms)" "$(echo "$build" | value decode_ms)")"
  reference=$(awk -v a="$(echo "$memory" | value sheet_kb)" -v b="$(echo "$bare" | value bare_peak_kb)" 'BEGIN {print a + b}')
  keep memory_ratio "$(ratio "$(echo "$memory" | value race_peak_kb)" "$reference")"
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg) ($runs rounds)"

empty=$(median empty_frame_ms)
race=$(median race_frame_ms)
worst=$(median race_frame_max_ms)
decode=$(median decode_ms)
built=$(median build_ms)
sheets=$(median sheet_kb)
peak=$(median race_peak_kb)
barekb=$(median bare_peak_kb)
cores=$(median race_cpu_cores)
fps=$(median race_fps)
idlecores=$(median empty_cpu_cores)
idlefps=$(median empty_fps)

echo "empty frame:        ${empty} ms"
echo "race frame:         ${race} ms (worst ${worst} ms)"
echo "sheets decoded:     ${decode} ms"
echo "Track3 scene built: ${built} ms"
echo "decoded sheets:     ${sheets} kB; bare window ${barekb} kB; race peak ${peak} kB"
echo "race in real time:  ${cores} cores, ${fps} frames shown a second"
echo "empty frames alone: ${idlecores} cores, ${idlefps} frames shown a second (no race)"
two() { printf '%.2f' "$1"; }
line frame_ratio "$(two "$(median frame_ratio)")" x "<=" 3
line frame_max_ms "$(printf '%.1f' "$worst")" ms "<=" 41.7
line race_cpu_cores_1080 "$(two "$cores")" cores "<=" 2
line scene_build_ratio "$(two "$(median build_ratio)")" x "<=" 1.5
line peak_memory_ratio "$(two "$(median memory_ratio)")" x "<=" 1.3
