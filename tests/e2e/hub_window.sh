#!/usr/bin/env bash
# The hub in a real window under Xvfb: a script presses every hub button and closes every
# screen it opens (hub_buttons.script); the window's pictures are checked for content. Online
# play and the leaderboard talk to a real tarvona-server on loopback, started here.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb="" srv=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; [ -n "$srv" ] && kill $srv 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --db "sqlite:$work/players.db" --http-port 0 --port-file "$work/port" >"$work/server.log" 2>&1 &
srv=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "tarvona-server did not start"; cat "$work/server.log"; exit 1; }
port=$(head -1 "$work/port")
for _ in $(seq 100); do curl -fs -X POST "http://127.0.0.1:$port/Quorrel/GetRanks.php" >/dev/null && break; sleep 0.1; done
export TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="http://127.0.0.1:$port/" \
  TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$port" TARVONA_PRESENCE_SERVER_URL="ws://127.0.0.1:$port/presence"

display=$(( 500 + RANDOM % 400 ))
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# A returning player with a wheel spin and a random box waiting.
cat >"$work/prepare.script" <<'SCRIPT'
set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
set-progress m_RewardWheelCount 1
set-progress m_RandomReward 1
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --scene EngineDemo --script "$work/prepare.script" --data-dir "$work/data" >/dev/null
cd "$work"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy TARVONA_ADS_SIMULATE=false \
  "$bin" --data-dir "$work/data" --seed 5 --scene MainMenu --script "$here/hub_buttons.script" >"$work/game.log" 2>&1 \
  || { cat "$work/game.log"; exit 1; }
grep -q "Open link: bazaar://details?id=com.Vantor.Tarvona" "$work/data/tarvona.log" || { echo "the rating link was not opened"; exit 1; }
/usr/bin/python3 - "$work/hub.png" "$work/hub_after.png" <<'PY'
import sys
from PIL import Image
for path in sys.argv[1:]:
    colours = len(set(Image.open(path).convert("RGB").resize((160, 90)).getdata()))
    assert colours > 60, f"{path} looks empty ({colours} colours)"
print("hub window check passed")
PY
if [ -n "${TARVONA_KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$TARVONA_KEEP_SHOTS"/; fi
