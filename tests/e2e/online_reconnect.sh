#!/usr/bin/env bash
# A battle survives a dropped connection: one client reaches the server through a proxy that
# cuts its connection in the middle of the battle. It comes back within the server's window
# and both clients finish the battle with mirrored event logs. In a second match the proxy
# stays down after the cut: when the window has passed the partner wins ("od") and the
# dropped client gets the lost-connection notice.
source "$(dirname "$0")/online/lib.sh"
export TARVONA_GAME_RECONNECT_SECONDS=3
start_server

# start_proxy NAME: a cut-able proxy to the game socket; its pid in proxy_NAME, its port in
# proxy_port_NAME.
start_proxy() {
    python3 "$here/cut_proxy.py" "$work/proxy-$1" "$port" > "$work/proxy-$1.log" 2>&1 &
    pids+=($!)
    printf -v "proxy_$1" '%s' "$!"
    for _ in $(seq 1 100); do [ -s "$work/proxy-$1" ] && break; sleep 0.05; done
    [ -s "$work/proxy-$1" ] || fail "the proxy $1 did not start"
    printf -v "proxy_port_$1" '%s' "$(cat "$work/proxy-$1")"
}

# Two matches at once: a and b (b through proxy one) and, once they play, c and d (d through
# proxy two).
start_proxy one
start_proxy two
start_client a 6001 quick_match.script 11
sleep 0.3
TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$proxy_port_one" start_client b 6002 quick_match.script 12
wait_log a "Scene loaded: FightScene-1" 30
wait_log b "Scene loaded: FightScene-1" 30
start_client c 6003 quick_match.script 23
sleep 0.3
TARVONA_GAME_SERVER_URL="ws://127.0.0.1:$proxy_port_two" start_client d 6004 battle_until_lost.script 24

# Back within the window.
wait_log b "Send Game Message" 120
kill -USR1 "$proxy_one"
wait_log b "Connection lost in the battle; coming back to it" 10
wait_log a "The partner's connection broke; the battle waits 3 s for it" 10
wait_log b "Back in the battle" 10
wait_log a "The partner is back" 10

# Not back in time: the partner wins when the window has passed.
wait_log d "Scene loaded: FightScene-1" 30
wait_log d "Send Game Message" 120
kill -USR2 "$proxy_two"
cut_at=$(date +%s.%N)
wait_log c "The partner's connection broke; the battle waits 3 s for it" 10
wait_log c "The partner left the match" 10
waited=$(python3 -c "import sys,time; print(round(time.time() - float(sys.argv[1]), 1))" "$cut_at")
python3 -c "import sys; sys.exit(0 if 2.5 <= float(sys.argv[1]) <= 6 else 1)" "$waited" \
    || fail "the partner was told after $waited s, not after the 3 s window"

for name in a b c d; do finish $name; done
ra=$(battle_result a); rb=$(battle_result b)
[ -n "$ra" ] && [ "$ra" = "$rb" ] || fail "the two clients disagree on the winner ($ra, $rb)"
python3 "$here/mirror_check.py" "$work/a.jsonl" "$work/b.jsonl" || fail "the event logs do not mirror after the return"
grep -qF "The partner left the match" "$work/a/tarvona.log" && fail "a was told its partner left"
grep -F "Online battle over" "$work/c/tarvona.log" | grep -qF "won" || fail "the partner did not win"
grep -qF "Could not come back to the battle" "$work/d/tarvona.log" || fail "d did not give up coming back"
echo "came back within the window with mirrored logs (side $ra won); not back in time: partner won after $waited s"
