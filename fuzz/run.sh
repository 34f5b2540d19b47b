#!/usr/bin/env bash
# Runs each fuzz target, one after the other, for a bounded number of executions or seconds
# (whichever ends first) and prints one line per target: executions, seconds, executions per
# second, corpus size, covered edges and findings (crash, leak or time-out inputs kept).
# A target's new inputs go to DIR/<target>.work/corpus; the seeds fuzz_seeds wrote to
# DIR/seeds/<target> (the program's own stream, files and replies) are read, never written.
set -uo pipefail

# Inputs are at most 8192 bytes, except where a sound input is longer: a table stream is
# 24844 bytes.
max_len_of() {
  case $1 in
    fuzz_tablestream) echo 32768 ;;
    *) echo 8192 ;;
  esac
}

runs=$1; seconds=$2; dir=$3; shift 3
status=0
for name in "$@"; do
  work="$dir/$name.work"
  mkdir -p "$work/corpus" "$work/findings"
  log="$work/last.log"
  start=$(date +%s.%N)
  seeds=()
  [ -d "$dir/seeds/$name" ] && seeds=("$dir/seeds/$name")
  "$dir/$name" -runs="$runs" -max_total_time="$seconds" -max_len="$(max_len_of "$name")" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/findings/" -print_final_stats=1 "$work/corpus" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  end=$(date +%s.%N)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  findings=$(find "$work/findings" -type f | wc -l)
  secs=$(echo "$end - $start" | bc)
  # The last status line libFuzzer printed: "cov: N" is the edges covered.
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  printf '%-20s %10s executions %7.1f s %8.0f exec/s  corpus %5d  edges %5s  findings %d  (exit %d)\n' \
      "$name" "${execs:-?}" "$secs" "$(echo "${execs:-0} / $secs" | bc -l)" "$(ls "$work/corpus" | wc -l)" "${edges:-?}" "$findings" "$rc"
  [ "$rc" -eq 0 ] || { status=1; tail -n 30 "$log"; }
done
exit $status
