#!/usr/bin/env bash
# Two clans of two members each in the online lobby: in each, one invites the clan to a clan
# battle from the lobby's clan panel, the other accepts the invitation, and both search for an
# opposing clan; the searchers of the two clans meet in battles.
source "$(dirname "$0")/online/lib.sh"
start_server
# The online screens belong to the main menu, whose screens animate in.
scene=MainMenu
for who in chief member rival rival_member; do make_account $who; done
clan() { "$server_bin" --db "sqlite:$work/server.db" clan "$@" >> "$work/clan.out" 2>&1 || { cat "$work/clan.out"; fail "clan $*"; }; }
clan create Lions "$id_chief"
clan join Lions "$id_member"
clan create Tigers "$id_rival"
clan join Tigers "$id_rival_member"
start_client member account clan_member.script 31
start_client rival_member account clan_member.script 33
wait_log member "Connection open!" 15
wait_log rival_member "Connection open!" 15
start_client chief account clan_inviter.script 32
start_client rival account clan_inviter.script 34
for who in chief member rival rival_member; do finish $who; done
for who in chief member rival rival_member; do
    grep -qF "Clan search started" "$work/$who/tarvona.log" || fail "$who did not start the clan battle"
    grep -qF "Sent Message! (n*fc)" "$work/$who/tarvona.log" || fail "$who sent no clan search"
    grep -qF "Scene loaded: FightScene-1" "$work/$who/tarvona.log" || fail "$who's clan search led to no battle"
done
grep -qF "Sent Message! (n*ci)" "$work/chief/tarvona.log" || fail "the chief sent no invitation"
grep -qF "Sent Message! (n*cai)" "$work/member/tarvona.log" || fail "the member did not accept"
echo "clan battle: invited from the clan panel, accepted, searched, and each searcher met one of the other clan in a battle"
