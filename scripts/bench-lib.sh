# Shared by the benchmarks (bench/*/run.sh): statistics over rounds and the BENCH lines.
# shellcheck shell=bash

# median V... : the middle value (the upper of the two middle ones for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int(NR/2)+1]}'; }

# stats LABEL V... : prints "LABEL: min .. median .. max" over the values.
stats() {
  local label=$1; shift
  printf '%-44s min %8s  median %8s  max %8s\n' "$label:" \
    "$(printf '%s\n' "$@" | sort -g | head -1)" "$(median "$@")" "$(printf '%s\n' "$@" | sort -g | tail -1)"
}

# ratios OUT A B : OUT[i] = A[i] / B[i], the values of one round divided side by side.
ratios() {
  local -n out=$1 a=$2 b=$3
  out=()
  local i
  for i in "${!a[@]}"; do out+=("$(awk "BEGIN {printf \"%.3f\", ${a[$i]} / (${b[$i]} > 0 ? ${b[$i]} : 1)}")"); done
}

# bench_line NAME VALUE UNIT OP GOAL : the one line per goal that bench/run-all.sh collects.
bench_line() {
  local name=$1 value=$2 unit=$3 op=$4 goal=$5 result
  result=$(awk -v v="$value" -v g="$goal" -v op="$op" 'BEGIN {
    ok = (op == "<=") ? v <= g : (op == "<") ? v < g : (op == ">=") ? v >= g : (op == ">") ? v > g : v == g
    print ok ? "PASS" : "FAIL" }')
  echo "BENCH name=$name value=$value unit=$unit goal=$op$goal result=$result"
}
