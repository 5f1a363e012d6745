#!/usr/bin/env bash
# Two members of one clan in the online lobby: one invites the clan to a clan battle from
# the lobby's clan panel, the other accepts the invitation, and both start the search for
# an opposing clan.
source "$(dirname "$0")/online/lib.sh"
start_server
# The online screens belong to the main menu, whose screens animate in.
scene=MainMenu
make_account chief
make_account member
"$server_bin" --db "sqlite:$work/server.db" clan create Lions "$id_chief" > "$work/clan.out" 2>&1 ||
    { cat "$work/clan.out"; fail "no clan"; }
"$server_bin" --db "sqlite:$work/server.db" clan join Lions "$id_member" >> "$work/clan.out" 2>&1 ||
    { cat "$work/clan.out"; fail "the member did not join"; }
start_client member account clan_member.script 31
wait_log member "Connection open!" 15
start_client chief account clan_inviter.script 32
finish chief
finish member
for who in chief member; do
    grep -qF "Clan search started" "$work/$who/tarvona.log" || fail "$who did not start the clan battle"
    grep -qF "Sent Message! (n*fc)" "$work/$who/tarvona.log" || fail "$who sent no clan search"
done
grep -qF "Sent Message! (n*ci)" "$work/chief/tarvona.log" || fail "the chief sent no invitation"
grep -qF "Sent Message! (n*cai)" "$work/member/tarvona.log" || fail "the member did not accept"
echo "clan battle: invited from the clan panel, accepted, both searching for an opposing clan"
