#!/usr/bin/env bash
# Pairs of clients that search from the hub a few seconds after each other, in waves: every
# pair meets, and every battle is played to its end on both sides with no move lost (a move
# that arrives before the battle's fighters stand waits for them).
source "$(dirname "$0")/online/lib.sh"
speed=${speed:-6}
scene=MainMenu
pairs=4 waves=2 apart=2
start_server
names=()
for wave in $(seq 1 $waves); do
    for pair in $(seq 1 $pairs); do
        # The two of a pair start together; the next pair a few seconds later.
        script="$work/search.script"
        cat > "$script" <<SCRIPT
set-progress m_GotDailyReward 1
online-connect 10
open-screen FindMatchUI
wait 1
tap btn-start-search
wait-until-screen UIMessage_B 2
wait 1
tap btn-no
wait-until-screen OnlineGameEndUI 400
wait 1
SCRIPT
        for side in 0 1; do
            id=$((6000 + wave * 100 + pair * 2 + side))
            start_client "w${wave}p${pair}s$side" "$id" "$script" "$id"
            names+=("w${wave}p${pair}s$side")
        done
        sleep $apart
    done
done
for name in "${names[@]}"; do finish "$name"; done

! grep -qF "not its turn" "$work/server.log" || fail "the server dropped a move"
for name in "${names[@]}"; do
    log="$work/$name/tarvona.log"
    ! grep -qF "Starting AI Match" "$log" || fail "$name found nobody"
    ! grep -qF "names no fighter" "$log" || fail "$name ignored a move"
    [ -n "$(battle_result "$name")" ] || fail "$name's battle did not end"
    # Its partner, by the name in the profile it was sent (its own is in its introduction).
    partner_id=$(grep -v "Sent Message" "$log" | grep -o '"Nm":"Player[0-9]*"' | head -1 | grep -o '[0-9]*')
    partner=""
    for other in "${names[@]}"; do
        grep -q "^set-player $partner_id " "$work/$other.script" && partner=$other
    done
    [ -n "$partner" ] || fail "$name's partner (Player$partner_id) is not among the clients"
    [ "$(battle_result "$name")" = "$(battle_result "$partner")" ] || fail "$name and $partner disagree on the winner"
    python3 "$src/tests/e2e/online/mirror_check.py" "$work/$name.jsonl" "$work/$partner.jsonl" > /dev/null ||
        fail "the event logs of $name and $partner do not mirror"
done
echo "$((pairs * waves)) pairs searching ${apart} s apart all played their battles to the end"
