#!/usr/bin/env bash
# The installed server: `cmake --install` of the server component into a temporary prefix, the
# prefix moved elsewhere (the program finds its share folder from its own path), then `serve` run
# from there with no build or source folder named: it seeds the shipped documents, serves the
# player page and the sample videos (with ranges), answers healthz, and stops cleanly on SIGTERM.
# The installed systemd unit passes `systemd-analyze verify` and its environment file is root's only.
# Usage: server_installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/serve.log" ] && sed 's/^/  serve: /' "$work/serve.log"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" --component server >/dev/null
mv "$work/prefix" "$work/moved"
bin="$work/moved/bin/bramble-server"
[ -x "$bin" ] || fail "no bin/bramble-server in the prefix"
[ -f "$work/moved/share/bramble-server/static/vimeo/html5holder.html" ] || fail "no static folder in share/"

# The unit names the program of the prefix it was installed to.
cmake --install "$build" --prefix "$work/moved" --component server >/dev/null
unit="$work/moved/lib/systemd/system/bramble-server.service"
grep -q "^ExecStart=$bin serve " "$unit" || fail "the unit does not start $bin"
verify=$(systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify complains: $verify"
[ "$(stat -c %a "$work/moved/etc/bramble-server/environment")" = 600 ] || fail "the environment file is not mode 600"

# From / with a clean environment: nothing points at the build or the sources.
(cd / && exec env -i PATH=/usr/bin:/bin "$bin" serve --data "$work/data" --port 0 --quiet >"$work/serve.log" 2>&1) &
pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/serve.log")
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || fail "serve ended before it listened"
  sleep 0.1
done
[ -n "$url" ] || fail "serve did not listen within 10 s"
grep -q "$src" "$work/serve.log" && fail "serve names the source tree"

get() { curl -sS --max-time 10 "$@"; }
get -o "$work/versions.xml" "${url}xml/versions.xml"
cmp -s "$work/versions.xml" "$src/xml/versions.xml" || fail "versions.xml is not the shipped one"
for doc in "$src"/xml/*.xml; do
  name=$(basename "$doc")
  [ "$name" = versions.xml ] && continue
  get -o "$work/doc" "${url}xml/$name"
  cmp -s "$work/doc" "$doc" || fail "xml/$name is not the shipped document"
done
[ "$(get "${url}healthz")" = ok ] || fail "healthz is not ok"
get -f -o /dev/null "${url}vimeo/html5holder.html" || fail "no player page"
feed=$(get "${url}vimeo/video_list.php")
[ "$(printf '%s' "$feed" | grep -c '"media_url"')" -eq 2 ] || fail "the feed does not list the two sample videos: $feed"
media=$(printf '%s' "$feed" | sed -n 's/.*"media_url": *"\([^"]*\)".*/\1/p' | head -1)
code=$(get -o /dev/null -w '%{http_code}' -r 0-99 "$media")
[ "$code" = 206 ] || fail "a range of $media answered $code"

kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "serve exited with $rc on SIGTERM"
grep -q "stopped" "$work/serve.log" || fail "serve did not say it stopped"
echo "installed server: documents, player page, videos and healthz served from a moved prefix"
