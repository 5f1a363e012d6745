#!/usr/bin/env bash
# The hub in a real window under Xvfb: a script presses every hub button and closes every
# screen it opens (hub_buttons.script); the window's pictures are checked for content.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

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
