#pragma once
// The clan panel of the online lobby (a second component of the ConnectLobbyUI screen): the
// player's clan and which of its members are online, an invitation of the members to a clan
// battle, and the invitation a member receives, to accept or decline. It drives EtihadLobby;
// once an invitation is accepted both sides search for an opposing clan together.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class UIText;

class ClanPanel : public Component {
public:
    static constexpr float kRefreshSeconds = 3;  // how often an open panel asks who is online

    GameObject* m_Panel = nullptr;
    GameObject* m_InvitedPanel = nullptr;
    GameObject* m_InviteButton = nullptr;
    UIText* m_ClanName = nullptr;
    UIText* m_Status = nullptr;
    std::vector<GameObject*> m_MemberRows;  // each with "text-name" inside
    std::vector<GameObject*> m_OnlineDots;  // one per row, shown while that member is online
    // 0 no clan, 1 a clan battle can start, 2 waiting for the members, 3 searching, 4 found,
    // 5 the member row's caption (before the id)
    std::vector<std::string> str_Texts;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    void Btn_ShowClanPanel();
    void Btn_CloseClanPanel();
    void Btn_ClanInvite();
    void Btn_AcceptClanInvite();
    void Btn_DeclineClanInvite();
    // A member's invitation arrived (EtihadLobby::RecieveInvite).
    void ShowInvitation();

private:
    Sequence Co_RefreshMembers();
    void ShowMembers();
    bool m_Requested = false;  // opened before the screen started: Start keeps it open
};

// The match-finding screen's way to the clans: it leaves that screen for the online lobby,
// keeping the connection, and opens the lobby's clan panel.
class ClanLobbyEntry : public Component {
public:
    void Btn_OpenClanLobby();
};

}  // namespace tv
