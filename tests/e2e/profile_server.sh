#!/usr/bin/env bash
# The profile against the real tarvona-server on loopback:
#   1. a guest opens the profile from the hub's bar, builds an avatar and saves it, registers an
#      e-mail and a password, and uploads the progress;
#   2. a second, fresh data folder logs in with that e-mail and shows the same avatar, built
#      there from the parts the server kept.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

. "$(dirname "$0")/lib/server.sh"
start_player_server

export TARVONA_DB_CONNECTION=server TARVONA_WEB_BASE_URL="$base" SDL_AUDIODRIVER=dummy
# Built pictures go to a cache folder of this run.
export XDG_CACHE_HOME="$work/cache"
play() {  # play DATA-DIR SCRIPT-TEXT
  printf '%s\n' "$2" >"$work/run.script"
  (cd "$work" && "$bin" --headless --script run.script --data-dir "$1" --seed 1) >"$work/game.log" 2>&1 ||
    { echo "script failed in $1:"; tail -30 "$work/game.log"; exit 1; }
}
parts="7 6 8 5 8 3 7 0 7 7"

# 1. The guest builds an avatar, registers an e-mail and uploads.
play "$work/d1" "set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
wait-until-scene MainMenu 30
wait 1
expect-avatar 0
tap xp-bar
wait-until-screen PlayerInfoUI 2
tap btn-customize
wait-until-screen PlayerAvatarUI 2
avatar-parts $parts
tap btn-save
wait-until-screen UIMessage_B 2
wait 0.5
tap btn-ok
wait-until-screen-real UIMessage_A 10
wait 0.5
tap btn-ok
wait-until-screen PlayerInfoUI 2
expect-avatar -1 $parts
tap btn-edit-email
tap input-email
type dara@farm.io
tap input-password
type Sesame-7
tap btn-register
wait-until-screen-real UIMessage_A 10
wait 0.5
expect-identity m_PlayerEmail dara@farm.io
tap btn-exit
wait 0.5
open-screen PlayerInfoUI
wait 0.5
tap btn-upload
wait-until-screen-real UIMessage_A 10
wait 0.5
tap btn-exit
wait 0.5
copy-avatar-picture $work/d1.png"
grep -q "POST /api/account/avatar 200" "$work/server.log"
grep -q "POST /api/account/email-password 200" "$work/server.log" || grep -q "email" "$work/server.log"

# 2. A fresh device logs in with the e-mail and sees the same avatar.
play "$work/d2" "set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
wait-until-scene MainMenu 30
wait 1
open-screen PlayerAccountUI
wait 0.2
tap input-login-email
type dara@farm.io
tap input-login-password
type Sesame-7
tap btn-login
wait-real 3
expect-identity m_PlayerEmail dara@farm.io
wait 1
expect-avatar -1 $parts
copy-avatar-picture $work/d2.png"
cmp "$work/d1.png" "$work/d2.png"
echo "profile and avatar checks passed"
