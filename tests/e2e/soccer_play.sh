#!/usr/bin/env bash
# A soccer match played with the keyboard on a fresh progress record: the person scores,
# the goal and end screens open, and the end screen leads to the hub (the main menu).
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script ends a match with the test key O.
export TARVONA_DEBUG_KEYS=1
"$bin" --headless --scene Soccer_Scene_1 --script "$here/soccer_play.script" --data-dir "$work/data" --seed 3
echo "soccer play passed"
