#!/usr/bin/env bash
# The soccer set-up on a fresh progress record: the power-video offer, a friendly played to
# its end, then a match of the village cup whose table counts the win, and one left early
# that counts as a loss.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script ends a match with the test key O.
export TARVONA_DEBUG_KEYS=1
"$bin" --headless --scene MainMenu --script "$here/match_setup.script" --data-dir "$work/data" --seed 3
# The season is kept: a second run finds the cup one round on.
printf 'expect-scene MainMenu\nexpect-cup 0 round 2\nexpect-cup 0 points 3\n' > "$work/again.script"
"$bin" --headless --scene MainMenu --script "$work/again.script" --data-dir "$work/data" --seed 4
echo "match set-up passed"
