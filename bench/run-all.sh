#!/usr/bin/env bash
# Runs every benchmark (bench/*/run.sh), or the areas named, one after another, keeps each
# one's output in build/bench-logs/AREA.log and ends with the table of all BENCH lines.
#   bench/run-all.sh [startup assets server ...]
set -uo pipefail
cd "$(dirname "$0")/.."
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
  for f in bench/*/run.sh; do areas+=("$(basename "$(dirname "$f")")"); done
fi
mkdir -p build/bench-logs
status=0
for area in "${areas[@]}"; do
  echo "[ bench ] $area"
  if ! "bench/$area/run.sh" >"build/bench-logs/$area.log" 2>&1; then
    echo "[ bench ] $area: the run failed, see build/bench-logs/$area.log"
    status=1
  fi
  grep -c '^BENCH ' "build/bench-logs/$area.log" | xargs -I{} echo "[ bench ] $area: {} results"
done
echo
printf '%-10s %-44s %12s %-6s %-10s %s\n' area name value unit goal result
for area in "${areas[@]}"; do
  grep '^BENCH ' "build/bench-logs/$area.log" 2>/dev/null | sed 's/^BENCH //' | while read -r line; do
    declare -A f=()
    for kv in $line; do f[${kv%%=*}]=${kv#*=}; done
    printf '%-10s %-44s %12s %-6s %-10s %s\n' "$area" "${f[name]}" "${f[value]}" "${f[unit]}" "${f[goal]}" "${f[result]}"
    [ "${f[result]}" = PASS ] || echo "FAIL" >>"build/bench-logs/.failed"
  done
done
if [ -f build/bench-logs/.failed ]; then status=1; rm -f build/bench-logs/.failed; fi
exit $status
