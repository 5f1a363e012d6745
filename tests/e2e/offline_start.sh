#!/usr/bin/env bash
# Playing without the server, headless:
#   1. the player server's address is a closed loopback port: start-up offers to play offline,
#      the hub opens, online play, the leaderboard and the profile say they need a connection,
#      and a battle of the map starts;
#   2. with the real tarvona-server up, the next start-up signs in and uploads what was played.
set -euo pipefail
bin=${TARVONA_BIN:?}
server=${TARVONA_SERVER_BIN:-$(dirname "$bin")/server/tarvona-server}
work=$(mktemp -d)
srv=""
trap '[ -n "$srv" ] && kill "$srv" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "$0")/lib/server.sh"

export TARVONA_DB_CONNECTION=server SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
play() {  # play SCRIPT-TEXT
  printf '%s\n' "$1" >"$work/run.script"
  (cd "$work" && "$bin" --headless --script run.script --data-dir "$work/data" --seed 1) >"$work/game.log" 2>&1 ||
    { echo "script failed:"; grep -v '^Failed to connect' "$work/game.log" | tail -30; exit 1; }
}

# A port nobody listens on: bound for a moment by the system's choice, then closed.
closed=$(free_port)

# 1. Offline. Every refused part shows a notice over the hub, which stays.
refused() {  # refused BUTTON
  printf 'tap %s\nwait 0.3\nexpect-screen UIMessage_A\nexpect-screen MainMenuUI\ntap btn-exit\nwait 0.3\nexpect-no-screen UIMessage_A\n' "$1"
}
TARVONA_WEB_BASE_URL="http://127.0.0.1:$closed/" play "set-progress m_NotFirstTimeInGame 1
set-progress m_GotDailyReward 1
wait-until-screen-real UIMessage_A 20
expect-scene SplashScreen
wait 0.5
screenshot $work/offline_start.png
tap btn-no
wait-until-scene MainMenu 30
wait 1
expect-screen MainMenuUI
set-progress Coin 777
$(refused btn-play-online)
expect-no-screen FindMatchUI
$(refused btn-leaderboard)
expect-no-screen PlayerRankingUI
$(refused xp-bar)
expect-no-screen PlayerAccountUI
tap btn-play-map
wait-until-scene ExplorationScene 10
wait 1
key right 0.5
key up 0.25
wait 0.6
tap btn-fight
wait 1.6
expect-scene FightScene-1"
test -s "$work/offline_start.png"
grep -qF "Start-up: playing offline with the local progress" "$work/data/tarvona.log"

# 2. The server is back: the next start-up makes the device's account and uploads the coins.
start_player_server
TARVONA_WEB_BASE_URL="$base" play "wait-until-scene MainMenu 30
expect-identity m_UserID 1
expect-progress Coin 777"
coins=$(/usr/bin/python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT m_Coin FROM base WHERE m_ID = 1").fetchone()[0])' "$work/players.db")
[ "$coins" = 777 ] || { echo "the server holds $coins coins for the player, not 777"; exit 1; }
echo "offline start: played without the server, uploaded at the next sign-in"
