#!/usr/bin/env bash
# Benchmark of bramble-server (on demand, not in CI), against nginx serving the same document
# from loopback in the same run. Installs nginx and wrk when missing (Debian, as root or with
# sudo) and builds the server and the counting client when missing.
#
#   bench/server/run.sh [--runs N] [--seconds S] [--server BIN] [--client BIN]
#
# Per run (default 3 runs of 5 s per load): nginx GET of the document, the server's GET of it,
# votes at 64 connections, votes at 2,000. Then, once: votes counted against successful replies
# (an exact number of votes with bramble-server-bench), GETs while 200 slow-header and 2,000
# idle connections are held open, votes at 64 connections on a server whose staff desk has three
# members watching the poll's results (refreshed every second), and the peak memory of a fresh
# server while 8 clients each send a 128 MB header line. Ends with one BENCH line per goal.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
server="$root/build/server/bramble-server"
client="$root/build/bench/server/bramble-server-bench"
runs=3
seconds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --server) server="$2"; shift 2 ;;
    --client) client="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--seconds S] [--server BIN] [--client BIN]" >&2; exit 2 ;;
  esac
done

missing=()
command -v wrk >/dev/null 2>&1 || missing+=(wrk)
command -v nginx >/dev/null 2>&1 || [ -x /usr/sbin/nginx ] || missing+=(nginx-light)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "[ Bench ] installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"
if [ ! -x "$server" ] || [ ! -x "$client" ]; then
  cmake --build "$root/build" --target bramble-server bramble-server-bench
fi
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
[ "$(ulimit -n)" -ge 8192 ] || { echo "[ Bench ] needs 8192 open files (ulimit -n is $(ulimit -n))" >&2; exit 2; }

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Starts a server on a new data folder ($1, more arguments for serve after it); sets srv_pid and srv_port.
start_server() {
  local data="$1"; shift
  # One client sends every vote here: the per-client vote limit is lifted for the load.
  "$server" serve --port 0 --data "$data" --seed "$root/tests/server/fixtures/xml" --vote-limit 100000000 --quiet "$@" >"$data.log" 2>&1 &
  srv_pid=$!
  pids+=("$srv_pid")
  local base=""
  for _ in $(seq 1 200); do
    base="$(sed -n 's|^\[ Server \] listening on \(http://[^ ]*\)$|\1|p' "$data.log" | head -n1)"
    [ -n "$base" ] && break
    sleep 0.05
  done
  [ -n "$base" ] || { echo "[ Bench ] the server did not start:" >&2; cat "$data.log" >&2; exit 1; }
  srv_port="$(echo "$base" | sed 's|http://127.0.0.1:\([0-9]*\)/.*|\1|')"
}
start_server "$tmp/data"
"$server" poll set --data "$tmp/data" --cy "Cwestiwn prawf?" Ie Na Efallai --en "Test question?" Yes No Maybe >/dev/null
export BENCH_VOTE_BODY="answer=Ie"

# nginx: the same document at the same path, the same loopback, as many workers as cores.
nginx_port="$(free_port)"
mkdir -p "$tmp/www/app/xml" "$tmp/nginx"
cp "$tmp/data/publish/versions.xml" "$tmp/www/app/xml/versions.xml"
cat >"$tmp/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $tmp/nginx/nginx.pid;
error_log $tmp/nginx/error.log;
events { worker_connections 16384; }
http {
  access_log off;
  keepalive_requests 1000000;
  keepalive_timeout 60s;
  types { text/xml xml; }
  server { listen 127.0.0.1:$nginx_port; root $tmp/www; }
}
CONF
"$nginx_bin" -p "$tmp/nginx" -c "$tmp/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 1 100); do curl -sf "http://127.0.0.1:$nginx_port/app/xml/versions.xml" >/dev/null && break; sleep 0.05; done

srv="http://127.0.0.1:$srv_port/app"
ngx="http://127.0.0.1:$nginx_port/app"
threads=8
# wrk with a script; prints the RESULT_WRK line.
load() { # connections url script
  local t=$threads; [ "$1" -lt "$t" ] && t="$1"
  wrk -t"$t" -c"$1" -d"${seconds}s" --timeout 10s -s "$here/$3" "$2" | grep '^RESULT_WRK'
}
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
ratio() { python3 -c "print(f'{$1/$2:.3f}')"; }
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "min %s median %s max %s", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

echo "[ Bench ] bramble-server (threads: default) and nginx ($("$nginx_bin" -v 2>&1 | sed 's/.*\///')) on 127.0.0.1, $(nproc) cores, $runs runs of ${seconds}s per load"
doc_ratios=(); vote_ratios=(); p99_64=(); p99_2000=()
for run in $(seq 1 "$runs"); do
  n="$(load 64 "$ngx/xml/versions.xml" get.lua)"
  d="$(load 64 "$srv/xml/versions.xml" get.lua)"
  v="$(load 64 "$srv/wufoo/wufoo_submit.php" vote.lua)"
  v2="$(load 2000 "$srv/wufoo/wufoo_submit.php" vote.lua)"
  doc_ratios+=("$(ratio "$(field "$d" rps)" "$(field "$n" rps)")")
  vote_ratios+=("$(ratio "$(field "$v" rps)" "$(field "$n" rps)")")
  p99_64+=("$(field "$v" p99_ms)")
  p99_2000+=("$(field "$v2" p99_ms)")
  echo "[ Bench ] run $run: nginx document $(field "$n" rps)/s (p99 $(field "$n" p99_ms) ms); server document $(field "$d" rps)/s (p99 $(field "$d" p99_ms) ms); votes at 64 $(field "$v" rps)/s (p99 $(field "$v" p99_ms) ms); votes at 2000 $(field "$v2" rps)/s (p99 $(field "$v2" p99_ms) ms)"
done
echo "[ Bench ] document / nginx: $(stats "${doc_ratios[@]}")"
echo "[ Bench ] votes / nginx document: $(stats "${vote_ratios[@]}")"
echo "[ Bench ] vote p99 at 64 connections (ms): $(stats "${p99_64[@]}")"
echo "[ Bench ] vote p99 at 2000 connections (ms): $(stats "${p99_2000[@]}")"

# Every successful reply counted once: an exact number of votes, all replies awaited.
count() { "$server" poll results --data "$tmp/data" | sed -n 's/^Total: //p'; }
before="$(count)"
line="$("$client" --port "$srv_port" --path /app/wufoo/wufoo_submit.php --body "$BENCH_VOTE_BODY" --connections 64 --requests 100000 || true)"
after="$(count)"
ok="$(field "$line" ok)"
lost=$(( ok - (after - before) )); lost=${lost#-}
echo "[ Bench ] votes: 100000 sent, $ok answered 1, $((after - before)) counted by the server (difference $lost)"

# Slow and idle clients held open while others fetch the document.
python3 "$here/hold_connections.py" --port "$srv_port" --slow 200 --idle 2000 >"$tmp/hold.log" 2>&1 &
holder=$!
pids+=("$holder")
for _ in $(seq 1 100); do grep -q HOLDING "$tmp/hold.log" && break; sleep 0.1; done
sleep 2
slow_p99=()
for run in $(seq 1 "$runs"); do
  s="$(load 64 "$srv/xml/versions.xml" get.lua)"
  slow_p99+=("$(field "$s" p99_ms)")
  echo "[ Bench ] with 200 slow-header and 2000 idle connections, run $run: $(field "$s" rps)/s, p99 $(field "$s" p99_ms) ms"
done
kill -TERM "$holder" 2>/dev/null || true
echo "[ Bench ] p99 under slow clients (ms): $(stats "${slow_p99[@]}")"

# The staff desk under the same vote load: a fresh server with the desk, where three members of
# staff keep the poll page open (its results chart fetched every second) while votes arrive.
desk_password="a bench desk password"
printf '%s\n%s\n' "$desk_password" "$desk_password" | "$server" staff add bench --data "$tmp/data-desk" >/dev/null 2>&1
start_server "$tmp/data-desk" --staff-port 0
"$server" poll set --data "$tmp/data-desk" --cy "Cwestiwn prawf?" Ie Na Efallai --en "Test question?" Yes No Maybe >/dev/null
desk="$(sed -n 's|^\[ Desk \] staff desk on \(http://[^ ]*\)/$|\1|p' "$tmp/data-desk.log" | head -n1)"
# The same load first with nobody at the desk, for comparison on the same server.
alone_p99=(); desk_p99=()
for run in $(seq 1 "$runs"); do
  v="$(load 64 "http://127.0.0.1:$srv_port/app/wufoo/wufoo_submit.php" vote.lua)"
  alone_p99+=("$(field "$v" p99_ms)")
  echo "[ Bench ] votes at 64 on the server with the desk, nobody watching, run $run: $(field "$v" rps)/s, p99 $(field "$v" p99_ms) ms"
done
python3 "$here/desk_watchers.py" --desk "$desk" --name bench --password "$desk_password" --watchers 3 >"$tmp/watch.log" 2>&1 &
watcher=$!
pids+=("$watcher")
for _ in $(seq 1 100); do grep -q WATCHING "$tmp/watch.log" && break; sleep 0.1; done
grep -q WATCHING "$tmp/watch.log" || { echo "[ Bench ] the desk's watchers did not sign in:" >&2; cat "$tmp/watch.log" >&2; exit 1; }
for run in $(seq 1 "$runs"); do
  v="$(load 64 "http://127.0.0.1:$srv_port/app/wufoo/wufoo_submit.php" vote.lua)"
  desk_p99+=("$(field "$v" p99_ms)")
  echo "[ Bench ] votes at 64 with the desk's results page refreshing every second, run $run: $(field "$v" rps)/s, p99 $(field "$v" p99_ms) ms"
done
kill -TERM "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
echo "[ Bench ] the desk's chart meanwhile: $(sed -n 's/^WATCHED //p' "$tmp/watch.log")"
echo "[ Bench ] vote p99 at 64 connections, nobody at the desk (ms): $(stats "${alone_p99[@]}")"
echo "[ Bench ] vote p99 at 64 connections with the desk watching (ms): $(stats "${desk_p99[@]}")"

# Lines that never end: a fresh server's peak memory while 8 clients send 128 MB header lines.
start_server "$tmp/data-long"
base_rss=$(awk '/VmHWM/ {print $2}' "/proc/$srv_pid/status")
cut="$(python3 "$here/hold_connections.py" --port "$srv_port" --long-lines 8 --mb 128)"
peak_rss=$(awk '/VmHWM/ {print $2}' "/proc/$srv_pid/status")
peak_mb="$(python3 -c "print(f'{$peak_rss/1024:.1f}')")"
echo "[ Bench ] 8 header lines of 128 MB: $cut; peak RSS $peak_mb MB (at start $(python3 -c "print(f'{$base_rss/1024:.1f}')") MB)"

verdict() { python3 -c "import sys; v=float(sys.argv[1]); g=float(sys.argv[3]); op=sys.argv[2]; print('PASS' if {'>=':v>=g,'<':v<g,'<=':v<=g}[op] else 'FAIL')" "$1" "$2" "$3"; }
bench() { echo "BENCH name=$1 value=$2 unit=$3 goal=$4$5 result=$(verdict "$2" "$4" "$5")"; }
bench vote_vs_nginx "$(median "${vote_ratios[@]}")" ratio '>=' 0.5
bench document_vs_nginx "$(median "${doc_ratios[@]}")" ratio '>=' 0.7
bench vote_p99_ms_64 "$(median "${p99_64[@]}")" ms '<' 50
bench vote_p99_ms_64_desk_watching "$(median "${desk_p99[@]}")" ms '<' 50
bench vote_p99_ms_2000 "$(median "${p99_2000[@]}")" ms '<' 50
bench votes_lost "$lost" votes '<=' 0
bench p99_ms_under_slow_clients "$(median "${slow_p99[@]}")" ms '<' 50
bench peak_rss_mb_long_lines "$peak_mb" MB '<' 64
