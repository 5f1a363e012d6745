#!/usr/bin/env bash
# The load figures' yardstick relay must carry the generator's load without a fault, or its
# ratios mean nothing: a one-second run of five pairs through it (their introductions are
# over 125 bytes, so the two-byte length form is read too), and all of them leaving.
set -euo pipefail
dir="$(dirname "$TARVONA_BIN")/bench/gameload"
if [ ! -x "$dir/tarvona_floor_relay" ] || [ ! -x "$dir/tarvona_gameload" ]; then
  echo "gameload_floor: benchmarks not built; skipping"
  exit 0
fi
work=$(mktemp -d)
relay=""
trap '[ -z "$relay" ] || kill "$relay" 2>/dev/null || true; rm -rf "$work"' EXIT
"$dir/tarvona_floor_relay" --port-file "$work/port" >"$work/relay.log" 2>&1 &
relay=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -1 "$work/port")

out=$("$dir/tarvona_gameload" relay --url "ws://127.0.0.1:$port/" --server-pid "$relay" \
  --pairs 5 --seconds 1 --client-threads 1 2>&1 || true)
echo "$out"
grep -q '"lost":0,"duplicated":0,"reordered":0,"misrouted":0,"failed_clients":0' <<<"$out"
grep -q '"received":[1-9]' <<<"$out"

# Every client has gone by now: closing them all must have left the relay running.
sleep 0.2
kill -0 "$relay"
