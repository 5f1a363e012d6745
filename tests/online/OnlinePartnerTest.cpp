// What the partner of an online battle sees of the other player: the picture built from the
// profile the server passes on, and the chat phrases and emoji sent as game frames.
#include "OnlineTestSupport.h"
#include "battle/screens/GameUI.h"
#include "core/wire/Records.h"
#include "online/OnlineGameEndUI.h"
#include "online/OnlineLobbyControl.h"

namespace tv::test {
namespace {

class OnlinePartnerTest : public OnlineFixture {};

TEST_F(OnlinePartnerTest, ThePartnersBuiltAvatarIsShownInTheBattleAndOnTheEndScreen) {
    LoadMenu();
    Connect();
    wire::PlayerDataMessage them;
    them.Nm = "Sohrab";
    them.Im = 1;
    them.AP = std::vector<int>(R().m_Contents.m_AvatarPartList.size(), 1);
    them.AP[0] = 3;
    them.AP[1] = 2;
    // The server sends the profile and the start signal back to back.
    socket->ServerSends("n*fom%" + them.ToJson());
    socket->ServerSends("n*sm%0");
    ASSERT_TRUE(StepUntil([] { return GameUI::m_Current != nullptr; }, 5)) << "the battle starts";
    Step(3);
    const SpriteRef stock = R().m_Contents.m_PlayerAvatars.at(0);
    const SpriteRef built = R().m_OpponentData.m_PlayerAvatarSprite;
    ASSERT_FALSE(built.empty()) << "the partner's picture is built";
    EXPECT_NE(built, stock);
    ASSERT_GE(GameUI::m_Current->m_TeamPlayerImages.size(), 2u);
    EXPECT_EQ(GameUI::m_Current->m_TeamPlayerImages[1]->m_Sprite, built) << "the battle header";

    for (int mine : {0, 1}) {
        gd().m_MyTeam = mine;
        gd().m_GameEndResult = mine;
        GameObject* screen = UISystem::ShowUI("OnlineGameEndUI");
        ASSERT_NE(screen, nullptr);
        Step(2);
        auto* end = screen->GetComponent<OnlineGameEndUI>();
        ASSERT_EQ(end->m_PlayerImages.size(), 2u);
        EXPECT_EQ(end->m_PlayerImages[size_t(1 - mine)]->m_Sprite, built) << "end screen, this player on side " << mine;
        UISystem::RemoveUI(screen);
        Step();
    }
}

}  // namespace
}  // namespace tv::test
