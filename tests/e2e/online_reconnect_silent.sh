#!/usr/bin/env bash
# A connection that goes silent in the middle of a battle (nothing passes, nothing closes):
# the client notices within its silence limit, comes back on a new connection that takes the
# side over from the one the server still holds, and both clients finish the battle with
# mirrored event logs.
source "$(dirname "$0")/online/lib.sh"
export TARVONA_GAME_RECONNECT_SECONDS=20
start_server
python3 "$here/cut_proxy.py" "$work/proxy" "$port" > "$work/proxy.log" 2>&1 &
proxy=$!
pids+=($proxy)
for _ in $(seq 1 100); do [ -s "$work/proxy" ] && break; sleep 0.05; done
[ -s "$work/proxy" ] || fail "the proxy did not start"

start_client a 6101 quick_match.script 11
sleep 0.3
TARVONA_GAME_CLIENT_SILENCE_SECONDS=2 TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$(cat "$work/proxy")" \
    start_client b 6102 quick_match.script 12
wait_log b "Scene loaded: FightScene-1" 30
wait_log b "Send Game Message" 120
kill -HUP "$proxy"
frozen_at=$(date +%s.%N)
wait_log b "Connection lost in the battle; coming back to it" 10
noticed=$(python3 -c "import sys,time; print(round(time.time() - float(sys.argv[1]), 1))" "$frozen_at")
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) <= 4 else 1)" "$noticed" \
    || fail "the silent connection was noticed only after $noticed s"
wait_log b "Back in the battle" 10
grep -qF "came back to its match" "$work/server.log" || fail "the server did not take the side back"
finish a
finish b
ra=$(battle_result a); rb=$(battle_result b)
[ -n "$ra" ] && [ "$ra" = "$rb" ] || fail "the two clients disagree on the winner ($ra, $rb)"
python3 "$here/mirror_check.py" "$work/a.jsonl" "$work/b.jsonl" || fail "the event logs do not mirror after the return"
grep -qF "The partner left the match" "$work/a/tarvona.log" && fail "a was told its partner left"
echo "a silent connection was noticed after $noticed s and taken over; the battle ended with mirrored logs"
