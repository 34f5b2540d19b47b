#!/usr/bin/env bash
# Runs each fuzz target, one after the other, for a bounded number of executions or seconds
# (whichever ends first) and prints one line per target: executions, seconds, executions per
# second, corpus size and findings (crash, leak or time-out inputs kept).
set -uo pipefail
runs=$1; seconds=$2; dir=$3; shift 3
status=0
for name in "$@"; do
  work="$dir/$name.work"
  mkdir -p "$work/corpus" "$work/findings"
  log="$work/last.log"
  start=$(date +%s.%N)
  "$dir/$name" -runs="$runs" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/findings/" -print_final_stats=1 "$work/corpus" >"$log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  findings=$(find "$work/findings" -type f | wc -l)
  secs=$(echo "$end - $start" | bc)
  printf '%-20s %10s executions %7.1f s %8.0f exec/s  corpus %5d  findings %d  (exit %d)\n' \
      "$name" "${execs:-?}" "$secs" "$(echo "${execs:-0} / $secs" | bc -l)" "$(ls "$work/corpus" | wc -l)" "$findings" "$rc"
  [ "$rc" -eq 0 ] || { status=1; tail -n 30 "$log"; }
done
exit $status
