#!/usr/bin/env bash
# The map in a real window under Xvfb for 15 seconds while its camera eases (the start's
# zoom, then the squad walking back and forth so the camera follows and turns to the level
# marker): the game's resident memory stays within the texture budget plus the program's
# own share, and the window still shows the map.
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
game=""; xvfb=""; walker=""
cleanup() {
  for p in $walker $game $xvfb; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Limits in MB: the default texture budget and what the program takes besides in a window
# (the GL driver, fonts, sounds, frames: about 125 with Mesa's software GL under Xvfb);
# the map used to take 1,150.
budget_mb=160
limit_mb=$(( budget_mb + 140 ))

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" --seed 3 --scene ExplorationScene >"$work/game.log" 2>&1 &
game=$!
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --name Tarvona 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no Tarvona window"; cat "$work/game.log"; exit 1; }
for _ in $(seq 300); do grep -q "Pictures ready" "$work/data/tarvona.log" 2>/dev/null && break; sleep 0.1; done
grep -q "Pictures ready" "$work/data/tarvona.log" || { echo "the map was never drawn"; cat "$work/game.log"; exit 1; }

# Back and forth on the keyboard: the camera follows the squad and eases its size by the marker.
(
  while :; do
    for key in Right Up Left Down; do
      xdotool keydown --window "$wid" "$key" 2>/dev/null || exit 0
      sleep 0.7
      xdotool keyup --window "$wid" "$key" 2>/dev/null || exit 0
    done
  done
) &
walker=$!

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$game/status"; }
peak_kb=0
end=$(( $(date +%s) + 15 ))
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$game" 2>/dev/null || { echo "the game ended during the check"; cat "$work/game.log"; exit 1; }
  rss=$(rss_kb)
  [ "$rss" -gt "$peak_kb" ] && peak_kb=$rss
  sleep 0.2
done
kill "$walker" 2>/dev/null || true
wait "$walker" 2>/dev/null || true
walker=""

xdotool key --window "$wid" F12
# The game logs the picture once it is written whole.
for _ in $(seq 100); do grep -q "Screenshot saved: .*tarvona-1.png" "$work/data/tarvona.log" && break; sleep 0.1; done
grep -q "Screenshot saved: .*tarvona-1.png" "$work/data/tarvona.log" || { echo "no screenshot"; cat "$work/game.log"; exit 1; }
hwm_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game/status")
[ "$hwm_kb" -gt "$peak_kb" ] && peak_kb=$hwm_kb
peak_mb=$(( peak_kb / 1024 ))
echo "map window: peak resident memory ${peak_mb} MB (limit ${limit_mb} MB)"
if ! grep -q "Scene loaded: ExplorationScene" "$work/data/tarvona.log"; then
  echo "the map did not load"; cat "$work/game.log"; exit 1
fi
if [ "$peak_mb" -gt "$limit_mb" ]; then
  echo "the map's memory passed the limit"; grep -i "texture\|Pictures" "$work/data/tarvona.log" | tail -20; exit 1
fi
if grep -q "over the budget" "$work/data/tarvona.log"; then
  echo "a frame needed more than the texture budget"; grep "over the budget" "$work/data/tarvona.log" | head; exit 1
fi
/usr/bin/python3 - "$work/data/screenshots/tarvona-1.png" <<'PY'
import sys
from PIL import Image
a = Image.open(sys.argv[1]).convert("RGB")
colours = len(set(a.resize((160, 90)).getdata()))
assert colours > 40, f"the window looks empty ({colours} colours)"
print("map window shows", colours, "colours")
PY
if [ -n "${TARVONA_KEEP_SHOTS:-}" ]; then cp "$work"/data/screenshots/*.png "$TARVONA_KEEP_SHOTS"/; fi
