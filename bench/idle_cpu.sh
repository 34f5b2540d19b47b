#!/usr/bin/env bash
# CPU share of the editor at rest with a full table of Note rules: starts bench_idle
# offscreen, lets it settle, then reads its CPU time from /proc over SECONDS seconds.
#   bash bench/idle_cpu.sh <build dir> [seconds, default 60]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
settle=5
exe="$build/bench/bench_idle"
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

QT_QPA_PLATFORM=offscreen "$exe" > "$build/bench/idle.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q ready "$build/bench/idle.out" 2>/dev/null && break; sleep 0.2; done
sleep "$settle"
before=$(cpu_ticks $pid)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ticks $pid)
end=$(date +%s.%N)
share=$(echo "scale=4; 100 * ($after - $before) / $hz / ($end - $start)" | bc)
printf "idle CPU with a full table of Note rules: %.3f %% of a core over %s s\n" "$share" "$seconds"
