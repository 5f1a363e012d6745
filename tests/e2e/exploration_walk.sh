#!/usr/bin/env bash
# The map on a fresh progress record: walk to level 1, tap fight, land in its battle.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --scene ExplorationScene --script "$here/exploration_walk.script" --data-dir "$work/data" --seed 1
echo "exploration walk passed"
