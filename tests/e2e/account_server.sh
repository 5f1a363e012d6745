#!/usr/bin/env bash
# Sign-in, restore, login and leaderboard against the real tarvona-server on loopback:
#   1. a fresh data folder starts up, becomes guest 1 and reaches the next scene;
#   2. a second fresh folder with the same device identifier gets that account back;
#   3. a third logs in with e-mail and password on PlayerAccountUI and gets the progress;
#   4. the leaderboard lists the top ten and the player's own line with the right place;
#   5. with the server stopped, start-up shows the retry and the local progress stays.
set -euo pipefail
bin=${TARVONA_BIN:?}
src=${TARVONA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/lib/server.sh"
start_player_server

export TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="$base" SDL_AUDIODRIVER=dummy
domain=$(grep '^guest_email_domain' "$src/assets/settings.default.conf" | sed 's/.*= *//')
play() {  # play DATA-DIR SCRIPT-TEXT
  printf '%s\n' "$2" >"$work/run.script"
  (cd "$work" && "$bin" --headless --script run.script --data-dir "$1" --seed 1) >"$work/game.log" 2>&1 ||
    { echo "script failed in $1:"; tail -30 "$work/game.log"; exit 1; }
}

# 1. A fresh device: guest 1.
play "$work/d1" "expect-scene SplashScreen
wait-until-scene FightScene-1 30
expect-identity m_PlayerName guest1
expect-identity m_PlayerEmail guest1@$domain
expect-identity m_UserID 1"

# 2. The same device identifier in a fresh folder restores the account.
mkdir -p "$work/d2" && cp "$work/d1/device_id" "$work/d2/"
play "$work/d2" "wait-until-scene FightScene-1 30
expect-identity m_PlayerName guest1
expect-identity m_UserID 1"
grep -q "POST /api/restore 200" "$work/server.log"

# Twelve registered players with known progress, made through the player API.
/usr/bin/python3 - "$base" "$(dirname "$0")/lib" <<'PY'
import functools, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
import player_api
post = functools.partial(player_api.post, sys.argv[1])
for i in range(12):
    r = post("api/signup", {"name": "Player %d" % i, "email": "p%d@farm.io" % i, "password": "Pass%d!" % i,
                            "androidId": "seed-%d" % i})
    post("api/account/save-base", {"name": "Player %d" % i, "photoNum": 1, "playerLevel": 3 + i % 4, "playerXP": 40 * i,
                                   "coin": 500 + i, "gem": 10 + i, "avatarParts": "", "winCount": 40 - 3 * i,
                                   "lastLevelUnlock": 5}, r["token"])
    post("api/account/save-playerdata", {"characters": '{"m_Unlocks":[true,true,true,true,true]}', "skins": '{"m_Unlocks":[]}',
                                         "characterPowers": '{"m_Unlocks":[]}', "specialPowers": '{"m_Unlocks":[]}',
                                         "characterUpgrades": '{"m_Levels":[2,2,2]}', "skinNum": '{"CharacterSkinsNum":[4,1,2]}',
                                         "playerAchievements": '{"m_AchievementCounter":[3]}'}, r["token"])
PY

# 3. A third device logs in on the account screen.
play "$work/d3" "wait-until-scene FightScene-1 30
open-screen PlayerAccountUI
wait 0.2
tap input-login-email
type p3@farm.io
tap input-login-password
type Pass3!
tap btn-login
wait-real 3
expect-no-screen PlayerAccountUI
expect-identity m_PlayerEmail p3@farm.io
expect-identity m_PlayerName \"Player 3\"
dump-progress $work/d3.json"
/usr/bin/python3 - "$work/d3.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
store = d.get("DataStorage", d)
assert store["Coin"] == 503 and store["Gem"] == 13 and store["m_WinCount"] == 31, store
PY

# 4. The leaderboard: ten lines and guest 1 (no wins) thirteenth.
play "$work/d1" "wait-until-scene FightScene-1 30
open-screen PlayerRankingUI
wait-real 2
expect-rank-lines 10 13
screenshot $work/ranking.png"
test -s "$work/ranking.png"

# 5. The server goes; start-up offers the retry and keeps the local progress.
play "$work/d1" "wait 0.1
dump-progress $work/before.json"
stop_player_server
play "$work/d1" "wait-until-screen-real UIMessage_A 20
expect-scene SplashScreen
wait-real 1
expect-scene SplashScreen
dump-progress $work/after.json"
cmp "$work/before.json" "$work/after.json"
echo "account and server checks passed"
