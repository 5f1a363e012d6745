#!/usr/bin/env bash
# The operator's view of two tarvona-server nodes on one redis-server: /metrics parses with
# prometheus_client and its counters move with traffic; a headless Chromium screenshot of
# /status shows the players connected over both nodes. Skipped (77) only when chromium or
# the parser cannot be installed.
set -euo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:?}
server_bin=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
py=/usr/bin/python3  # Debian's, which holds python3-prometheus-client
work=$(mktemp -d)
pids=()
. "$(dirname "$0")/lib/server.sh"  # free_port
. "$(dirname "$0")/lib/services.sh"  # start_redis
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do echo "--- $log"; tail -15 "$log"; done
    exit 1
}

if ! command -v chromium >/dev/null || ! command -v redis-server >/dev/null ||
    ! "$py" -c 'import prometheus_client' 2>/dev/null; then
    bash "$src/scripts/install-deps" >/dev/null 2>&1 || true
fi
command -v redis-server >/dev/null || fail "redis-server is not installed"
if ! command -v chromium >/dev/null || ! "$py" -c 'import prometheus_client' 2>/dev/null; then
    echo "SKIP: chromium or python3-prometheus-client could not be installed"
    exit 77
fi


start_redis

start_node() {
    TARVONA_SERVER_LOBBY="redis://127.0.0.1:$redis_port" TARVONA_SERVER_NODE_ID="$1" \
        "$server_bin" --db "sqlite:$work/$1.db" --http-port 0 --port-file "$work/$1.port" > "$work/$1.log" 2>&1 &
    pids+=("$!")
    for _ in $(seq 100); do [ -s "$work/$1.port" ] && break; sleep 0.1; done
    [ -s "$work/$1.port" ] || fail "node $1 did not start"
    for _ in $(seq 50); do curl -sf "http://127.0.0.1:$(head -1 "$work/$1.port")/health" > /dev/null && break; sleep 0.1; done
}
start_node north
start_node south
north=$(head -1 "$work/north.port")
south=$(head -1 "$work/south.port")

# Three players: two paired on north (one turn relayed), one idle on south.
mkfifo "$work/hold"
"$py" "$src/tests/e2e/ops/players.py" "$north:Rostam:match" "$north:Sohrab:match" "$south:Tahmineh" \
    < "$work/hold" > "$work/players.out" 2>&1 &
pids+=("$!")
exec 3> "$work/hold"  # held open: the players stay connected until the script ends
for _ in $(seq 100); do grep -q ready "$work/players.out" && break; sleep 0.1; done
grep -q ready "$work/players.out" || fail "players were not connected: $(cat "$work/players.out")"

curl -sf "http://127.0.0.1:$north/metrics" > "$work/metrics.txt" || fail "no /metrics"
"$py" - "$work/metrics.txt" <<'PY' || fail "the metrics are not as expected"
import sys
from prometheus_client.parser import text_string_to_metric_families
samples = {}
for family in text_string_to_metric_families(open(sys.argv[1]).read()):
    for s in family.samples:
        samples[(s.name, tuple(sorted(s.labels.items())))] = s.value
def value(name, **labels):
    return samples.get((name, tuple(sorted(labels.items()))), 0)
checks = {
    "introductions": value("tarvona_introductions_total") >= 2,
    "matches": value("tarvona_matches_total") >= 1,
    "frames relayed": value("tarvona_frames_relayed_total") >= 1,
    "players online over both nodes": value("tarvona_players_online") == 3,
    "nodes alive": value("tarvona_nodes_alive") == 2,
    "guest accounts": value("tarvona_http_requests_total", route="/api/guest", status="200") >= 2,
    "redis round trips": value("tarvona_redis_round_trip_seconds_count") > 0,
    "database round trips": value("tarvona_database_round_trip_seconds_count") >= 2,
}
bad = [k for k, ok in checks.items() if not ok]
if bad:
    sys.exit("did not move: " + ", ".join(bad))
text = open(sys.argv[1]).read()
for secret in ("token", "password", "@"):
    if secret in text.lower():
        sys.exit("metrics show " + secret)
PY

# The page as a browser shows it: the counts, both nodes, the idle player by name.
url="http://127.0.0.1:$south/status"
chrome=(chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars
        --user-data-dir="$work/chrome" --window-size=1000,900)
timeout 60 "${chrome[@]}" --dump-dom "$url" > "$work/status.html" 2> "$work/chrome.log" || fail "chromium could not open /status"
grep -q '<b id="players">3</b>' "$work/status.html" || fail "the page does not show 3 players: $(cat "$work/status.html")"
grep -q '<b id="matches">1</b>' "$work/status.html" || fail "the page does not show the match"
grep -q 'north' "$work/status.html" && grep -q 'south' "$work/status.html" || fail "the page does not show both nodes"
grep -q 'Tahmineh' "$work/status.html" || fail "the page does not list the idle player"
timeout 60 "${chrome[@]}" --screenshot="$work/status.png" "$url" >> "$work/chrome.log" 2>&1 || fail "no screenshot"
"$py" - "$work/status.png" <<'PY' || fail "the screenshot is blank"
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
colours = image.getcolors(1 << 20) or []
if image.size[0] < 800 or len(colours) < 20:
    sys.exit(f"{image.size}, {len(colours)} colours")
PY
[ -n "${TARVONA_STATUS_SHOT:-}" ] && cp "$work/status.png" "$TARVONA_STATUS_SHOT"
exec 3>&-
echo "operator's view: metrics parse and move, /status shows 3 players over 2 nodes"
