#!/usr/bin/env bash
# Simulations without --data-dir leave the player's data folder alone: they run in a folder
# of their own and remove it when they end. With --data-dir they use the folder given.
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/xdg" "$work/tmp" "$work/home"

for sim in battle soccer; do
  HOME="$work/home" XDG_DATA_HOME="$work/xdg" TMPDIR="$work/tmp" "$bin" sim "$sim" --count 1 --seed 2 >"$work/$sim.json"
  grep -q '"wall_seconds"' "$work/$sim.json"
  if [ -n "$(find "$work/xdg" "$work/home" -mindepth 1)" ]; then
    echo "sim $sim wrote into the player's data folder:"; find "$work/xdg" "$work/home"; exit 1
  fi
  if [ -n "$(find "$work/tmp" -mindepth 1)" ]; then
    echo "sim $sim left its scratch folder behind:"; find "$work/tmp"; exit 1
  fi
done

HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$bin" sim battle --count 1 --seed 2 --data-dir "$work/given" >/dev/null
test -f "$work/given/tarvona.log"
echo "simulations keep to their own data folder"
