#!/usr/bin/env bash
# The settings screen's account part against the real tarvona-server on loopback, headless:
# a guest opens the settings from the hub's side menu and signs in through "sign in as
# another player"; signing out ends that session on the server, leaves the device without
# an account and returns to the account screen, where a second player signs in.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/lib/server.sh"
start_player_server

/usr/bin/python3 - "$base" "$(dirname "$0")/lib" <<'PY'
import functools, sys
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, sys.argv[2])
import player_api
post = functools.partial(player_api.post, sys.argv[1])
for name, email, password in [("Ava", "ava@farm.io", "Walnut9!"), ("Ben", "ben@farm.io", "Pecan8!x")]:
    r = post("api/signup", {"name": name, "email": email, "password": password, "androidId": "d-" + name})
    post("api/account/save-base", {"name": name, "photoNum": 1, "playerLevel": 3, "playerXP": 0, "coin": 100, "gem": 1,
                                   "avatarParts": "", "winCount": 0, "lastLevelUnlock": 2}, r["token"])
PY
# (The guest caption is matched in its shaped, display-order form.)
# Sessions of Ava's account: the one her sign-up made, and the game's while it is signed in.
sessions() {
    /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("SELECT COUNT(*) FROM session JOIN base ON base.m_ID = session.m_ID WHERE base.m_Email = ?", (sys.argv[2],)).fetchone()[0])' \
        "$work/players.db" "$1"
}

login() {
    printf '%s\n' "wait-until-screen PlayerAccountUI 2
tap input-login-email
type $1
tap input-login-password
type $2
tap btn-login
wait-real 3
expect-identity m_PlayerEmail $1"
}

{
printf '%s\n' "set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
wait 1
tap btn-menu
wait 0.5
tap btn-menu-settings
wait 0.5
wait-text text-account ﻥﺎﻤﻬﻣ
tap btn-sign-in-other"
login ava@farm.io Walnut9!
printf '%s\n' "expect-identity m_PlayerName Ava
open-screen SettingsUI
wait 0.5
wait-text text-account ava@farm.io
screenshot $work/signed-in.png
tap btn-sign-out
wait-until-screen-real PlayerAccountUI 5
expect-no-screen SettingsUI
expect-identity m_UserID 0
expect-identity m_PlayerName Player
dump-progress $work/after-sign-out.json"
login ben@farm.io Pecan8!x
printf '%s\n' "expect-identity m_PlayerName Ben
open-screen SettingsUI
wait 0.5
wait-text text-account ben@farm.io
key escape
wait 0.2
expect-no-screen SettingsUI"
} >"$work/run.script"
(cd "$work" && TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="$base" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$bin" --headless --seed 1 --scene MainMenu --data-dir "$work/data" --script run.script) >"$work/game.log" 2>&1 ||
  { grep -v '^Failed to connect' "$work/game.log" | tail -30; exit 1; }
test -s "$work/signed-in.png"
grep -q "Signed out" "$work/game.log" || { echo "no sign-out line in the game's log"; exit 1; }
# The game's session of Ava ended on the server; her sign-up's own session is untouched.
[ "$(sessions ava@farm.io)" = 1 ] || { echo "Ava's session outlived the sign-out ($(sessions ava@farm.io) left)"; exit 1; }
[ "$(sessions ben@farm.io)" = 2 ] || { echo "Ben is not signed in on the server"; exit 1; }
echo "settings: sign-in as another player, sign-out ends the session and returns to the account screen, a second player signs in"
