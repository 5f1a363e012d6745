#!/usr/bin/env bash
# The hub's online button while the game server is down says so instead of waiting; once the
# server is up, the next tap reaches the online lobby (hub_online_late_server.script).
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
srv="" game=""
trap 'for p in $srv $game; do kill "$p" 2>/dev/null; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "$0")/lib/server.sh"
port=$(free_port)

cd "$work"
TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="http://127.0.0.1:$port/" TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$port" \
  TARVONA_PRESENCE_SERVER_URL="ws://127.0.0.1:$port/presence" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$bin" --headless --seed 3 --scene MainMenu --data-dir "$work/data" \
  --script "$here/hub_online_late_server.script" >"$work/game.log" 2>&1 &
game=$!
# The script has seen the notice once it saves its picture; then the server comes up.
for _ in $(seq 200); do [ -s "$work/server_down_notice.png" ] && break; sleep 0.05; done
[ -s "$work/server_down_notice.png" ] || { echo "the hub never told that the server is down"; grep -v '^Failed to connect' "$work/game.log" | tail -20; exit 1; }
"$server" --db "sqlite:$work/players.db" --http-port "$port" >"$work/server.log" 2>&1 &
srv=$!
wait "$game" || { grep -v '^Failed to connect' "$work/game.log" | tail -30; exit 1; }
game=""
echo "hub online button: the server down is told at once; once it is up the next tap opens the lobby"
