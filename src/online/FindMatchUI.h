#pragma once
// "FindMatchUI", the matchmaking screen: both players with their squads, the start button
// (with a free power for a video first when the player has none), the searching indicator,
// the play-with-friend panel (the player's own user id to pass on, a field for the friend's)
// and the invitation dialog. The lobby (OnlineLobbyControl) fills it as the search goes.
// Elements are named in assets/templates/online_ui/FindMatchUI.json.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class InputField;

class FindMatchUI : public Component {
public:
    static inline FindMatchUI* m_Current = nullptr;
    static constexpr float kRewardSearchDelay = 1;

    std::vector<Image*> m_PlayerLogos;          // 0 the player, 1 the opponent
    std::vector<UIText*> m_PlayerNames;
    std::vector<GameObject*> m_PlayerSquadsBase;
    std::vector<Image*> m_CharacterImages;      // 0-2 the player's squad, 3-5 the opponent's
    GameObject* m_LoadingImage = nullptr;
    GameObject* m_FindingText = nullptr;
    GameObject* m_FriendPanel = nullptr;
    UIText* m_UserId = nullptr;
    InputField* m_NameInput = nullptr;
    GameObject* m_InvitedPanel = nullptr;
    UIText* m_InvitingName = nullptr;
    std::vector<std::string> str_MessageUI;     // share texts: 0 the Bazaar build, 1 the Myket build

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BtnStartSearch();
    bool StartOnlineSearch();
    bool WatchPowerReward();
    // The power video's reward: one power of kind 0, 1 or 2, saved; the search starts a second later.
    static void HandleGetPowerReward();
    void BtnExit();
    void BtnPlayWithFriend();
    void BtnExitFriendPanel();
    void BtnInvitePlayer();
    void HandleInvited(const std::string& playerName);
    void Btn_AcceptInvite();
    void Btn_CancelInvite();
    void BtnShareGame();
    void FoundOpponent();
};

}  // namespace tv
