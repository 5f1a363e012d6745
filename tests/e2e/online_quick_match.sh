#!/usr/bin/env bash
# Two autoplaying clients quick-match through the real server, play a whole battle and agree
# on the winner; their event logs mirror each other move for move and damage for damage. A
# third client that finds nobody plays the computer stand-in.
source "$(dirname "$0")/online/lib.sh"
start_server
start_client a 5001 quick_match.script 11
start_client b 5002 quick_match.script 12
wait_log a "Scene loaded: FightScene-1" 30
wait_log b "Scene loaded: FightScene-1" 30
# Both are busy now: the third searches alone.
start_client c 5003 quick_match.script 13
finish a
finish b
finish c
ra=$(battle_result a); rb=$(battle_result b)
[ -n "$ra" ] && [ "$ra" = "$rb" ] || fail "the two clients disagree on the winner ($ra, $rb)"
python3 "$src/tests/e2e/online/mirror_check.py" "$work/a.jsonl" "$work/b.jsonl" || fail "the event logs do not mirror"
grep -qF "Starting AI Match" "$work/c/tarvona.log" || fail "the lone client did not fall back to the computer"
[ "$(grep -c '^Sent Message! (n\*fm)' "$work/c/tarvona.log")" = 6 ] || fail "the lone client did not send exactly 6 requests"
[ -n "$(battle_result c)" ] || fail "the computer battle did not end on OnlineGameEndUI"
echo "quick match won by side $ra on both clients; the lone client played the computer"
