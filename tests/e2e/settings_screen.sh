#!/usr/bin/env bash
# The settings screen played headless from the hub (settings_screen.script), then a restart
# on the same data folder: the volumes set are still there and the mute switch agrees.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
run() { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --seed 1 --scene MainMenu --data-dir "$work/data" --script "$1" >"$work/game.log" 2>&1 ||
        { grep -v '^Failed to connect' "$work/game.log" | tail -20; exit 1; }; }
run "$here/settings_screen.script"
for shot in settings.png settings-english.png credits.png; do test -s "$shot" || { echo "no $shot"; exit 1; }; done
printf '%s\n' "wait 1
expect-progress m_MusicVolume 80
expect-progress m_SoundVolume 90
expect-progress MuteMusic 0
tap btn-music
expect-progress MuteMusic 1
tap btn-menu
wait 0.5
tap btn-menu-settings
wait-until-screen SettingsUI 2
wait 0.5
wait-text text-music-value ۰
wait-text text-sound-value ۰" >"$work/restart.script"
run "$work/restart.script"
echo "settings screen: volumes, language there and back, credits and Escape; the volumes survive a restart"
