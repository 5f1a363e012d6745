#!/usr/bin/env bash
# The game server's figures over three nodes on one Redis, against one node: 1,000 matches
# split across nodes at the game's pace (20 moves a second per client) and flat out; Redis
# killed for 10 s under that load and started again on the same port and data folder; each
# node's /metrics parsed and compared between two samples, and a screenshot of /status.
# Every figure is taken twice. Cores: Redis 14, nodes 8-9, 10-11 and 12-13 (the one node
# alone: 8-9), the load generator 3-7; the checks (curl, Python, Chromium) float.
# Usage: bench/gameload/run-nodes.sh [BUILD_DIR] [OUT_DIR]   (one JSON line per run, also in
# OUT_DIR/results.jsonl; logs, metrics samples and status.png in OUT_DIR)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-$build/nodes-load}" && cd "${2:-$build/nodes-load}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
server_bin="$build/server/tarvona-server"
load="$build/bench/gameload/tarvona_gameload"
py=/usr/bin/python3  # Debian's, which holds python3-prometheus-client
node_cores=(8-9 10-11 12-13)
client_cores=3-7
client_threads=5
redis_core=14
pairs=${PAIRS:-1000}
. "$src/tests/e2e/lib/server.sh"  # free_port
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
rm -f "$out/results.jsonl"
node_pids=()
redis_pid=""
cleanup() {
    for p in "${node_pids[@]}" $redis_pid; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

redis_port=$(free_port)
mkdir -p "$work/redis"
start_redis() {
    # Appending to a file in its own folder, so that a restart finds what it held.
    taskset -c "$redis_core" redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work/redis" \
        --save '' --appendonly yes >> "$out/redis.log" 2>&1 &
    redis_pid=$!
    for _ in $(seq 200); do
        redis-cli -p "$redis_port" PING 2>/dev/null | grep -q PONG && return 0
        sleep 0.05
    done
    fail "redis-server did not start"
}

# A node: the real tarvona-server, its limits raised so the load is not dropped as a flood.
start_node() {  # index cores
    local name="node$1"
    rm -f "$work/$name.port"
    TARVONA_SERVER_LOBBY="redis://127.0.0.1:$redis_port" TARVONA_SERVER_NODE_ID="$name" \
        TARVONA_SERVER_NETWORK_THREADS=2 TARVONA_SERVER_WORKER_THREADS=2 \
        TARVONA_GAME_FRAMES_PER_SECOND=1000000000 TARVONA_GAME_FRAME_BURST=1000000000 \
        TARVONA_GAME_INTRO_TIMEOUT_MS=300000 TARVONA_GAME_IDLE_TIMEOUT_MS=600000 \
        TARVONA_SERVER_CONNECTIONS_PER_ADDRESS=0 TARVONA_SERVER_REQUEST_LOG=0 \
        taskset -c "$2" "$server_bin" --db "sqlite:$work/$name.db" --http-port 0 --port-file "$work/$name.port" \
        > "$out/$name.log" 2>&1 &
    node_pids[$1]=$!
    for _ in $(seq 100); do [ -s "$work/$name.port" ] && break; sleep 0.1; done
    [ -s "$work/$name.port" ] || fail "$name did not start"
    for _ in $(seq 50); do curl -sf "http://127.0.0.1:$(port_of "$1")/health" > /dev/null && break; sleep 0.1; done
}
port_of() { head -1 "$work/node$1.port"; }
stop_node() {
    kill "${node_pids[$1]}"
    wait "${node_pids[$1]}" 2>/dev/null || true
    unset "node_pids[$1]"
}
urls() { local u=""; for i in "$@"; do u+="${u:+,}ws://127.0.0.1:$(port_of "$i")/"; done; echo "$u"; }
pids() { local p=""; for i in "$@"; do p+="${p:+,}${node_pids[$i]}"; done; echo "$p"; }

# One load run in the background over the named nodes; sets load_pid, its output in $work/run.*.
start_load() {  # label rate seconds new-pair-every-ms nodes...
    local label=$1 rate=$2 seconds=$3 every=$4
    shift 4
    taskset -c "$client_cores" "$load" nodes --urls "$(urls "$@")" --server-pids "$(pids "$@")" --pairs "$pairs" \
        --rate "$rate" --seconds "$seconds" --client-threads "$client_threads" --redis-port "$redis_port" \
        --new-pair-every-ms "$every" > "$work/run.out" 2> "$work/run.err" &
    load_pid=$!
    run_label=$label
}
wait_exchanging() {
    for _ in $(seq 900); do
        grep -qs exchanging "$work/run.err" && return 0
        kill -0 "$load_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/run.err" >&2
    fail "$run_label: the clients were not paired"
}
finish_load() {
    local rc=0
    wait "$load_pid" || rc=$?
    local line
    line=$(tail -1 "$work/run.out")
    [ -n "$line" ] || { cat "$work/run.err" >&2; fail "$run_label: no result"; }
    echo "{\"run\":\"$run_label\",\"exit\":$rc,${line#\{}" | tee -a "$out/results.jsonl"
    for p in "${node_pids[@]}"; do kill -0 "$p" 2>/dev/null || fail "$run_label: a node has gone (pid $p)"; done
}
run() {  # label rate seconds new-pair-every-ms nodes...
    start_load "$@"
    wait_exchanging
    finish_load
}

metrics_sample() {  # file suffix
    for i in 1 2 3; do curl -sf "http://127.0.0.1:$(port_of "$i")/metrics" > "$out/metrics-node$i-$1.txt" || fail "no /metrics on node$i"; done
}
check_metrics() {
    "$py" - "$out" <<'PY' || fail "the metrics did not move as expected"
import sys
from prometheus_client.parser import text_string_to_metric_families
def read(path):
    samples = {}
    for family in text_string_to_metric_families(open(path).read()):
        for s in family.samples:
            samples[(s.name, tuple(sorted(s.labels.items())))] = s.value
    return samples
def total(samples, name):
    return sum(v for (n, _), v in samples.items() if n == name)
bad = []
for node in (1, 2, 3):
    a = read(f"{sys.argv[1]}/metrics-node{node}-a.txt")
    b = read(f"{sys.argv[1]}/metrics-node{node}-b.txt")
    moved = {name: total(b, name) - total(a, name) for name in
             ("tarvona_introductions_total", "tarvona_frames_relayed_total", "tarvona_matches_total")}
    print(f"node{node}: connections {total(b, 'tarvona_connections'):.0f}, players online {total(b, 'tarvona_players_online'):.0f}, "
          f"nodes alive {total(b, 'tarvona_nodes_alive'):.0f}; between the samples: "
          + ", ".join(f"{k} +{v:.0f}" for k, v in moved.items()))
    bad += [f"node{node} {k}" for k, v in moved.items() if v <= 0]
    if total(b, "tarvona_nodes_alive") != 3:
        bad.append(f"node{node} sees {total(b, 'tarvona_nodes_alive'):.0f} nodes")
if bad:
    sys.exit("did not move: " + ", ".join(bad))
PY
}
status_shot() {
    local url="http://127.0.0.1:$(port_of 2)/status"
    local chrome=(chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars
        --user-data-dir="$work/chrome" --window-size=1000,900)
    timeout 60 "${chrome[@]}" --dump-dom "$url" > "$out/status.html" 2> "$work/chrome.log" || fail "chromium could not open /status"
    timeout 60 "${chrome[@]}" --screenshot="$out/status.png" "$url" >> "$work/chrome.log" 2>&1 || fail "no screenshot"
    echo "status page: players $(grep -o '<b id="players">[0-9]*' "$out/status.html" | grep -o '[0-9]*$'), matches $(grep -o '<b id="matches">[0-9]*' "$out/status.html" | grep -o '[0-9]*$')"
}

start_redis
for i in 1 2 3; do start_node "$i" "${node_cores[$((i - 1))]}"; done

# Three nodes at the game's pace; during the first run the operator's view.
start_load three-paced-1 20 15 100 1 2 3
wait_exchanging
sleep 2
metrics_sample a
sleep 4
metrics_sample b
status_shot
finish_load
check_metrics
run three-paced-2 20 15 0 1 2 3
run three-flat-1 0 10 0 1 2 3
run three-flat-2 0 10 0 1 2 3

# Redis killed under the paced load for 10 s, then started again on the same port and folder.
for n in 1 2; do
    start_load "three-redis-outage-$n" 20 30 200 1 2 3
    wait_exchanging
    sleep 5
    kill -9 "$redis_pid"
    wait "$redis_pid" 2>/dev/null || true
    sleep 10
    start_redis
    finish_load
done

# One node alone on the same cores as node 1 had.
stop_node 3
stop_node 2
run one-paced-1 20 15 0 1
run one-paced-2 20 15 0 1
run one-flat-1 0 10 0 1
run one-flat-2 0 10 0 1
