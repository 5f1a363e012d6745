// What the partner of an online battle sees of the other player: the picture built from the
// profile the server passes on, and the chat phrases and emoji sent as game frames.
#include "OnlineTestSupport.h"
#include "battle/screens/GameUI.h"
#include "core/wire/Records.h"
#include "online/MultiGameUI.h"
#include "online/OnlineGameEndUI.h"
#include "online/OnlineLobbyControl.h"

namespace tv::test {
namespace {

class OnlinePartnerTest : public OnlineFixture {
protected:
    // Skips the pairing by the server: the mode and both sides are written into the gameplay data
    // before the fight scene loads, so its objects find them when they start. Sides are 0 and 1,
    // hence 1 - side for the other player. The result may be null, so the caller has to check it.
    MultiGameUI* StartOnlineBattle(int side) {
        gd().m_GameMode = GameModes::Multiplayer;
        gd().m_MyTeam = side;
        gd().m_OtherTeam = 1 - side;
        scene = &SceneManager::LoadNow("FightScene-1");
        Step(3);
        return MultiGameUI::Current;
    }
};

TEST_F(OnlinePartnerTest, ThePartnersBuiltAvatarIsShownInTheBattleAndOnTheEndScreen) {
    LoadMenu();
    Connect();
    wire::PlayerDataMessage them;
    them.Nm = "Sohrab";
    them.Im = 1;
    // One entry for each item of the catalogue's part list; the two writes below need it to hold
    // at least two.
    them.AP = std::vector<int>(R().m_Contents.m_AvatarPartList.size(), 1);
    them.AP[0] = 3;
    them.AP[1] = 2;
    // The server sends the profile and the start signal back to back.
    socket->ServerSends("n*fom%" + them.ToJson());
    // Both frames are only queued here and are handled in one drain, so no game frame runs between
    // the profile and the start.
    socket->ServerSends("n*sm%0");
    ASSERT_TRUE(StepUntil([] { return GameUI::m_Current != nullptr; }, 5)) << "the battle starts";
    Step(3);
    const SpriteRef stock = R().m_Contents.m_PlayerAvatars.at(0);
    const SpriteRef built = R().m_OpponentData.m_PlayerAvatarSprite;
    ASSERT_FALSE(built.empty()) << "the partner's picture is built";
    EXPECT_NE(built, stock);
    ASSERT_GE(GameUI::m_Current->m_TeamPlayerImages.size(), 2u);
    // The start signal carried 0, which puts this player on side 0 and the partner's picture at
    // index 1.
    EXPECT_EQ(GameUI::m_Current->m_TeamPlayerImages[1]->m_Sprite, built) << "the battle header";

    for (int mine : {0, 1}) {
        gd().m_MyTeam = mine;
        gd().m_GameEndResult = mine;
        GameObject* screen = UISystem::ShowUI("OnlineGameEndUI");
        ASSERT_NE(screen, nullptr);
        Step(2);
        auto* end = screen->GetComponent<OnlineGameEndUI>();
        ASSERT_EQ(end->m_PlayerImages.size(), 2u);
        // The partner's slot is the other side: index 1 when this player is 0, index 0 when this
        // player is 1.
        EXPECT_EQ(end->m_PlayerImages[size_t(1 - mine)]->m_Sprite, built) << "end screen, this player on side " << mine;
        UISystem::RemoveUI(screen);
        Step();
    }
}

TEST_F(OnlinePartnerTest, ChatGoesToThePartnerAndThePartnersChatShowsInItsBubble) {
    Connect();
    MultiGameUI* chat = StartOnlineBattle(1);
    ASSERT_NE(chat, nullptr);
    chat->Btn_SelectMessage(2);
    chat->Btn_SelectEmoji(1);
    Step();
    // A chat frame holds a kind, an "x" and an index: kind 0 is a phrase and 1 an emoji, so phrase
    // 2 gives "0x2".
    EXPECT_EQ(socket->Count("g*ch%0x2"), 1) << "the phrase goes out";
    EXPECT_EQ(socket->Count("g*ch%1x1"), 1) << "the emoji goes out";

    // The partner is side 0 here: its phrase and emoji show in side 0's bubbles.
    socket->ServerSends("g*ch%0x3");
    socket->ServerSends("g*ch%1x4");
    Step(5);
    GameObject* theirs = chat->m_MessageBobles[0];
    EXPECT_TRUE(theirs->activeSelf());
    EXPECT_EQ(UISystem::FindText(theirs, "text-msg")->text(), R().m_Contents.m_ChatMessages[3]);
    EXPECT_TRUE(chat->m_MessageEmojiImages[0]->gameObject().activeSelf());
    EXPECT_EQ(chat->m_MessageEmojiImages[0]->m_Sprite, R().m_Contents.m_ChatEmojis[4]);
    StepSeconds(3.5f);
    EXPECT_FALSE(theirs->activeSelf()) << "the partner's bubble goes after its two seconds too";

    // Frames that name no phrase or emoji show nothing.
    for (const char* bad : {"g*ch%0x999", "g*ch%2x0", "g*ch%0", "g*ch%x", "g*ch"}) {
        // In turn: an index past the list, an unknown kind, a missing index, no numbers, and no
        // payload at all.
        socket->ServerSends(bad);
        Step(3);
        EXPECT_FALSE(theirs->activeSelf()) << bad;
        EXPECT_FALSE(chat->m_MessageEmojiImages[0]->gameObject().activeSelf()) << bad;
    }
}

TEST_F(OnlinePartnerTest, ChatAgainstTheComputerStaysOnThisDevice) {
    Connect();
    // Connecting has already sent the introduction, so the check at the end compares with this
    // count and not with zero.
    size_t introduced = socket->sent.size();
    gd().m_GameMode = GameModes::MultiplayerAI;
    gd().m_MyTeam = 0;
    scene = &SceneManager::LoadNow("FightScene-1");
    Step(3);
    MultiGameUI* chat = MultiGameUI::Current;
    ASSERT_NE(chat, nullptr);
    chat->Btn_SelectMessage(0);
    chat->Btn_SelectEmoji(0);
    Step(3);
    EXPECT_TRUE(chat->m_MessageBobles[0]->activeSelf());
    EXPECT_EQ(socket->sent.size(), introduced);
}

}  // namespace
}  // namespace tv::test
