#!/usr/bin/env bash
# The price boxes of the squad, stadium and cup screens, each opened and declined
# and the powers screen's shortfall question (price_boxes.script); PRICE_SHOTS keeps the boxes' pictures in that folder.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir shots
"$bin" --headless --scene MainMenu --script "$here/price_boxes.script" --data-dir "$work/data" --seed 1
if [ -n "${PRICE_SHOTS:-}" ]; then mkdir -p "$PRICE_SHOTS" && cp shots/*.png "$PRICE_SHOTS"/; fi
echo "price boxes passed"
