#!/usr/bin/env bash
# Cold start of the app to the first paint of the launch picture and of the splash screen,
# offline, against a bare plain Qt window's first paint measured in the same round (a bare
# window with an OpenGL viewport is printed beside it); then the splash with a content server
# that accepts the connection and never answers. Each round runs every program once, so every
# ratio compares runs made side by side; min / median / max over RUNS rounds are printed.
#   RUNS=7 SILENT_RUNS=3 BRAMBLE_SCREEN=1920x1080 bench/startup/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${DISPLAY:-}" ]; then
  # No display: run the whole measurement on a virtual one.
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
RUNS=${RUNS:-7}
SILENT_RUNS=${SILENT_RUNS:-3}
. scripts/bench-lib.sh
cmake --build build --target bramble bench_bare_window >/dev/null
export BRAMBLE_SCREEN=${BRAMBLE_SCREEN:-1920x1080}
. scripts/qt-env.sh
storage=$(mktemp -d)
silent_pid=
trap 'rm -rf "$storage"; [ -z "$silent_pid" ] || kill "$silent_pid" 2>/dev/null || true' EXIT
export BRAMBLE_STORAGE=$storage
offline=http://127.0.0.1:9/app/   # nothing listens there

# Milliseconds from start to exit; the programs end themselves right after the frame counted.
time_ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
app() { BRAMBLE_CONTENT_SERVER=$offline BRAMBLE_QUIT_AT=$1 time_ms build/bramble; }

echo "screen $BRAMBLE_SCREEN, $RUNS rounds, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
# One warm-up round: the files in the page cache, the saved data written once.
app launch >/dev/null; app splash >/dev/null; time_ms build/bench/startup/bench_bare_window >/dev/null
bare=(); gl=(); launch=(); splash=()
for _ in $(seq 1 "$RUNS"); do
  bare+=("$(time_ms build/bench/startup/bench_bare_window)")
  gl+=("$(time_ms build/bench/startup/bench_bare_window --gl)")
  launch+=("$(app launch)")
  splash+=("$(app splash)")
done
stats "bare plain window, first paint (ms)" "${bare[@]}"
stats "bare window with OpenGL viewport (ms)" "${gl[@]}"
stats "app, launch picture painted (ms)" "${launch[@]}"
stats "app, splash painted (ms)" "${splash[@]}"
ratios gl_ratio gl bare
stats "OpenGL viewport window / plain window" "${gl_ratio[@]}"
ratios launch_ratio launch bare
stats "launch picture / plain window" "${launch_ratio[@]}"
ratios splash_ratio splash bare
stats "splash / plain window" "${splash_ratio[@]}"

# A server that takes the connection and never answers.
exec 3< <(python3 -c '
import socket
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0)); s.listen(64); print(s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept()[0])
')
silent_pid=$!
read -r port <&3
silent=()
for _ in $(seq 1 "$SILENT_RUNS"); do
  ms=$(BRAMBLE_CONTENT_SERVER=http://127.0.0.1:$port/app/ BRAMBLE_QUIT_AT=splash time_ms build/bramble)
  silent+=("$(awk "BEGIN {printf \"%.2f\", $ms / 1000}")")
done
stats "silent server, splash painted (s)" "${silent[@]}"

bench_line launch_paint_ratio "$(median "${launch_ratio[@]}")" x "<=" 1.5
bench_line splash_paint_ratio "$(median "${splash_ratio[@]}")" x "<=" 3
bench_line silent_server_splash_s "$(median "${silent[@]}")" s "<=" 5
