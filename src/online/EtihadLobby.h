#pragma once
// Battles between clans (groups of up to five players). EtihadPlayerData is the player's
// clan record; EtihadLobby searches for an opposing clan ("n*fc" once a second, at most 11
// times, until "n*foc%" names one), keeps the online flags of both clans ("cc" / "cco"
// answers) and answers clan invitations. One lives in every menu scene, next to the online
// lobby; the lobby screen's clan panel (ClanPanel) drives it. An accepted invitation starts
// the clan search on both sides: the inviter's on "cai", the member's as it accepts.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

struct OpponentData;
struct PlayerData;
struct GameplayData;
struct Contents;
class DataStorage;

class EtihadPlayerData {
public:
    static constexpr size_t kMembers = 5;

    bool m_HasGroup = false;
    bool m_CreatedGroup = false;
    std::string m_GroupName;
    std::vector<std::string> m_MembersEmails;
    std::vector<std::string> m_MembersIds;
    std::vector<bool> m_MembersOnline = std::vector<bool>(kMembers, false);
    int m_GroupLevelLimit = 0;
    int m_GroupTotalWin = 0;
    bool m_IsInFight = false;
    std::string m_OpponentName;

    // The run's clan record.
    static EtihadPlayerData& Get();
    // The names, the flags as 0/1 integers, under keys equal to the field names; then a flush.
    void SaveData();
    void LoadData();
};

class EtihadLobby : public Component {
public:
    static inline EtihadLobby* m_Main = nullptr;
    static constexpr int kTryLimit = 10;

    std::string m_State = "idle";  // "idle", "finding-clan", "found-clan"
    bool m_FoundClan = false;
    bool m_InviteAccepted = false;
    std::string m_EnemyClanName;
    EtihadPlayerData* m_EtihadPlayerData = nullptr;
    OpponentData* m_OpponentData = nullptr;
    PlayerData* m_PlayerData = nullptr;
    GameplayData* m_GameplayData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void StartClanSearch();
    void SendCheckClanOnline();
    void SendClanInvite();
    void RecieveInvite();
    void HandleFoundClan(const std::string& data);
    void HandleCheckOnline(const std::string& data);
    void HandleCheckOnlineOpponent(const std::string& data);
    void HandleAcceptInvite();
    void HandleFightStart();
    // The invited member's answer: "cai" to the inviter, then the clan search.
    void AcceptClanInvite();
    bool WaitingForMembers() const { return m_WaitingForMembers; }

    // Five flags from a "MO" array: slot i is online when element i is 1; missing slots are offline.
    static std::vector<bool> OnlineFlags(const std::vector<int>& mo);

private:
    Sequence Co_FindClan();
    Sequence Co_WaitForInvite();
    bool m_WaitingForMembers = false;
};

}  // namespace tv
