#!/usr/bin/env bash
# The online lobby screen end to end: the presence monitor counts the connected players, a
# player finds another in the lobby's list ("GetAllPlayers"), invites it ("InvitePlayer"),
# and the two start a battle together.
source "$(dirname "$0")/online/lib.sh"
start_server
export TARVONA_PRESENCE_SERVER_URL="$TARVONA_GAME_SERVER_URL/presence"
make_account host
make_account guest
start_client host account lobby_host.script 31
wait_log host "0.1.0 :verrrrr" 15
# The monitor asks every 2 s; it starts before the guest so that it is listening while both
# players are connected, which they stay for a few seconds after their battle starts.
start_client monitor 7999 presence_monitor.script 33
start_client guest account lobby_guest.script 32
wait_log guest "0.1.0 :verrrrr" 15
finish monitor
grep -qF '{"t":"ClientsCount","d":"2"}' "$work/monitor/tarvona.log" || fail "the monitor never heard of two players"
finish guest
finish host
grep -qF "Sent Message! ({\"t\":\"InvitePlayer\",\"d\":\"$id_host\"})" "$work/guest/tarvona.log" ||
    fail "the guest did not invite the host from the list"
echo "presence monitor counted 2; the lobby's list led to an invitation and a battle"
