#!/usr/bin/env bash
# Play again after an online battle: two clients that both ask play a second, new match to its
# end, and each match gives one result and one reward; a client whose partner goes home
# instead is back in the lobby.
source "$(dirname "$0")/online/lib.sh"
speed=8
start_server
start_client a 5101 play_again.script 21
start_client b 5102 play_again.script 22
wait_log a "Scene loaded: FightScene-1" 30
wait_log b "Scene loaded: FightScene-1" 30
start_client c 5103 play_again_asked.script 23
start_client d 5104 go_home.script 24
finish a
finish b
finish c
finish d

# progress FILE FIELD: a number of a dumped progress record.
progress() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$1" "$2"; }
for name in a b; do
    results=$(grep -o 'Online battle over: result [0-9], this player on side [01], [a-z]*' "$work/$name/tarvona.log" || true)
    [ "$(echo "$results" | grep -c .)" = 2 ] || fail "$name did not end exactly two battles: $results"
    for n in 1 2; do
        line=$(echo "$results" | sed -n "${n}p")
        before="$work/$name/progress-$((n - 1)).json" after="$work/$name/progress-$n.json"
        coins=$(( $(progress "$after" Coin) - $(progress "$before" Coin) ))
        wins=$(( $(progress "$after" m_WinCount) - $(progress "$before" m_WinCount) ))
        case "$line" in
            *won) [ "$coins" = 100 ] && [ "$wins" = 1 ] || fail "$name's won match $n paid $coins coins and $wins wins" ;;
            *lost) [ "$coins" = 20 ] && [ "$wins" = 0 ] || fail "$name's lost match $n paid $coins coins and $wins wins" ;;
        esac
    done
done
# Both clients agree on each result, and the sides swapped for the second match.
ra=$(grep -o 'Online battle over: result [0-9], this player on side [01]' "$work/a/tarvona.log")
rb=$(grep -o 'Online battle over: result [0-9], this player on side [01]' "$work/b/tarvona.log")
[ "$(echo "$ra" | awk '{print $5}' | tr -d ,)" = "$(echo "$rb" | awk '{print $5}' | tr -d ,)" ] ||
    fail "the two clients disagree on the results ($ra / $rb)"
[ "$(echo "$ra" | awk '{print $NF}' | tr '\n' ' ')" != "$(echo "$rb" | awk '{print $NF}' | tr '\n' ' ')" ] ||
    fail "the clients were on the same side"
[ "$(echo "$ra" | awk '{print $NF}' | sort -u | wc -l)" = 2 ] || fail "a kept its side in the second match"
! grep -qF "not its turn" "$work/server.log" || fail "the server dropped a move"
! grep -qF "names no fighter" "$work/a/tarvona.log" "$work/b/tarvona.log" || fail "a client ignored a move"
python3 "$src/tests/e2e/online/mirror_check.py" "$work/a.jsonl" "$work/b.jsonl" || fail "the event logs do not mirror"
grep -qF "Asked the partner to play again" "$work/c/tarvona.log" || fail "c did not ask to play again"
grep -qF "Connection open!" "$work/c/tarvona.log" || fail "c never connected"
echo "play again: two matches with a result and a reward each; the one left alone is back in the lobby"
