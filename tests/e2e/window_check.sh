#!/usr/bin/env bash
# The game in a real window under Xvfb: the start scene shows, and a click on its button
# changes what is shown. F12 makes the game save what its window shows.
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
trap 'kill $game $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

display=$(( 90 + RANDOM % 400 ))
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" --seed 3 --scene EngineDemo >"$work/game.log" 2>&1 &
game=$!
for _ in $(seq 100); do
  wid=$(xdotool search --name Tarvona 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "${wid:-}" ] || { echo "no Tarvona window"; cat "$work/game.log"; exit 1; }
sleep 2

shot() {  # presses F12 and waits for the numbered screenshot
  xdotool key --window "$wid" F12
  for _ in $(seq 100); do [ -f "$work/data/screenshots/tarvona-$1.png" ] && return 0; sleep 0.1; done
  echo "no screenshot $1"; cat "$work/game.log"; exit 1
}
shot 1
# The demo's button sits at the bottom centre of the 900-unit canvas (see assets/scenes/EngineDemo.json).
read -r bx by < <(/usr/bin/python3 - "$work/data/screenshots/tarvona-1.png" <<'PY'
import sys
from PIL import Image
w, h = Image.open(sys.argv[1]).size
print(w // 2, int(h - 110 * h / 900))
PY
)
xdotool mousemove --window "$wid" "$bx" "$by" click 1
# A busy machine may take a while to draw; wait for the game to report the press.
for _ in $(seq 100); do grep -q "Demo button pressed: 1" "$work/data/tarvona.log" && break; sleep 0.1; done
grep -q "Demo button pressed: 1" "$work/data/tarvona.log" || { echo "the click did not reach the button"; cat "$work/game.log"; exit 1; }
sleep 0.5
shot 2
/usr/bin/python3 - "$work/data/screenshots/tarvona-1.png" "$work/data/screenshots/tarvona-2.png" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
colours = len(set(a.resize((160, 90)).getdata()))
assert colours > 40, f"the window looks empty ({colours} colours)"
w, h = a.size
# The counter text above the button must change.
box = (w // 2 - 300, int(h - 300 * h / 900), w // 2 + 300, int(h - 170 * h / 900))
diff = ImageChops.difference(a.crop(box), b.crop(box)).getbbox()
assert diff is not None, "the counter did not change after the click"
print("window check passed:", colours, "colours; counter changed in", diff)
PY
if [ -n "${TARVONA_KEEP_SHOTS:-}" ]; then cp "$work"/data/screenshots/*.png "$TARVONA_KEEP_SHOTS"/; fi
