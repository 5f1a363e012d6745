#!/usr/bin/env bash
# tarvona-server's relay cost beside two yardsticks, under the same load in the same run:
# the floor (floor/FloorRelay.cpp: one thread, epoll, about the least a WebSocket relay costs
# on this kernel) and Node's `ws` (node/relay.js). Each relay runs alone on the relay cores,
# the load generator on the client cores, and tarvona_gameload measures each one's CPU by
# its process id (--url / --server-pid).
#
# Loads: the game's pace (PAIRS matches, each client moving 20 times a second) with
# tarvona-server at its default network thread count and with one thread; and flat out
# (every move answered at once) with one network thread. Prints each run's JSON line tagged
# with its relay, then one summary line per load: CPU us per relayed frame of each relay,
# ours as a ratio to the floor's and to Node's, and relayed frames per CPU-second.
#
# Usage: bench/gameload/run-compare.sh [BUILD_DIR]
#   RELAY_CORES (8,9)  CLIENT_CORES (10-13)  PAIRS (1000)  RUN_SECONDS (10)  REPEATS (1)
# `ws` comes from the npm registry into a cache outside the repository
# (TARVONA_NODE_CACHE, default ~/.cache/tarvona/node-relay); without it Node is left out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
load="$build/bench/gameload/tarvona_gameload"
floor="$build/bench/gameload/tarvona_floor_relay"
server="$build/server/tarvona-server"
relay_cores="${RELAY_CORES:-8,9}"
client_cores="${CLIENT_CORES:-10-13}"
pairs="${PAIRS:-1000}"
seconds="${RUN_SECONDS:-10}"
repeats="${REPEATS:-1}"
node_cache="${TARVONA_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvona/node-relay}"

work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

have_node=0
if command -v node >/dev/null && command -v npm >/dev/null; then
  if [ ! -f "$node_cache/node_modules/ws/package.json" ]; then
    mkdir -p "$node_cache"
    cp "$here/node/package.json" "$node_cache/"
    (cd "$node_cache" && npm install --omit=dev --no-package-lock --silent >/dev/null 2>&1) || true
  fi
  [ -f "$node_cache/node_modules/ws/package.json" ] && have_node=1
fi
[ "$have_node" = 1 ] || echo "run-compare: no node or no ws from the npm registry; Node is left out" >&2

# start_relay KIND [FLAT]: starts one relay on the relay cores; sets pid and port.
start_relay() {
  local kind=$1 flat=${2:-0}
  rm -f "$work/port"
  case "$kind" in
    ours-default|ours-1)
      local env=(TARVONA_SERVER_CONNECTIONS_PER_ADDRESS=0 TARVONA_SERVER_REQUEST_LOG=0)
      [ "$kind" = ours-1 ] && env+=(TARVONA_SERVER_NETWORK_THREADS=1)
      # Flat out the per-client frame limit would drop the load itself as a flood.
      [ "$flat" = 1 ] && env+=(TARVONA_GAME_FRAMES_PER_SECOND=1000000000 TARVONA_GAME_FRAME_BURST=1000000000)
      rm -f "$work/players.db"
      env "${env[@]}" taskset -c "$relay_cores" "$server" --db "sqlite:$work/players.db" --http-port 0 \
        --port-file "$work/port" >"$work/$kind.log" 2>&1 &
      ;;
    floor) taskset -c "$relay_cores" "$floor" --port-file "$work/port" >"$work/$kind.log" 2>&1 & ;;
    node) NODE_PATH="$node_cache/node_modules" taskset -c "$relay_cores" node "$here/node/relay.js" \
            --port-file "$work/port" >"$work/$kind.log" 2>&1 & ;;
  esac
  pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  port=$(head -1 "$work/port")
}

stop_relay() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# run_one KIND LOAD: one run of the generator against one relay; prints its tagged JSON line.
run_one() {
  local kind=$1 name=$2 flat=0 threads=2 args=()
  [ "$name" = paced ] && args+=(--rate 20) || flat=1
  [ "$kind" = ours-default ] || threads=1
  start_relay "$kind" "$flat"
  local line
  line=$(taskset -c "$client_cores" "$load" relay --url "ws://127.0.0.1:$port/" --server-pid "$pid" \
    --pairs "$pairs" --seconds "$seconds" --server-threads "$threads" --client-threads 4 "${args[@]}" || true)
  stop_relay
  [ -n "$line" ] || line='{"failed":true}'
  echo "{\"relay\":\"$kind\",\"load\":\"$name\",${line#\{}" | tee -a "$work/results"
}

summary() {
  python3 - "$work/results" "$1" <<'EOF'
import json, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
load = sys.argv[2]
def per_frame(kind):
    rates = [r["relayed_per_server_cpu_s"] for r in runs
             if r["relay"] == kind and r["load"] == load and r.get("relayed_per_server_cpu_s")]
    return 1e6 / (sum(rates) / len(rates)) if rates else None
out = {"summary": load}
kinds = ["ours-default", "ours-1", "floor", "node"]
us = {k: per_frame(k) for k in kinds}
for k in kinds:
    if us[k]: out[k + "_cpu_us_per_frame"] = round(us[k], 2)
for k in kinds:
    if us[k]: out[k + "_frames_per_cpu_s"] = round(1e6 / us[k])
for ours in ["ours-default", "ours-1"]:
    for peer in ["floor", "node"]:
        if us[ours] and us[peer]: out[ours + "_vs_" + peer] = round(us[ours] / us[peer], 3)
print(json.dumps(out, separators=(",", ":")))
EOF
}

for name in paced flat; do
  kinds=(ours-1 floor)
  [ "$name" = paced ] && kinds=(ours-default "${kinds[@]}")
  [ "$have_node" = 1 ] && kinds+=(node)
  for _ in $(seq "$repeats"); do
    for kind in "${kinds[@]}"; do run_one "$kind" "$name"; done
  done
  summary "$name"
done
