// The quick-match search and its computer stand-in, friend invites, and the smaller clients
// (clan lobby, presence monitor) over the recording socket.
#include "OnlineTestSupport.h"
#include "online/ClanPanel.h"
#include "online/EtihadLobby.h"
#include "online/FindMatchUI.h"
#include "online/LogClientControl.h"
#include "online/OnlineLobbyControl.h"

namespace tv::test {
namespace {

// Runs the lobby's state machine on simulated time and counts the requests it sends for matches,
// friends and clans. A test loads a menu, connects, starts a search or an invitation, then steps
// through set spans while answering as the server would. What comes back is checked in the
// opponent data, the lobby's state and the screens. The order matters, because the lobby and clan
// objects used here belong to a loaded scene.
class LobbyTest : public OnlineFixture {
protected:
    OnlineLobbyControl& Lobby() { return *OnlineLobbyControl::m_Main; }
};

TEST_F(LobbyTest, NobodyFoundMeansSixRequestsThenTheComputerAtEightSeconds) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Random::Seed(seed);
        LoadMenu();
        ASSERT_NE(OnlineLobbyControl::m_Main, nullptr);
        Connect();
        UISystem::ShowUI("FindMatchUI");
        Step();
        Lobby().StartFindMatch();
        Lobby().StartFindMatch();  // a second start while searching starts nothing
        float loadedAt = -1;
        // Counts simulated time and stops at the frame in which the battle is active. After 10
        // seconds without one, loadedAt stays at -1 and the time check fails.
        for (float t = 0; t < 10 && loadedAt < 0; t += kFrame) {
            Step();
            if (SceneManager::ActiveName() == "FightScene-1") loadedAt = t;
        }
        EXPECT_EQ(socket->Count("n*fm"), 6) << "seed " << seed;
        EXPECT_EQ(socket->closes, 1) << "closed before the stand-in plays";
        EXPECT_NEAR(loadedAt, 8.0f, 0.15f) << "6 s of search and 2 s of the found stand-in";
        EXPECT_EQ(gd().m_GameMode, GameModes::MultiplayerAI);
        EXPECT_EQ(gd().m_MyTeam, 0);
        EXPECT_EQ(gd().m_OtherTeam, 1);
        const OpponentData& o = R().m_OpponentData;
        ASSERT_EQ(o.m_CharactersNumber.size(), 3u);
        // The three picks rise strictly, with the first at most 2, the second at most 5 and the
        // third at most 9, so no fighter appears twice.
        EXPECT_TRUE(o.m_CharactersNumber[0] >= 0 && o.m_CharactersNumber[0] <= 2);
        EXPECT_LT(o.m_CharactersNumber[0], o.m_CharactersNumber[1]);
        EXPECT_LT(o.m_CharactersNumber[1], o.m_CharactersNumber[2]);
        EXPECT_LE(o.m_CharactersNumber[1], 5);
        EXPECT_LE(o.m_CharactersNumber[2], 9);
        EXPECT_EQ(o.m_PlayerLevel, 4);
        EXPECT_EQ(o.m_IconNum, 0);
        EXPECT_EQ(o.m_PlayerAvatarSprite, R().m_Contents.m_PlayerAvatars[0]);
        EXPECT_EQ(o.m_CharactersLevels, std::vector<int>(3, 0));
        // The run ended with its connection closed, so the next seed needs new scenes and a new
        // client. The fixture's pointer is taken again because the old instance is gone.
        SceneManager::UnloadAll();
        ClientControl::DestroyInstance();
        client = &ClientControl::Instance();
    }
}

TEST_F(LobbyTest, AFoundOpponentStopsTheSearch) {
    LoadMenu();
    Connect();
    UISystem::ShowUI("FindMatchUI");
    Step();
    Lobby().StartFindMatch();
    // Requests go out at the start and again after one second, so 1.5 seconds make two.
    StepSeconds(1.5f);
    wire::PlayerDataMessage them;
    them.Nm = "Sohrab";
    them.Lv = 7;
    them.Ch = {2, 4, 9};
    them.ChS = {1, 0, 0};
    socket->ServerSends("n*fom%" + them.ToJson());
    // Together with the time before, this passes the eight-second mark at which the computer would
    // have stepped in. The count must stay at 2.
    StepSeconds(8);
    EXPECT_EQ(socket->Count("n*fm"), 2);
    EXPECT_EQ(socket->closes, 0) << "no fallback";
    EXPECT_EQ(SceneManager::ActiveName(), "test-menu");
    // Finding an opponent does not start the battle; the lobby now waits for the server's start
    // frame.
    EXPECT_EQ(Lobby().m_State, "WaitingToStartGame");
    EXPECT_EQ(R().m_OpponentData.m_PlayerName, "Sohrab");
    EXPECT_EQ(R().m_OpponentData.m_CharactersNumber, (std::vector<int>{2, 4, 9}));
    EXPECT_EQ(R().m_OpponentData.m_PlayerAvatarSprite, R().m_Contents.m_PlayerAvatars[0]);
    ASSERT_NE(FindMatchUI::m_Current, nullptr);
    EXPECT_TRUE(FindMatchUI::m_Current->m_PlayerNames[1]->gameObject().activeSelf());
    EXPECT_EQ(FindMatchUI::m_Current->m_PlayerNames[1]->text(), "Sohrab");
}

TEST_F(LobbyTest, FriendInviteGoesOutOnceAndAnUnknownFriendIsReported) {
    LoadMenu();
    Connect();
    Lobby().FindFriend("88231");
    Lobby().FindFriend("99999");  // already waiting for a friend
    // Waiting for a friend also blocks the quick search, so no "n*fm" may appear below.
    Lobby().StartFindMatch();
    Step();
    EXPECT_EQ(socket->Count("n*fi%88231"), 1);
    EXPECT_EQ(socket->Count("n*fi%99999"), 0);
    EXPECT_EQ(socket->Count("n*fm"), 0);
    socket->ServerSends("n*fnf");
    Step(2);
    EXPECT_TRUE(BoxShowing(UISystem::Message(63)));
    // The report alone does not end the wait: the state is the same as before the answer.
    EXPECT_EQ(Lobby().m_State, "WaitForFriend");
}

TEST_F(LobbyTest, AnInvitationShowsOnTheScreenAndAcceptingAnswers) {
    LoadMenu();
    Connect();
    UISystem::ShowUI("FindMatchUI");
    Step();
    socket->ServerSends("n*fi%Tahmineh");
    Step(2);
    FindMatchUI* ui = FindMatchUI::m_Current;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->m_InvitedPanel->activeSelf());
    EXPECT_EQ(ui->m_InvitingName->text(), "Tahmineh");
    ui->Btn_AcceptInvite();
    EXPECT_EQ(socket->Count("n*fai"), 1);
    // Accepting leads to the same state as a found opponent, where the server's start comes next.
    EXPECT_EQ(Lobby().m_State, "WaitingToStartGame");
}

TEST_F(LobbyTest, NoPowersOffersAVideoThatGrantsOneAndSearchesASecondLater) {
    LoadMenu();
    Connect();
    // Sets each count to zero but keeps the length of the list, so there is still a slot for the
    // reward.
    R().m_DataStorage.PowerCounts.assign(R().m_DataStorage.PowerCounts.size(), 0);
    UISystem::ShowUI("FindMatchUI");
    Step();
    // With no powers left the button must open the offer in place of a search, so no request goes
    // out yet.
    FindMatchUI::m_Current->BtnStartSearch();
    Step();
    EXPECT_NE(UISystem::FindOpenUIByName("UIMessage_B"), nullptr);
    EXPECT_EQ(socket->Count("n*fm"), 0);
    FindMatchUI::m_Current->WatchPowerReward();
    // The sum is taken over all kinds because the test does not care which one was granted, only
    // that it was exactly one.
    int powers = 0;
    for (int c : R().m_DataStorage.PowerCounts) powers += c;
    EXPECT_EQ(powers, 1);
    // The two spans bracket the one-second delay: nothing has been sent at 0.9 seconds, and one
    // request has by 1.1.
    StepSeconds(0.9f);
    EXPECT_EQ(socket->Count("n*fm"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(socket->Count("n*fm"), 1);
}

TEST_F(LobbyTest, ClanFlagsAndPresenceCount) {
    LoadMenu();
    Connect();
    auto* clans = EtihadLobby::m_Main;
    ASSERT_NE(clans, nullptr) << "a menu scene holds the clan lobby";
    Step();
    socket->ServerSends(R"(n*cc%{"N":"Shiran","PN":["1","2","3"],"MO":[1,0,1,0,0]})");
    socket->ServerSends(R"(n*cco%{"N":"Others","MO":[0,1]})");
    Step();
    // The numbers become flags, 1 for true.
    EXPECT_EQ(clans->m_EtihadPlayerData->m_MembersOnline, (std::vector<bool>{true, false, true, false, false}));
    // The other clan sent two flags, and the list is filled up with false to five entries.
    EXPECT_EQ(R().m_OpponentData.m_MembersOnline, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(clans->m_EtihadPlayerData->m_GroupName, "Shiran");
    EXPECT_EQ(clans->m_EtihadPlayerData->m_MembersIds, (std::vector<std::string>{"1", "2", "3"}));
    clans->StartClanSearch();
    Step(2);
    socket->ServerSends(R"(n*foc%{"N":"Others","PN":["7"],"MO":[1]})");
    // Three more seconds would bring further requests if the search were still running; the count
    // of 1 shows it is not.
    StepSeconds(3);
    EXPECT_EQ(socket->Count("n*fc"), 1) << "the found clan stops the search";
    EXPECT_EQ(clans->m_State, "found-clan");
    EXPECT_EQ(R().m_OpponentData.m_ClanName, "Others");

    // The presence monitor has a socket of its own.
    auto* text = scene->CreateObject("count")->AddComponent<UIText>();
    auto* logUi = scene->CreateObject("LogUI")->AddComponent<LogUI>();
    logUi->m_Texts = {text};
    auto* monitor = scene->CreateObject("LogClientControl")->AddComponent<LogClientControl>();
    monitor->m_LogUI = logUi;
    monitor->StartConnection();
    // The fixture's socket now refers to the one the monitor opened, so it gets a name of its own
    // here.
    FakeSocket* presence = socket;
    presence->ServerOpens();
    Step();
    EXPECT_EQ(presence->sent.front(), R"({"t":"SetAsLogClient","d":"LogClient"})");
    StepSeconds(4.1f);
    EXPECT_EQ(presence->Count(R"({"t":"ClientsCount","d":"0"})"), 3);
    presence->ServerSends(R"({"t":"ClientsCount","d":"17"})");
    // The unreadable message follows the good one, so the label must keep the 17 it already shows.
    presence->ServerSends("not json");
    Step();
    EXPECT_EQ(text->text(), "Online Players : 17");
}

// Both ends of a clan invitation: the member sees it in the lobby's clan panel and accepts;
// the inviter starts the clan search on the answer, and only after inviting.
TEST_F(LobbyTest, AnAcceptedClanInvitationStartsTheSearchOnBothSides) {
    LoadMenu();
    Connect();
    UISystem::ShowUI("ConnectLobbyUI");
    Step();
    auto* clans = EtihadLobby::m_Main;
    ASSERT_NE(clans, nullptr);
    // The search includes inactive objects, as the panel starts hidden; the check below confirms
    // that.
    GameObject* invitation = scene->FindObject("clan-invited-panel", true);
    ASSERT_NE(invitation, nullptr);
    EXPECT_FALSE(invitation->activeSelf());

    // An answer nobody was waiting for is answered and starts nothing.
    socket->ServerSends("n*cai");
    Step();
    EXPECT_EQ(socket->Count("n*cai"), 1);
    EXPECT_EQ(clans->m_State, "idle");

    socket->ServerSends("n*ci");
    Step();
    EXPECT_TRUE(invitation->activeSelf()) << "the invitation shows in the clan panel";
    UISystem::FindOpenUIByName("ConnectLobbyUI")->GetComponent<ClanPanel>()->Btn_AcceptClanInvite();
    Step();
    EXPECT_FALSE(invitation->activeSelf());
    // The first answer came from the unexpected frame above, the second from accepting.
    EXPECT_EQ(socket->Count("n*cai"), 2);
    EXPECT_EQ(clans->m_State, "finding-clan");
    EXPECT_EQ(socket->Count("n*fc"), 1);
    // Twelve seconds outlast the 11 requests, after which the lobby falls back to idle and can
    // invite in its turn.
    StepSeconds(12);
    EXPECT_EQ(clans->m_State, "idle") << "no opposing clan within 11 requests";

    clans->SendClanInvite();
    Step();
    EXPECT_EQ(socket->Count("n*ci"), 1);
    // This wait makes the difference: the same answer that did nothing earlier now starts the
    // search.
    EXPECT_TRUE(clans->WaitingForMembers());
    socket->ServerSends("n*cai");
    Step(2);
    EXPECT_TRUE(clans->m_InviteAccepted);
    EXPECT_FALSE(clans->WaitingForMembers());
    EXPECT_EQ(clans->m_State, "finding-clan");
    EXPECT_EQ(socket->Count("n*fc"), 12) << "11 of the first search, the first of this one";
}

}  // namespace
}  // namespace tv::test

#include "online/MultiGameUI.h"

namespace tv::test {
namespace {

TEST_F(LobbyTest, TheLaterOfTwoQuickPhrasesWinsAndBothGoOut) {
    Connect();
    gd().m_GameMode = GameModes::Multiplayer;
    gd().m_MyTeam = 1;
    scene = &SceneManager::LoadNow("FightScene-1");
    Step(3);
    MultiGameUI* chat = MultiGameUI::Current;
    ASSERT_NE(chat, nullptr) << "online battles open the chat panel";
    // The second phrase follows after five frames, while the first bubble is still up, so it has
    // to replace the text in the same bubble.
    chat->Btn_SelectMessage(0);
    Step(5);
    chat->Btn_SelectMessage(2);
    Step(5);
    // This player is on side 1, so the bubble is entry 1 and the partner's entry 0 stays hidden.
    GameObject* mine = chat->m_MessageBobles[1];
    EXPECT_TRUE(mine->activeSelf());
    EXPECT_FALSE(chat->m_MessageBobles[0]->activeSelf());
    EXPECT_EQ(UISystem::FindText(mine, "text-msg")->text(), R().m_Contents.m_ChatMessages[2]);
    StepSeconds(3.5f);
    EXPECT_FALSE(mine->activeSelf()) << "the bubble goes after its two seconds";
    // The second number is the index of the phrase. Replacing the bubble on screen must not hold
    // back the first phrase's frame.
    EXPECT_EQ(socket->Count("g*ch%0x0"), 1);
    EXPECT_EQ(socket->Count("g*ch%0x2"), 1);
}

}  // namespace
}  // namespace tv::test
