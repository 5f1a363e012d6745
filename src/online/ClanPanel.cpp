/*
 * Shows the clan's members and search status, and passes the player's choices on to the lobby.
 * While the panel is active, Update redraws it from EtihadPlayerData and EtihadLobby, so a change
 * there appears without a notification. A separate sequence keeps asking who is online until the
 * panel is closed. ClanLobbyEntry leads here from another screen by opening ConnectLobbyUI and
 * then its panel.
 */
#include "online/ClanPanel.h"

#include "online/EtihadLobby.h"
#include "online/OnlineLobbyControl.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(ClanPanel);
TV_HANDLERS(ClanPanel, {"Btn_ShowClanPanel", &ClanPanel::Btn_ShowClanPanel},
            {"Btn_CloseClanPanel", &ClanPanel::Btn_CloseClanPanel}, {"Btn_ClanInvite", &ClanPanel::Btn_ClanInvite},
            {"Btn_AcceptClanInvite", &ClanPanel::Btn_AcceptClanInvite},
            {"Btn_DeclineClanInvite", &ClanPanel::Btn_DeclineClanInvite});
TV_COMPONENT(ClanLobbyEntry);
TV_HANDLERS(ClanLobbyEntry, {"Btn_OpenClanLobby", &ClanLobbyEntry::Btn_OpenClanLobby});

namespace {
// Indexes into str_Texts, so the order here must match the order of the texts there. All but
// kMemberCaption also serve as the panel's status.
enum Text { kNoClan, kReady, kWaitingForMembers, kSearching, kFound, kMemberCaption };

void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void ClanPanel::Reflect(FieldVisitor& v) {
    v.Field("m_Panel", m_Panel);
    v.Field("m_InvitedPanel", m_InvitedPanel);
    v.Field("m_InviteButton", m_InviteButton);
    v.Field("m_ClanName", m_ClanName);
    v.Field("m_Status", m_Status);
    v.Field("m_MemberRows", m_MemberRows);
    v.Field("m_OnlineDots", m_OnlineDots);
    v.Field("str_Texts", str_Texts);
}

void ClanPanel::Start() {
    // Btn_ShowClanPanel may be called before Start, as ClanLobbyEntry can do right after creating
    // the screen. Using m_Requested keeps that panel open instead of hiding it again.
    Show(m_Panel, m_Requested);
    Show(m_InvitedPanel, false);
}

void ClanPanel::Update() {
    if (m_Panel && m_Panel->activeSelf()) ShowMembers();
}

void ClanPanel::Btn_ShowClanPanel() {
    m_Requested = true;
    Show(m_Panel, true);
    ShowMembers();
    // Without this, pressing the button twice would leave two refresh loops running.
    StopAllSequences();
    StartSequence(Co_RefreshMembers());
    SoundGallery::PlaySound("pop1");
}

void ClanPanel::Btn_CloseClanPanel() {
    m_Requested = false;
    StopAllSequences();
    Show(m_Panel, false);
    SoundGallery::PlaySound("button32");
}

void ClanPanel::Btn_ClanInvite() {
    auto* lobby = EtihadLobby::m_Main;
    if (!lobby || !EtihadPlayerData::Get().m_HasGroup || lobby->m_State != "idle") return;
    if (lobby->WaitingForMembers()) lobby->StopAllSequences();  // one wait for an answer, not one per tap
    lobby->SendClanInvite();
    SoundGallery::PlaySound("button32");
}

void ClanPanel::Btn_AcceptClanInvite() {
    Show(m_InvitedPanel, false);
    if (EtihadLobby::m_Main) EtihadLobby::m_Main->AcceptClanInvite();
    Btn_ShowClanPanel();
}

void ClanPanel::Btn_DeclineClanInvite() {
    Show(m_InvitedPanel, false);
    SoundGallery::PlaySound("button32");
}

void ClanPanel::ShowInvitation() {
    Show(m_InvitedPanel, true);
    SoundGallery::PlaySound("pop1");
}

Sequence ClanPanel::Co_RefreshMembers() {
    // The loop has no exit of its own; closing the panel stops it. The first request goes out at
    // once, before any wait.
    for (;;) {
        if (EtihadLobby::m_Main) EtihadLobby::m_Main->SendCheckClanOnline();
        co_await WaitSeconds(kRefreshSeconds);
    }
}

void ClanPanel::ShowMembers() {
    const EtihadPlayerData& clan = EtihadPlayerData::Get();
    const EtihadLobby* lobby = EtihadLobby::m_Main;
    // A text missing from the layout reads as empty rather than indexing past the end.
    auto str = [&](size_t i) { return i < str_Texts.size() ? str_Texts[i] : std::string(); };
    if (m_ClanName) m_ClanName->SetText(clan.m_HasGroup ? clan.m_GroupName : std::string());
    for (size_t i = 0; i < m_MemberRows.size(); ++i) {
        // With 3 members and 5 rows, the last two rows are hidden; members beyond the last row are
        // not shown.
        bool listed = clan.m_HasGroup && i < clan.m_MembersIds.size();
        Show(m_MemberRows[i], listed);
        if (!listed) continue;
        if (UIText* name = UISystem::FindText(m_MemberRows[i], "text-name"))
            name->SetText(str(kMemberCaption) + " " + NumberText::Digits(clan.m_MembersIds[i]));
        // The online list may be shorter than the id list; a member without an entry counts as
        // offline.
        if (i < m_OnlineDots.size()) Show(m_OnlineDots[i], i < clan.m_MembersOnline.size() && clan.m_MembersOnline[i]);
    }
    Text status = kNoClan;
    if (clan.m_HasGroup) {
        status = kReady;
        // A search in progress or a found opponent takes precedence over waiting for members.
        if (lobby && lobby->m_State == "finding-clan") status = kSearching;
        else if (lobby && lobby->m_State == "found-clan") status = kFound;
        else if (lobby && lobby->WaitingForMembers()) status = kWaitingForMembers;
    }
    // lobby is not null here when the status is kFound, since that is set only after checking it.
    if (m_Status) m_Status->SetText(status == kFound ? str(kFound) + " " + lobby->m_EnemyClanName : str(status));
    // While nobody has answered, the members can be asked again (one may have come online).
    Show(m_InviteButton, status == kReady || status == kWaitingForMembers);
}

void ClanLobbyEntry::Btn_OpenClanLobby() {
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StopFinding();
    GameObject* lobby = UISystem::ShowUI("ConnectLobbyUI");
    // From here on only the local lobby pointer is used, not this component's own screen.
    UISystem::RemoveUI(&gameObject());
    if (auto* panel = lobby ? lobby->GetComponent<ClanPanel>() : nullptr) panel->Btn_ShowClanPanel();
}

}  // namespace tv
