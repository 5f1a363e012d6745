#!/usr/bin/env bash
# A one-second run of the game server's load generator: five pairs exchange game frames
# through a real server; it fails on any lost, duplicated, reordered or misrouted frame.
set -euo pipefail
load="$(dirname "$TARVONA_BIN")/bench/gameload/tarvona_gameload"
if [ ! -x "$load" ]; then
  echo "gameload_smoke: $load not built (benchmarks off); skipping"
  exit 0
fi
out=$("$load" relay --pairs 5 --seconds 1 --server-threads 1 --client-threads 1 2>&1 || true)
echo "$out"
grep -q '"lost":0,"duplicated":0,"reordered":0,"misrouted":0,"failed_clients":0' <<<"$out"
