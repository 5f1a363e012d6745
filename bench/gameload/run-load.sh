#!/usr/bin/env bash
# The game server's load figures: relay throughput on one server core and on several,
# round trips at 10, 100 and 1,000 matches (as fast as possible, and paced at the per-client
# frame limit of 20 a second), memory per idle connection at 10,000 connections, and last
# tarvona-server beside the floor relay and Node's `ws` under the same load (run-compare.sh).
# Usage: bench/gameload/run-load.sh [BUILD_DIR]   (one JSON line per run)
set -euo pipefail
build="${1:-build}"
load="$build/bench/gameload/tarvona_gameload"
cores=$(nproc)
many=$(( cores / 2 > 1 ? cores / 2 : 1 ))
clients=$(( cores - many > 1 ? cores - many : 1 ))

for pairs in 10 100 1000; do
  "$load" relay --pairs "$pairs" --seconds 10 --server-threads 1 --client-threads 4
done
"$load" relay --pairs 1000 --seconds 10 --server-threads "$many" --client-threads "$clients"
for pairs in 10 100 1000; do
  "$load" relay --pairs "$pairs" --seconds 10 --rate 20 --server-threads "$many" --client-threads 4 --realtime
done
"$load" idle --connections 10000 --server-threads 2 --client-threads 4
"$(dirname "$0")/run-compare.sh" "$build"
