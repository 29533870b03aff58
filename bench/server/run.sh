#!/usr/bin/env bash
# Benchmark of bramble-server (on demand, not in CI): a bounded load of poll votes at 64
# connections, then the same for a static document (xml/versions.xml) for comparison. Uses wrk
# when it is installed, else bramble-server-bench. Prints requests per second and p99 latency,
# and checks that the votes the server counted equal the votes sent (exit 1 if not).
#
#   bench/server/run.sh [--server BIN] [--client BIN] [--votes N] [--seconds S] [--connections N] [--no-wrk]
#
# Everything runs on 127.0.0.1 with a temporary data folder. The load is bounded: by count with
# the own client (--votes, default 100000 of each kind), by time with wrk (--seconds, default 10
# of each kind).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
server="$root/build/server/bramble-server"
client="$root/build/bench/server/bramble-server-bench"
votes=100000
seconds=10
connections=64
use_wrk=1
while [ $# -gt 0 ]; do
  case "$1" in
    --server) server="$2"; shift 2 ;;
    --client) client="$2"; shift 2 ;;
    --votes) votes="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --connections) connections="$2"; shift 2 ;;
    --no-wrk) use_wrk=0; shift ;;
    *) echo "usage: $0 [--server BIN] [--client BIN] [--votes N] [--seconds S] [--connections N] [--no-wrk]" >&2; exit 2 ;;
  esac
done
[ -x "$server" ] || { echo "[ Bench ] no server at $server (build it first)" >&2; exit 2; }
if [ "$use_wrk" = 1 ] && command -v wrk >/dev/null 2>&1; then tool=wrk; else tool=client; fi
if [ "$tool" = client ] && [ ! -x "$client" ]; then
  echo "[ Bench ] no wrk and no client at $client (cmake --build build --target bramble-server-bench)" >&2; exit 2
fi

tmp="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid"; wait "$pid" || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

"$server" serve --port 0 --data "$tmp/data" --seed "$root/tests/server/fixtures/xml" --quiet \
  --threads $((connections + 16)) >"$tmp/server.log" 2>&1 &
pid=$!
base=""
for _ in $(seq 1 200); do
  base="$(sed -n 's|^\[ Server \] listening on \(http://[^ ]*\)$|\1|p' "$tmp/server.log" | head -n1)"
  [ -n "$base" ] && break
  sleep 0.05
done
[ -n "$base" ] || { echo "[ Bench ] the server did not start:" >&2; cat "$tmp/server.log" >&2; exit 1; }
port="$(echo "$base" | sed 's|http://127.0.0.1:\([0-9]*\)/.*|\1|')"
"$server" poll set --data "$tmp/data" --cy "Cwestiwn prawf?" Ie Na Efallai \
  --en "Test question?" Yes No Maybe >/dev/null
vote_body="answer=Ie"

echo "[ Bench ] bramble-server at $base, $connections connections, tool: $tool, $(nproc) cores"
sent=0
if [ "$tool" = wrk ]; then
  threads=4
  out="$(BENCH_VOTE_BODY="$vote_body" \
    wrk -t$threads -c"$connections" -d"${seconds}s" --timeout 10s -s "$here/vote.lua" "${base}wufoo/wufoo_submit.php")"
  sent="$(echo "$out" | sed -n 's/^VOTES_SENT //p')"
  refused="$(echo "$out" | sed -n 's/^VOTES_REFUSED //p')"
  vote_line="$(echo "$out" | grep '^RESULT_WRK')"
  get_line="$(wrk -t$threads -c"$connections" -d"${seconds}s" --timeout 10s -s "$here/get.lua" "${base}xml/versions.xml" | grep '^RESULT_WRK')"
else
  vote_line="$("$client" --port "$port" --path /app/wufoo/wufoo_submit.php --body "$vote_body" \
    --connections "$connections" --requests "$votes")" || true
  sent="$votes"
  refused="$(echo "$vote_line" | sed 's/.* failed=\([0-9]*\).*/\1/')"
  get_line="$("$client" --port "$port" --path /app/xml/versions.xml --connections "$connections" --requests "$votes")" || true
fi
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
counted="$("$server" poll results --data "$tmp/data" | sed -n 's/^Total: //p')"

printf '[ Bench ] votes (POST wufoo/wufoo_submit.php): %s req/s, p50 %s ms, p99 %s ms, max %s ms\n' \
  "$(field "$vote_line" rps)" "$(field "$vote_line" p50_ms)" "$(field "$vote_line" p99_ms)" "$(field "$vote_line" max_ms)"
printf '[ Bench ] static document (GET xml/versions.xml): %s req/s, p50 %s ms, p99 %s ms, max %s ms\n' \
  "$(field "$get_line" rps)" "$(field "$get_line" p50_ms)" "$(field "$get_line" p99_ms)" "$(field "$get_line" max_ms)"
echo "[ Bench ] votes sent: $sent, refused: $refused, counted by the server: $counted"
if [ "$refused" = 0 ] && [ "$counted" = "$sent" ]; then
  echo "[ Bench ] OK: every vote sent was counted once"
else
  echo "[ Bench ] MISMATCH: the server's count differs from the votes sent" >&2
  exit 1
fi
