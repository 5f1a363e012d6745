#!/usr/bin/env bash
# The game in English from a fresh data folder (english_tour.script): the battle, a reward
# screen, the hub, the squad, the shop and the map show English texts, and screenshots of each
# are written (TARVONA_SHOTS=DIR keeps them there to look at).
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${TARVONA_SHOTS:-$work}
mkdir -p "$shots"
cd "$shots"
TARVONA_LANGUAGE=en TARVONA_ADS_SIMULATE=true "$bin" --headless --script "$here/english_tour.script" \
    --data-dir "$work/data" --seed 1
for shot in battle reward daily hub squad shop map; do
    [ -s "$shots/$shot.png" ] || { echo "no screenshot $shot.png"; exit 1; }
done
echo "the English tour shows English texts"
