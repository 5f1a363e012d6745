#!/usr/bin/env bash
# The price boxes of the squad, stadium and cup screens and the powers screen's shortfall
# question, each opened and declined (price_boxes.script); PRICE_SHOTS keeps their pictures.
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
