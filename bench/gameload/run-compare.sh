#!/usr/bin/env bash
# tarvona-server's relay cost beside two yardsticks, under the same load in the same run:
# the floor (floor/FloorRelay.cpp: one thread, epoll, about the least a WebSocket relay costs
# on this kernel) and Node's `ws` (node/relay.js). Each relay runs alone on the relay cores,
# the load generator on the client cores, and tarvona_gameload measures each one's CPU by
# its process id (--url / --server-pid).
#
# Loads: the game's pace (PAIRS matches, each client moving 20 times a second) with
# tarvona-server at its default network thread count and with one thread; and flat out
# (every move answered at once) with one network thread; and CONNECTIONS idle introduced
# clients (resident memory per connection). Prints each run's JSON line tagged with its
# relay, then one summary line per load: each relay's CPU us per relayed frame and round
# trips run by run, and ours against the floor and Node as a ratio of CPU per frame and of
# frames per CPU-second.
#
# Usage: bench/gameload/run-compare.sh [BUILD_DIR]
#   RELAY_CORES (8,9)  CLIENT_CORES (10-13)  PAIRS (1000)  RUN_SECONDS (10)  REPEATS (1)
#   CONNECTIONS (10000, idle)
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
connections="${CONNECTIONS:-10000}"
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
  local kind=$1 name=$2 flat=0 args=()
  case "$name" in
    paced) args=(relay --pairs "$pairs" --seconds "$seconds" --rate 20) ;;
    flat) args=(relay --pairs "$pairs" --seconds "$seconds") flat=1 ;;
    idle) args=(idle --connections "$connections") ;;
  esac
  start_relay "$kind" "$flat"
  # The relay's own thread count (the generator's server_threads only labels its runs).
  local threads line
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  line=$(taskset -c "$client_cores" "$load" "${args[@]}" --url "ws://127.0.0.1:$port/" --server-pid "$pid" \
    --client-threads 4 || true)
  stop_relay
  [ -n "$line" ] || line='{"failed":true}'
  echo "{\"relay\":\"$kind\",\"load\":\"$name\",\"relay_threads\":${threads:-0},${line#\{}" | tee -a "$work/results"
}

summary() {
  python3 - "$work/results" "$1" <<'EOF'
import json, sys
load = sys.argv[2]
runs = [r for r in map(json.loads, filter(str.strip, open(sys.argv[1]))) if r["load"] == load]
kinds = ["ours-default", "ours-1", "floor", "node"]
out = {"summary": load}
if load == "idle":
    for k in kinds:
        got = [r["bytes_per_connection"] for r in runs if r["relay"] == k and "bytes_per_connection" in r]
        if got: out[k + "_bytes_per_connection"] = got
    print(json.dumps(out, separators=(",", ":")))
    sys.exit()
# Per relay: CPU us per relayed frame of each run, then their mean.
us = {}
for k in kinds:
    got = [1e6 / r["relayed_per_server_cpu_s"] for r in runs if r["relay"] == k and r.get("relayed_per_server_cpu_s")]
    if not got: continue
    us[k] = sum(got) / len(got)
    out[k + "_cpu_us_per_frame"] = [round(v, 2) for v in got]
    out[k + "_rtt_p50_p99_us"] = [[r["rtt_p50_us"], r["rtt_p99_us"]] for r in runs if r["relay"] == k]
out["faults"] = sum(r.get(f, 0) for r in runs for f in ("lost", "duplicated", "reordered", "misrouted", "failed_clients"))
# Ours against each yardstick, from the means: CPU per frame (lower is better) and its
# inverse, frames per CPU-second (higher is better).
for ours in ["ours-default", "ours-1"]:
    for peer in ["floor", "node"]:
        if ours in us and peer in us:
            out[ours + "_cpu_per_frame_vs_" + peer] = round(us[ours] / us[peer], 3)
            out[ours + "_frames_per_cpu_s_vs_" + peer] = round(us[peer] / us[ours], 3)
print(json.dumps(out, separators=(",", ":")))
EOF
}

# Relay file descriptors: 10,000 idle connections need more than a default soft limit.
ulimit -n "$(ulimit -Hn)"
for name in paced flat idle; do
  kinds=(ours-1 floor)
  [ "$name" = paced ] && kinds=(ours-default "${kinds[@]}")
  [ "$name" = idle ] && kinds=(ours-default floor)
  [ "$have_node" = 1 ] && kinds+=(node)
  for _ in $(seq "$repeats"); do
    for kind in "${kinds[@]}"; do run_one "$kind" "$name"; done
  done
  summary "$name"
done
