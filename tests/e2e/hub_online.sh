#!/usr/bin/env bash
# The hub's online play against a real tarvona-server on loopback, headless with autoplay
# (hub_online.script): guest account, lobby, the computer stand-in's battle, back to the hub.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --db "sqlite:$work/players.db" --http-port 0 --port-file "$work/port" >"$work/server.log" 2>&1 &
srv=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "tarvona-server did not start"; cat "$work/server.log"; exit 1; }
port=$(head -1 "$work/port")
for _ in $(seq 100); do curl -fs "http://127.0.0.1:$port/health" >/dev/null && break; sleep 0.1; done

cd "$work"
TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="http://127.0.0.1:$port/" TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$port" \
  TARVONA_PRESENCE_SERVER_URL="ws://127.0.0.1:$port/presence" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$bin" --headless --autoplay --speed 16 --seed 3 --scene MainMenu --data-dir "$work/data" \
  --script "$here/hub_online.script" >"$work/game.log" 2>&1 ||
  { grep -v '^Failed to connect' "$work/game.log" | tail -30; exit 1; }
grep -qF "Starting AI Match" "$work/data/tarvona.log" || { echo "the lobby did not fall back to the computer"; exit 1; }
grep -qF "Connection open!" "$work/data/tarvona.log" || { echo "the game-server client never connected"; exit 1; }
echo "hub online play: guest account, lobby, the computer's battle and back to the hub"
