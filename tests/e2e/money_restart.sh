#!/usr/bin/env bash
# What the player earns or buys on the hub outlives a restart: a character bought with exactly
# enough coins stays in the squad, today's calendar reward cannot be claimed twice, a wheel
# spin won by video is still there, and a level-up adds a random box to the ones held.
# Three runs of the real hub on one data folder; videos pay at once (ads_simulate off).
set -euo pipefail
bin=${TARVONA_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export TARVONA_ADS_SIMULATE=false

cat >prepare.script <<'SCRIPT'
set-progress m_NotFirstTimeInGame 1
SCRIPT
"$bin" --headless --scene EngineDemo --script prepare.script --data-dir "$work/data" >/dev/null

# First run: the calendar opens on the first visit; claim it. Then a wheel spin by video,
# left unspun, and quit at once.
cat >first.script <<'SCRIPT'
wait-until-screen DailyRewardUI 3
wait 0.5
tap BtnGetReward
wait 1
expect-no-screen DailyRewardUI
dump-progress claimed.json
wait 1
tap btn-wheel
wait 0.5
tap btn-watchvideo
wait-until-screen RewardWheelUI 2
expect-progress m_RewardWheelCount 1
SCRIPT
"$bin" --headless --scene MainMenu --seed 3 --script first.script --data-dir "$work/data"

# Second run, the same day: the spin is there, and the calendar shows today's entry as taken.
# Then level 1 at 110 of 120 XP with 3 boxes buys character 1 with exactly its 1,500 coins:
# its 20 XP raise the level. Leave the squad screen and quit.
cat >second.script <<'SCRIPT'
wait 1.5
expect-no-screen DailyRewardUI
expect-progress m_RewardWheelCount 1
tap tab-4
wait 1
expect-screen DailyRewardUI
expect-screen daily-0
expect-no-screen BtnGetReward
tap btn-close
wait 1
set-progress Coin 1500
set-progress m_PlayerLevel 1
set-progress m_PlayerXP 110
set-progress m_RandomReward 3
tap tab-1
wait 1
expect-screen SquadUI
tap character-1
wait 0.3
tap btn-buy-char
wait 0.5
tap btn-yes
wait 1
# 1500 paid, 10 back for level 2
expect-progress Coin 10
expect-progress m_PlayerLevel 2
expect-progress m_RandomReward 4
wait 2.5
tap btn-levelup-ok
wait 1
tap btn-exit
wait 1
expect-screen MainMenuUI
SCRIPT
"$bin" --headless --scene MainMenu --seed 3 --script second.script --data-dir "$work/data"

# Third run: the squad and the boxes as they were left.
cat >third.script <<'SCRIPT'
wait 1.5
expect-progress m_RandomReward 4
dump-progress restarted.json
SCRIPT
"$bin" --headless --scene MainMenu --seed 3 --script third.script --data-dir "$work/data"

python3 - claimed.json restarted.json <<'PY'
import json, sys
claimed = json.load(open(sys.argv[1]))["DataStorage"]
after = json.load(open(sys.argv[2]))["DataStorage"]
assert after["m_CharactersNumber"][0] == 1, f"the bought character is not in the saved squad: {after['m_CharactersNumber']}"
assert after["m_DailyRewardClaimedDay"] == claimed["m_DayNumInGame"], after
print("money restart passed:", {k: after[k] for k in ("m_CharactersNumber", "m_RewardWheelCount", "m_RandomReward", "m_DailyRewardClaimedDay")})
PY
