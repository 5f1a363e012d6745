#pragma once
// The game socket's channels and message codes: the one list both ends name them by.
// The game's ClientControl offers them as its own constants (it derives from MessageCodes).
namespace tv::wire {

struct MessageCodes {
    // Channels.
    static constexpr const char* MSG_Game = "g";        // relayed unchanged to the partner
    static constexpr const char* MSG_Network = "n";     // lobby, matchmaking and clans
    static constexpr const char* MSG_PlayerData = "p";  // player data, client to server
    // Player data.
    static constexpr const char* PM_GeneralPlayerData = "gpd";
    static constexpr const char* PM_PlayerName = "pn";    // reserved
    static constexpr const char* PM_PlayerEmail = "pe";   // reserved
    static constexpr const char* PM_PlayerAvatar = "pa";  // reserved
    // Network.
    static constexpr const char* NM_FindMatch = "fm";
    static constexpr const char* NM_FoundMatch = "fom";
    static constexpr const char* NM_FindClan = "fc";
    static constexpr const char* NM_FoundClan = "foc";
    static constexpr const char* NM_CheckClanOnline = "cc";
    static constexpr const char* NM_CheckClanOnlineOpp = "cco";
    static constexpr const char* NM_ClanInvite = "ci";
    static constexpr const char* NM_ClanInviteAccept = "cai";
    static constexpr const char* NM_ClanFight = "cfi";
    static constexpr const char* NM_StartMatch = "sm";
    static constexpr const char* NM_InviteFriend = "fi";
    static constexpr const char* NM_FriendNotFound = "fnf";
    static constexpr const char* NM_AcceptInvite = "fai";
    static constexpr const char* NM_Connect = "con";  // reserved
    static constexpr const char* NM_AppVersion = "vn";
    static constexpr const char* NM_OtherDisconnected = "od";
    static constexpr const char* NM_ConnectionLost = "cl";
    // Coming back to a battle after a dropped connection (only with a reconnect window).
    static constexpr const char* NM_MatchKey = "mk";          // match id "x" this side's secret "x" window seconds
    static constexpr const char* NM_Rejoin = "rj";            // match id "x" secret "x" game frames received
    static constexpr const char* NM_RejoinAccepted = "rok";   // game frames the server took from this side
    static constexpr const char* NM_RejoinRefused = "rno";
    static constexpr const char* NM_PartnerAway = "pw";       // seconds the server holds the match
    static constexpr const char* NM_PartnerBack = "pb";
    // After a battle: "rm" asks to play again (from the server: the partner asks); "rmd"
    // declines (from the server: the partner declined or has gone).
    static constexpr const char* NM_Rematch = "rm";
    static constexpr const char* NM_RematchDeclined = "rmd";
    // Game.
    static constexpr const char* GM_TurnAction = "ta";
    static constexpr const char* GM_EndGame = "eg";
    static constexpr const char* GM_UsePower = "up";
    static constexpr const char* GM_Damage = "dmg";
    static constexpr const char* GM_Chat = "ch";  // kind "x" number: phrase (0) or emoji (1)
    // The typed messages of the friends lobby and the presence endpoint (ServerMessage.t).
    static constexpr const char* SM_GetAllPlayers = "GetAllPlayers";
    static constexpr const char* SM_InvitePlayer = "InvitePlayer";
    static constexpr const char* SM_SetAsLogClient = "SetAsLogClient";
    static constexpr const char* SM_ClientsCount = "ClientsCount";
    static constexpr const char* SM_ConnectionLost = "ConnectionLost";
    static constexpr const char* SM_GameMessage = "GameMessage";
};

using Codes = MessageCodes;

}  // namespace tv::wire
