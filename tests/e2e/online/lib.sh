# Shared by the online end-to-end scripts: the real tarvona-server on a free loopback port,
# and headless autoplaying game clients talking to it. Source it; it sets $work.
set -euo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:?}
server_bin=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
here="$src/tests/e2e/online"
work=$(mktemp -d)
pids=()
server_pid=""
cleanup() {
    for p in "${pids[@]}" $server_pid; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${keep_work:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*/tarvona.log; do [ -f "$log" ] && { echo "--- $log"; tail -15 "$log"; }; done
    grep -h "failed:" "$work"/*.out 2>/dev/null | sort -u || true
    for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log"; tail -15 "$log"; }; done
    keep_work=${keep_on_fail:-0}
    exit 1
}

start_server() {
    "$server_bin" --db "sqlite:$work/server.db" --http-port 0 --port-file "$work/port" > "$work/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/port" ] && break
        kill -0 "$server_pid" 2>/dev/null || fail "tarvona-server did not start"
        sleep 0.1
    done
    [ -s "$work/port" ] || fail "tarvona-server wrote no port"
    port=$(sed -n 2p "$work/port")
    for _ in $(seq 1 50); do
        curl -sf "http://127.0.0.1:$(sed -n 1p "$work/port")/health" > /dev/null && break
        sleep 0.1
    done
    export TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$port"
    # A server build without the game socket cannot host these checks: skipped (77), not passed.
    local code
    code=$(curl -s -o /dev/null -m 1 -w '%{http_code}' -H 'Connection: Upgrade' -H 'Upgrade: websocket' \
        -H 'Sec-WebSocket-Version: 13' -H 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==' "http://127.0.0.1:$port/" || true)
    if [ "$code" != 101 ]; then
        echo "SKIP: tarvona-server answers the game socket's upgrade with $code"
        exit 77
    fi
}

# make_account NAME: a guest account on the server; its user id in id_NAME and its session
# in token_NAME, which backs that id on the game socket.
make_account() {
    local answer
    answer=$(curl -sf -X POST -H 'Content-Type: application/json' \
        -d "{\"androidId\":\"e2e-$1\",\"password\":\"pw-$1-$RANDOM\"}" \
        "http://127.0.0.1:$(sed -n 1p "$work/port")/api/guest") || fail "no guest account for $1"
    printf -v "id_$1" '%s' "$(echo "$answer" | python3 -c 'import json,sys; print(json.load(sys.stdin)["id"])')"
    printf -v "token_$1" '%s' "$(echo "$answer" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')"
}

# start_client NAME USER_ID SCRIPT [SEED]: a headless client playing by itself (SCRIPT under
# tests/e2e/online, or an absolute path); its pid in
# pid_NAME, its data folder $work/NAME (tarvona.log), its event log $work/NAME.jsonl. With an
# account made by make_account (USER_ID "account") it plays as that account, and "@id_X@" in
# the script becomes the user id of account X, and "@out@" the client's data folder. USER_ID
# "fresh" is a new device that signs in by itself (give SEED).
start_client() {
    local name=$1 id=$2 script=$3 seed=${4:-$2} token="" text var
    mkdir -p "$work/$name"
    if [ "$id" = account ]; then
        var="id_$name"; id=${!var}
        var="token_$name"; token=${!var}
        seed=${4:-$id}
    fi
    case $script in /*) text=$(cat "$script") ;; *) text=$(cat "$here/$script") ;; esac
    for var in ${!id_*}; do text=${text//@$var@/${!var}}; done
    # "@out@" is where the script may write its files (dump-progress @out@/NAME.json).
    text=${text//@out@/$work/$name}
    # Returning players: online play comes after the tutorial, and the hub sends a first-run
    # player (back) to the tutorial battle whenever it opens.
    local player="set-player $id Player$id $token"
    [ "$id" = fresh ] && player="# a fresh device"
    { echo "$player"; echo "set-progress m_NotFirstTimeInGame 1"; echo "$text"; } > "$work/$name.script"
    "$bin" --headless --autoplay --speed "${speed:-4}" --seed "$seed" --data-dir "$work/$name" \
        --scene "${scene:-ExplorationScene}" --events "$work/$name.jsonl" --script "$work/$name.script" \
        > "$work/$name.out" 2>&1 &
    pids+=($!)
    printf -v "pid_$name" '%s' "$!"
}

# wait_log NAME TEXT SECONDS: until the client's log holds TEXT.
wait_log() {
    local log="$work/$1/tarvona.log" n=$(( $3 * 20 ))
    for _ in $(seq 1 "$n"); do
        grep -qF -- "$2" "$log" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "$1 never logged \"$2\""
}

# finish NAME: the client's script ran to its end.
finish() {
    local p="pid_$1"
    wait "${!p}" || fail "$1's script failed"
    return 0
}

battle_result() { grep -o 'Online battle over: result [0-9]' "$work/$1/tarvona.log" | tail -1 | awk '{print $NF}'; }
