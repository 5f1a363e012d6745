/*
 * Runs the clan search and clan invitations as a small state machine: requests and server answers
 * arrive as method calls, codes go out through Send, and results land in the shared player and
 * opponent records. m_State goes to finding-clan when Co_FindClan runs, then to found-clan on a
 * readable answer in HandleFoundClan, or back to idle when the tries run out. Awake has to come
 * first, because it fetches the record pointers the handlers write through. An accepted invitation
 * ends in the same StartClanSearch as a direct request.
 */
#include "online/EtihadLobby.h"

#include "core/Log.h"
#include "data/GameRecords.h"
#include "online/ClanPanel.h"
#include "online/ClientControl.h"
#include "core/wire/Frame.h"
#include "core/wire/Records.h"
#include "platform/ComponentRegistry.h"
#include "platform/prefs/Prefs.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(EtihadLobby);

namespace {
// With no current client the code is dropped silently, so a search still counts its tries and ends
// by itself.
void Send(const char* code) {
    if (ClientControl::Current) ClientControl::Current->SendMessage1(wire::MakeFrame(ClientControl::MSG_Network, code));
}
}  // namespace

// ------------------------------------------------------------------ the clan record

EtihadPlayerData& EtihadPlayerData::Get() {
    // Built on the first call and kept until the program ends, so a new lobby's Awake gets the
    // same record.
    static EtihadPlayerData record;
    return record;
}

// The member lists, online flags, level limit and win total are not written. Changes made by
// HandleCheckOnline stay in memory until this is called.
void EtihadPlayerData::SaveData() {
    Prefs::SetString("m_GroupName", m_GroupName);
    Prefs::SetString("m_OpponentName", m_OpponentName);
    Prefs::SetInt("m_HasGroup", m_HasGroup ? 1 : 0);
    Prefs::SetInt("m_CreatedGroup", m_CreatedGroup ? 1 : 0);
    Prefs::SetInt("m_IsInFight", m_IsInFight ? 1 : 0);
    Prefs::Save();
}

void EtihadPlayerData::LoadData() {
    m_GroupName = Prefs::GetString("m_GroupName");
    m_OpponentName = Prefs::GetString("m_OpponentName");
    m_HasGroup = Prefs::GetInt("m_HasGroup") == 1;
    m_CreatedGroup = Prefs::GetInt("m_CreatedGroup") == 1;
    m_IsInFight = Prefs::GetInt("m_IsInFight") == 1;
}

// ------------------------------------------------------------------ the lobby

void EtihadLobby::Awake() {
    m_Main = this;
    m_FoundClan = false;
    m_EtihadPlayerData = &EtihadPlayerData::Get();
    if (auto* r = GameRecords::Current()) {
        m_OpponentData = &r->m_OpponentData;
        m_PlayerData = &r->m_PlayerData;
        m_GameplayData = &r->m_GameplayData;
        m_DataStorage = &r->m_DataStorage;
        m_Contents = &r->m_Contents;
    }
}

void EtihadLobby::OnDestroy() {
    // A newer lobby may already have put itself in m_Main, and its pointer must survive this one's
    // end.
    if (m_Main == this) m_Main = nullptr;
}

std::vector<bool> EtihadLobby::OnlineFlags(const std::vector<int>& mo) {
    std::vector<bool> flags(EtihadPlayerData::kMembers, false);
    // The result has five slots whatever the input: {1, 0, 1} gives on, off, on, off, off, and a
    // sixth element is ignored.
    for (size_t i = 0; i < flags.size() && i < mo.size(); ++i) flags[i] = mo[i] == 1;
    return flags;
}

void EtihadLobby::StartClanSearch() {
    // Ends an older search and any wait for an invitation, so two loops never send or change
    // m_State side by side.
    StopAllSequences();
    m_WaitingForMembers = false;
    Log::Info("Clan search started");
    StartSequence(Co_FindClan());
}

Sequence EtihadLobby::Co_FindClan() {
    m_EnemyClanName.clear();
    m_FoundClan = false;
    m_State = "finding-clan";
    int tries = 0;
    while (!m_FoundClan) {
        Send(ClientControl::NM_FindClan);
        ++tries;
        co_await WaitSeconds(1.0f);
        // The check comes after the wait, so the last request also gets its second: with a limit
        // of 10, the 11th try makes 11 > 10 and the search gives up.
        if (tries > kTryLimit) {
            m_State = "idle";
            co_return;
        }
    }
}

void EtihadLobby::SendCheckClanOnline() { Send(ClientControl::NM_CheckClanOnline); }

void EtihadLobby::SendClanInvite() {
    Send(ClientControl::NM_ClanInvite);
    // Cleared before the wait starts, or an earlier acceptance would end it at once.
    m_InviteAccepted = false;
    m_WaitingForMembers = true;
    StartSequence(Co_WaitForInvite());
}

Sequence EtihadLobby::Co_WaitForInvite() {
    while (!m_InviteAccepted) co_await NextFrame();
}

void EtihadLobby::RecieveInvite() {
    if (m_State != "idle") return;
    // The clan screen is the panel of the online lobby; elsewhere the invitation goes unseen.
    GameObject* lobbyScreen = UISystem::FindOpenUIByName("ConnectLobbyUI");
    if (auto* panel = lobbyScreen ? lobbyScreen->GetComponent<ClanPanel>() : nullptr) panel->ShowInvitation();
}

void EtihadLobby::HandleFoundClan(const std::string& data) {
    auto clan = wire::ClanDataMessage::FromJson(data);
    if (!clan) {
        Log::Infof("Ignored clan \"{}\"", data);
        return;
    }
    // The search loop must stop before the state changes; left running on its last try, it could
    // set m_State back to idle.
    StopAllSequences();
    m_FoundClan = true;
    m_State = "found-clan";
    if (!m_OpponentData) return;
    m_OpponentData->m_ClanName = clan->N;
    m_OpponentData->m_MembersIds = clan->PN;
    // Only the first member counts as online until HandleCheckOnlineOpponent replaces all the
    // flags.
    m_OpponentData->m_MembersOnline.assign(EtihadPlayerData::kMembers, false);
    m_OpponentData->m_MembersOnline[0] = true;
    m_EnemyClanName = clan->N;
}

void EtihadLobby::HandleCheckOnline(const std::string& data) {
    auto clan = wire::ClanDataMessage::FromJson(data);
    if (!clan || !m_EtihadPlayerData) return;
    // The server keeps the clans: its answer is what the player's clan is now.
    m_EtihadPlayerData->m_HasGroup = !clan->N.empty();
    m_EtihadPlayerData->m_GroupName = clan->N;
    m_EtihadPlayerData->m_MembersIds = clan->PN;
    m_EtihadPlayerData->m_MembersOnline = OnlineFlags(clan->MO);
}

void EtihadLobby::HandleCheckOnlineOpponent(const std::string& data) {
    auto clan = wire::ClanDataMessage::FromJson(data);
    if (!clan || !m_OpponentData) return;
    m_OpponentData->m_MembersOnline = OnlineFlags(clan->MO);
}

void EtihadLobby::HandleAcceptInvite() {
    Send(ClientControl::NM_ClanInviteAccept);
    // A member accepted this player's invitation: the clan battle begins with the search.
    m_InviteAccepted = true;
    // StartClanSearch clears m_WaitingForMembers, so a second member's acceptance does not restart
    // the search.
    if (m_WaitingForMembers && m_State == "idle") StartClanSearch();
}

void EtihadLobby::AcceptClanInvite() {
    Send(ClientControl::NM_ClanInviteAccept);
    StartClanSearch();
}

void EtihadLobby::HandleFightStart() {}

}  // namespace tv
