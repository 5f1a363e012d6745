#!/usr/bin/env bash
# A new player's first round of the game and the hub, from a fresh data folder (meta_flow.script),
# signed in on the embedded player database of the default settings.
set -euo pipefail
bin=${TARVONA_BIN:?}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
TARVONA_ADS_SIMULATE=true "$bin" --headless --script "$here/meta_flow.script" --data-dir "$work/data" --seed 1
python3 - "$work/progress.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))["DataStorage"]
# tutorial 100, daily 50, wheel 50, the box's prize (nothing with this seed), 1500 for the
# goat and 600 for its skin out of the 2500 given, the shop's video 50, level 1's first win 100
expected = {"Coin": 500, "Gem": 5, "m_PlayerXP": 50, "VideoCountSeen": 1, "m_RewardWheelCount": 0,
            "m_RandomReward": 0, "m_GotDailyReward": True, "m_WinCount": 2}
for key, value in expected.items():
    assert d[key] == value, f"{key}: {d[key]} != {value}"
print("meta flow passed:", {k: d[k] for k in expected})
PY
