#!/usr/bin/env bash
# The footballers on the pitch are the characters the match set-up showed, for a friendly and
# for a cup match.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --scene MainMenu --script "$here/soccer_lineups.script" --data-dir "$work/data" --seed 5
echo "soccer line-ups passed"
