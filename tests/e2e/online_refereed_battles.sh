#!/usr/bin/env bash
# Thirty online battles between pairs of autoplaying clients (friend invites, so that pairs
# meet without a race against the quick match's computer fallback), several pairs at once:
# the server's referee relays every honest frame, and its decided winner is the result both
# clients show, in every battle.
source "$(dirname "$0")/online/lib.sh"
battles=${REFEREE_BATTLES:-30}
at_once=${REFEREE_PAIRS_AT_ONCE:-10}
speed=16
# Sixty accounts from one address: more than the player API's default allows.
export TARVONA_ACCOUNT_CREATIONS_PER_ADDRESS=0
start_server
play_wave() {
    local first=$1 last=$2 i
    for i in $(seq "$first" "$last"); do
        make_account "invited$i"
        make_account "inviter$i"
        start_client "invited$i" account refereed_invited.script
    done
    for i in $(seq "$first" "$last"); do
        wait_log "invited$i" "Connection open!" 30
        local var="id_invited$i"
        id_friend=${!var}
        start_client "inviter$i" account refereed_inviter.script
    done
    for i in $(seq "$first" "$last"); do
        finish "inviter$i"
        finish "invited$i"
    done
}
for first in $(seq 1 "$at_once" "$battles"); do
    last=$(( first + at_once - 1 ))
    [ "$last" -le "$battles" ] || last=$battles
    play_wave "$first" "$last"
done
refused=$(grep -c "Refused game frame" "$work/server.log" || true)
[ "$refused" = 0 ] || { grep "Refused game frame" "$work/server.log" | head -5; fail "$refused honest frames were refused"; }
for i in $(seq 1 "$battles"); do
    a=$(battle_result "inviter$i"); b=$(battle_result "invited$i")
    [ -n "$a" ] && [ "$a" = "$b" ] || fail "battle $i: the clients disagree ($a, $b)"
    var="id_inviter$i"; inviter=${!var}
    var="id_invited$i"; invited=${!var}
    # The inviter waited for its friend: it is side 0.
    winner=$([ "$a" = 0 ] && echo "$inviter" || echo "$invited")
    grep -qE "The referee decided a battle: side $a wins \(game client [0-9]+, player $winner\)" "$work/server.log" ||
        fail "battle $i: the referee did not decide side $a (player $winner) as the clients did"
done
decided=$(grep -c "The referee decided a battle" "$work/server.log")
[ "$decided" = "$battles" ] || fail "the referee decided $decided battles, not $battles"
echo "$battles refereed battles: every frame relayed, the referee's winner is both clients' in each"
