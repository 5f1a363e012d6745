#!/usr/bin/env bash
# Stopping the server: the two clients of a battle show the lost-connection notice and leave
# the battle for the menu; a client waiting in the menu shows the notice too.
source "$(dirname "$0")/online/lib.sh"
start_server
start_client idle 8003 menu_idle.script 33
wait_log idle "Connection open!" 15
start_client s0 8001 battle_until_lost.script 31
start_client s1 8002 battle_until_lost.script 32
wait_log s0 "Scene loaded: FightScene-1" 30
wait_log s1 "Scene loaded: FightScene-1" 30
for _ in $(seq 1 600); do
    [ "$(grep -c '"ev":"move"' "$work/s0.jsonl" 2>/dev/null)" -ge 1 ] && break
    sleep 0.05
done
kill -TERM "$server_pid"
wait "$server_pid" || true
server_pid=""
finish s0
finish s1
finish idle
for c in s0 s1 idle; do
    grep -qF "Connection closed2!" "$work/$c/tarvona.log" || fail "$c did not take the close as a lost connection"
done
echo "server stopped: both players and the waiting client were told and sent back"
