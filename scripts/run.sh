#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, starts the local content server (its data folder
# under build/) and runs the app against it. BRAMBLE_SCREEN=WxH opens a window of that size.
# Without a display the app runs on a virtual one and saves snapshots of the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
. scripts/qt-env.sh

server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -x build/server/bramble-server ]; then
  log=build/server.log
  build/server/bramble-server serve --port "${BRAMBLE_SERVER_PORT:-0}" --data build/server-data >"$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    url=$(grep -o 'http://127.0.0.1:[0-9]*/app/' "$log" | head -n 1 || true)
    [ -n "$url" ] && break
    sleep 0.1
  done
  if [ -n "${url:-}" ]; then
    export BRAMBLE_CONTENT_SERVER="$url"
    echo "[ run ] content server at $url (log: $log)"
  else
    echo "[ run ] the content server did not start; see $log" >&2
  fi
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export BRAMBLE_SNAPSHOT_DIR=${BRAMBLE_SNAPSHOT_DIR:-$PWD/build/snapshots}
  mkdir -p "$BRAMBLE_SNAPSHOT_DIR"
  echo "[ run ] no display: running on a virtual one; snapshots in $BRAMBLE_SNAPSHOT_DIR"
  size=${BRAMBLE_SCREEN:-1920x1080}
  xvfb-run -a -s "-screen 0 ${size}x24" build/bramble
else
  build/bramble
fi
