#!/usr/bin/env bash
# Plays the tutorial battle headless from its first panel to the level-end screen and checks
# that the first win was granted and saved: 100 coins and 10 experience points.
set -euo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$src/tests/e2e/tutorial_play.script" "$work/"
(cd "$work" && "$bin" --headless --script tutorial_play.script --scene FightScene-1 --data-dir "$work/data" --seed 7)

/usr/bin/python3 - "$work/progress.json" <<'PY'
import json, sys
progress = json.load(open(sys.argv[1]))
store = progress.get("DataStorage", progress)
assert store["Coin"] == 100, store["Coin"]
assert store["m_PlayerXP"] == 10, store["m_PlayerXP"]
assert store["m_WinCount"] == 1, store["m_WinCount"]
PY
test -s "$work/level_end.png"

# The saved record says the same after the program has gone.
"$bin" progress show --data-dir "$work/data" | /usr/bin/python3 -c '
import json, sys
store = json.load(sys.stdin)["DataStorage"]
assert store["Coin"] == 100 and store["m_PlayerXP"] == 10, store'
echo "tutorial play checks passed"
