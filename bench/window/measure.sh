#!/usr/bin/env bash
# What the game costs in a window: under Xvfb with SDL's software renderer, pinned to a few
# cores, the idle hub, a computer-fallback battle and a screen where nothing moves (the
# presence monitor, where the window drops to its idle rate), each measured over a stretch of real
# frames: CPU in cores (from /proc/PID/stat), frames shown per second (SDL_RenderPresent,
# counted by a small LD_PRELOAD library built here) and the process's thread count.
#
# Usage: bench/window/measure.sh [BUILD_DIR]
#   TARVONA_BIN   the game to measure (default BUILD_DIR/tarvona): an older build works too
#   CORES         taskset list for the game (default 3-6)
#   SECONDS       length of each measured stretch (default 20)
#   RUNS          how many times each is measured (default 2)
#   SCENARIOS     "hub battle still" (default) or any of them
# Extra game settings come from the environment as usual (TARVONA_MAX_FPS=0 uncaps).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
bin=${TARVONA_BIN:-$build/tarvona}
server=${TARVONA_SERVER_BIN:-$build/server/tarvona-server}
cores=${CORES:-3-6}
seconds=${SECONDS_MEASURED:-${SECONDS_PER_RUN:-20}}
runs=${RUNS:-2}
scenarios=${SCENARIOS:-hub battle still}
work=$(mktemp -d)
xvfb="" srv="" game=""
cleanup() {
    for p in $game $srv $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

gcc -O2 -shared -fPIC -o "$work/present_counter.so" "$here/present_counter.c" -ldl

. "$here/../../tests/e2e/lib/server.sh"  # start_player_server
start_player_server || true
[ -n "${port:-}" ] || { echo "tarvona-server did not start"; cat "$work/server.log"; exit 1; }
export TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="http://127.0.0.1:$port/" \
  TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$port" TARVONA_PRESENCE_SERVER_URL="ws://127.0.0.1:$port/presence"

display=$(( 500 + RANDOM % 400 ))
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
presents() { cat "$work/presents" 2>/dev/null || echo "0 0"; }

# measure LABEL: CPU, frames and threads of the running game over $seconds.
measure() {
    local c0 c1 p0 p1 threads
    c0=$(cpu_ticks "$game"); p0=$(presents)
    sleep "$seconds"
    c1=$(cpu_ticks "$game"); p1=$(presents)
    threads=$(awk '/^Threads:/ {print $2}' "/proc/$game/status")
    python3 - "$1" "$c0" "$c1" "$ticks" "$seconds" "$p0" "$p1" "$threads" <<'PY'
import sys
label, c0, c1, ticks, secs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
n0, t0 = map(float, sys.argv[6].split()); n1, t1 = map(float, sys.argv[7].split())
fps = (n1 - n0) / (t1 - t0) if t1 > t0 else 0.0
print(f"{label:8s} cpu {(c1 - c0) / ticks / secs:5.2f} cores   {fps:5.1f} fps   {sys.argv[8]} threads")
PY
}

# start_game [SCENE]: the game in the window (on the hub), as a returning player.
start_game() {
    rm -rf "$work/data" "$work/presents"
    printf 'set-progress m_NotFirstTimeInGame 1\nset-progress m_GotDailyReward 1\n' >"$work/prepare.script"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --scene EngineDemo \
      --script "$work/prepare.script" --data-dir "$work/data" >/dev/null 2>&1
    PRESENT_COUNT_FILE="$work/presents" LD_PRELOAD="$work/present_counter.so" \
      SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
      TARVONA_ADS_SIMULATE=false taskset -c "$cores" "$bin" --data-dir "$work/data" --seed 5 --scene "${1:-MainMenu}" \
      >"$work/game.log" 2>&1 &
    game=$!
    wait_log "Pictures ready" 30
}

wait_log() {
    for _ in $(seq $(( $2 * 10 ))); do
        grep -qF "$1" "$work/data/tarvona.log" 2>/dev/null && return 0
        kill -0 "$game" 2>/dev/null || { echo "the game ended"; tail "$work/game.log"; exit 1; }
        sleep 0.1
    done
    echo "the game never logged \"$1\""; tail "$work/data/tarvona.log"; exit 1
}

# click X Y: a left click at window pixels (the window is centred on the 1280x720 screen).
click() {
    local wid
    wid=$(xdotool search --pid "$game" 2>/dev/null | head -1)
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}

stop_game() { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; game=""; }

echo "game: $bin on cores $cores, ${seconds} s a stretch, $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    for scenario in $scenarios; do
        if [ "$scenario" = still ]; then start_game PresenceMonitor; else start_game; fi
        sleep 3  # the entrances end
        case $scenario in
            hub) measure "hub" ;;
            still) measure "still" ;;
            battle)
                # Window pixels of the buttons at 1280x720: the hub's online play (a guest
                # account, then the match screen once its notice has closed), start searching,
                # and no to the power video; nobody else searches, so the computer stands in.
                click 1110 310
                sleep 7
                click 640 650
                sleep 3
                click 525 485
                wait_log "Starting AI Match" 40
                sleep 4
                measure "battle" ;;
        esac
        stop_game
    done
done
