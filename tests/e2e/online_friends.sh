#!/usr/bin/env bash
# A friend invite by user id pairs two clients; an invite to an id nobody has gets the
# friend-not-found notice. Killing one friend mid-battle makes the other win through the
# partner-left notice within a second when the server holds no battle for a return.
source "$(dirname "$0")/online/lib.sh"
# Without a reconnect window a broken connection is a departure at once (online_reconnect.sh
# covers the window).
export TARVONA_GAME_RECONNECT_SECONDS=0
start_server
# Invitations reach only a player whose session backs the id.
make_account invited
make_account inviter
start_client invited account accept_invite.script 21
wait_log invited "Connection open!" 15
start_client inviter account invite_friend.script 22
start_client lonely 7003 unknown_friend.script 23
finish lonely
grep -qF "Sent Message! (n*fi%999999)" "$work/lonely/tarvona.log" || fail "the unknown id was not sent"
wait_log inviter "Scene loaded: FightScene-1" 30
wait_log invited "Scene loaded: FightScene-1" 30
for _ in $(seq 1 600); do
    [ "$(grep -c '"ev":"move"' "$work/inviter.jsonl" 2>/dev/null)" -ge 2 ] && break
    sleep 0.05
done
[ "$(grep -c '"ev":"move"' "$work/inviter.jsonl")" -ge 2 ] || fail "the friends' battle did not get going"
kill -9 "$pid_invited"
killed=$(date +%s%N)
for _ in $(seq 1 100); do
    grep -qF "The partner left the match" "$work/inviter/tarvona.log" && break
    sleep 0.02
done
noticed=$(date +%s%N)
grep -qF "The partner left the match" "$work/inviter/tarvona.log" || fail "the inviter never heard that its partner left"
ms=$(( (noticed - killed) / 1000000 ))
[ "$ms" -lt 1000 ] || fail "the partner-left notice took $ms ms"
finish inviter
grep -qE "Online battle over: result [01], this player on side [01], won" "$work/inviter/tarvona.log" ||
    fail "the remaining friend did not win"
echo "friends paired by id; unknown id refused; partner-left win after $ms ms"
