#!/usr/bin/env bash
# The game in English chosen on the settings screen (mirror_layout.script), headless: the hub
# mirrors at once when the language changes and is the same picture, pixel for pixel, when it
# changes back, also after frames played left to right (against a twin run that stays right to
# left); every screen of the tour is drawn with English texts and Latin digits only, and a
# restart keeps English. TARVONA_KEEP_SHOTS=DIR keeps the pictures.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/prepare.script" <<'SCRIPT'
set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
set-progress m_RewardWheelCount 1
set-progress m_RandomReward 1
SCRIPT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$bin" --headless --scene EngineDemo --script "$work/prepare.script" --data-dir "$work/data" >/dev/null
cd "$work"
cp -r "$work/data" "$work/data-twin"
"$bin" --headless --scene MainMenu --seed 5 --script "$here/mirror_layout.script" --data-dir "$work/data" >"$work/game.log" 2>&1 \
  || { tail -20 "$work/game.log"; exit 1; }
# The language kept: a restart on the same data folder opens the hub in English.
printf '%s\n' "wait 1.5" "expect-screen MainMenuUI" "wait-text btn-play-map-text Adventure" "expect-english" \
  "screenshot hub_en_restart.png" >"$work/restart.script"
"$bin" --headless --scene MainMenu --seed 5 --script "$work/restart.script" --data-dir "$work/data" >"$work/restart.log" 2>&1 \
  || { tail -20 "$work/restart.log"; exit 1; }
# Twin runs of the same frames through the settings screen: English chosen there, the squad
# screen opened and its carousel turned left to right, then Persian chosen again and home,
# must leave the very hub that the twin shows which taps Persian both times.
cat >"$work/twin_switch.script" <<'SCRIPT'
wait 1.5
tap btn-menu
wait 0.5
tap btn-menu-settings
wait-until-screen SettingsUI 2
wait 0.5
tap btn-lang-en
wait 0.5
tap btn-close
wait 0.5
screenshot twin_back_mid.png
tap tab-1
wait 1
tap btn-exit
wait 1
tap btn-menu
wait 0.5
tap btn-menu-settings
wait-until-screen SettingsUI 2
wait 0.5
tap btn-lang-fa
wait 0.5
tap btn-close
wait 1
screenshot twin_back.png
SCRIPT
sed 's/btn-lang-en/btn-lang-fa/; s/twin_back/twin_rtl/g' "$work/twin_switch.script" >"$work/twin_rtl.script"
for twin in switch rtl; do
  rm -rf "$work/data-$twin" && cp -r "$work/data-twin" "$work/data-$twin"
  "$bin" --headless --scene MainMenu --seed 5 --script "$work/twin_$twin.script" --data-dir "$work/data-$twin" \
    >"$work/twin_$twin.log" 2>&1 || { tail -20 "$work/twin_$twin.log"; exit 1; }
done
/usr/bin/python3 - "$work" <<'PY'
import os, sys
from PIL import Image, ImageChops, ImageOps
work = sys.argv[1]
def load(name):
    return Image.open(os.path.join(work, name)).convert("RGB")
def same(a, b):
    return ImageChops.difference(load(a), load(b)).getbbox() is None
for back, before in (("hub_fa_back.png", "hub_fa.png"), ("hub_en_again.png", "hub_en_after.png"),
                     ("twin_back.png", "twin_rtl.png")):
    assert same(back, before), f"{back} differs from {before}: switching back did not restore the screen"
assert not same("hub_en.png", "hub_fa.png"), "the hub did not change for a left-to-right language"
assert not same("twin_back_mid.png", "twin_rtl_mid.png"), "the settings screen's English button changed nothing"
# The hub's buttons swap sides: the right-to-left picture mirrored is much closer to the
# left-to-right one than the right-to-left picture itself (the world behind is not mirrored).
def distance(a, b):
    small = lambda im: im.resize((160, 90)).convert("L")
    diff = ImageChops.difference(small(a), small(b))
    return sum(diff.getdata())
fa, en = load("hub_fa.png"), load("hub_en.png")
assert distance(ImageOps.mirror(fa), en) < 0.7 * distance(fa, en), "the hub's layout is not mirrored"
shots = [f for f in os.listdir(work) if f.endswith(".png")]
for path in shots:
    colours = len(set(load(path).resize((160, 90)).getdata()))
    assert colours > 60, f"{path} looks empty ({colours} colours)"
print(f"mirrored layout passed: {len(shots)} screens")
PY
if [ -n "${TARVONA_KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$TARVONA_KEEP_SHOTS"/; fi
