#!/usr/bin/env bash
# Cold start of the app, offline, to the launch image painted and to the main menu, against a
# bare Qt window to its first paint. Prints medians over RUNS runs and the ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${RUNS:-7}
cmake --build build --target bramble bench_bare_window >/dev/null
export BRAMBLE_SCREEN=${BRAMBLE_SCREEN:-1024x768}
export BRAMBLE_CONTENT_SERVER=http://127.0.0.1:9/app/   # nothing listens: an offline start
. scripts/qt-env.sh
storage=$(mktemp -d)
trap 'rm -rf "$storage"' EXIT
export BRAMBLE_STORAGE=$storage

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
time_ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }

run_all() {
  local bare=() launch=() menu=()
  for _ in $(seq 1 "$RUNS"); do
    bare+=("$(time_ms build/bench/startup/bench_bare_window)")
    launch+=("$(BRAMBLE_QUIT_AT=launch time_ms build/bramble)")
    menu+=("$(BRAMBLE_QUIT_AT=menu time_ms build/bramble)")
  done
  b=$(printf '%s\n' "${bare[@]}" | median)
  l=$(printf '%s\n' "${launch[@]}" | median)
  m=$(printf '%s\n' "${menu[@]}" | median)
  echo "bare Qt window, first paint:   ${b} ms"
  echo "app, launch image painted:     ${l} ms  (x$(awk "BEGIN {printf \"%.2f\", $l/$b}"))"
  echo "app, main menu shown:          ${m} ms  (x$(awk "BEGIN {printf \"%.2f\", $m/$b}"))"
}

if [ -z "${DISPLAY:-}" ]; then
  # No display: run the whole measurement again on a virtual one.
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
run_all
