#!/usr/bin/env bash
# The hub's account screens against the real tarvona-server on loopback, headless:
#   1. a "|" in a top player's name: the leaderboard still lists every player;
#   2. a login to an account that never uploaded its progress: no database notice, and the
#      hub's profile bar shows the account's name and level.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/lib/server.sh"
start_player_server

# Three players with wins, the best named with bars, and one account (listed fourth) whose
# progress texts were never uploaded.
/usr/bin/python3 - "$base" "$(dirname "$0")/lib" <<'PY'
import functools, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
import player_api
post = functools.partial(player_api.post, sys.argv[1])
for i, name in enumerate(["Ali|Baba|", "Bita", "Cyrus"]):
    r = post("api/signup", {"name": name, "email": "r%d@farm.io" % i, "password": "Pass%d!" % i, "androidId": "r-%d" % i})
    post("api/account/save-base", {"name": name, "photoNum": 1, "playerLevel": 4, "playerXP": 0, "coin": 100, "gem": 1,
                                   "avatarParts": "", "winCount": 30 - i, "lastLevelUnlock": 5}, r["token"])
r = post("api/signup", {"name": "Nima", "email": "nima@farm.io", "password": "Walnut9!", "androidId": "n-1"})
post("api/account/save-base", {"name": "Nima", "photoNum": 1, "playerLevel": 6, "playerXP": 0, "coin": 100, "gem": 1,
                               "avatarParts": "", "winCount": 0, "lastLevelUnlock": 5}, r["token"])
PY

printf '%s\n' "set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
wait 1
expect-screen MainMenuUI
open-screen PlayerRankingUI
wait-real 2
expect-rank-lines 4
screenshot $work/ranking.png
tap btn-back
wait 0.2
open-screen PlayerAccountUI
wait 0.2
tap input-login-email
type nima@farm.io
tap input-login-password
type Walnut9!
tap btn-login
wait-real 3
expect-no-screen PlayerAccountUI
expect-no-screen UIMessage_A
expect-identity m_PlayerName Nima
wait-text text-player-name Nima
wait-text text-player-level ۶" >"$work/run.script"
(cd "$work" && TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="$base" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$bin" --headless --seed 1 --scene MainMenu --data-dir "$work/data" --script run.script) >"$work/game.log" 2>&1 ||
  { grep -v '^Failed to connect' "$work/game.log" | tail -30; exit 1; }
test -s "$work/ranking.png"
echo "account screens on the hub: a bar in a name keeps the list, a login without uploads refreshes the bar"
