// The game-server client's parsing and routing: which frames act, which are ignored, and
// what the lobby and the battle relay make of them.
#include <algorithm>
#include <filesystem>

#include "OnlineTestSupport.h"
#include "battle/BattleSim.h"
#include "battle/GameControl.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "core/Log.h"
#include "core/wire/Records.h"
#include "online/MatchControl.h"
#include "online/OnlineGameEndUI.h"
#include "online/OnlineLobbyControl.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"

namespace tv::test {
namespace {

// Feeds text frames to the game client through a fake socket and checks what the connection, the
// battle, the lobby and the end screen make of them. The common path is to connect, bring up a
// scene, queue frames with ServerSends and step the engine, since the effects are looked at after
// a step. Moves are seen through a MoveLog hooked into BattleHooks, and outgoing frames through
// the socket's sent list. The later fixtures cover the end screen's rewards and the rematch
// exchange, which use the same connection and the shared state behind gd() and R().
struct MoveLog : BattleObserver {
    struct Move { int side, pawn, ability, target, damage; };
    std::vector<Move> moves;
    void OnMove(int side, int pawn, const std::string&, int ability, int target, int damage) override {
        moves.push_back({side, pawn, ability, target, damage});
    }
};

class ClientRoutingTest : public OnlineFixture {
protected:
    // An online battle against a person, this client on `side`, the opponent's squad set.
    GameControl* StartOnlineBattle(int side) {
        // Mode, sides and the opponent's squad are set ahead of the load so that the battle finds
        // them when it starts.
        gd().m_GameMode = GameModes::Multiplayer;
        gd().m_MyTeam = side;
        // Sides are 0 and 1, so 1 - side is the other one: side 1 gives 0.
        gd().m_OtherTeam = 1 - side;
        R().m_OpponentData.m_CharactersNumber = {1, 4, 6};
        scene = &SceneManager::LoadNow("FightScene-1");
        Step(2);
        // This is null if the scene brought up no controller, so callers assert on it before they
        // use it.
        return GameControl::m_Current;
    }
};

TEST_F(ClientRoutingTest, TheFirstFrameIntroducesThePlayerAndEarlierSendsAreLost) {
    LoadMenu();
    R().m_PlayerData.m_PlayerName = "Rostam";
    R().m_PlayerData.m_UserID = 4021;
    R().m_DataStorage.m_CharactersNumber = {5, 1, 8};
    // Character 1 stands at index 1 of the squad {5, 1, 8}, and its level 3 is expected back at
    // ChL[1].
    R().m_Contents.m_Characters[1].m_ItemLevel = 3;
    client->StartConnection();
    client->SendMessage1("n*fm");  // before the open handler: dropped
    socket->ServerOpens();
    Step();
    // A count of exactly one shows that the early message was neither sent nor kept for later. It
    // is an ASSERT because sent[0] is read next.
    ASSERT_EQ(socket->sent.size(), 1u);
    const std::string& first = socket->sent[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(first.rfind("p*gpd%", 0), 0u) << first;
    // The prefix "p*gpd%" is six characters long, so the JSON body starts at index 6. The last
    // check of this test relies on the same offset.
    auto profile = tv::wire::PlayerDataMessage::FromJson(first.substr(6));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->Nm, "Rostam");
    // The id travels as text: the number 4021 becomes the string "4021".
    EXPECT_EQ(profile->ID, "4021");
    EXPECT_EQ(profile->Ch, (std::vector<int>{5, 1, 8}));
    EXPECT_EQ(profile->ChL[1], 3);
    EXPECT_TRUE(client->m_IsConnected);
    EXPECT_EQ(first.find("{\"Nm\":"), 6u) << "members go out in their order, Nm first";
}

TEST_F(ClientRoutingTest, TheIntroductionCarriesTheStoredSessionButTheLogDoesNot) {
    char dir[] = "/tmp/tarvona-online-session-XXXXXX";
    // mkdtemp writes the final name over the X characters, so dir has to be a writable array and
    // not a pointer to a literal.
    ASSERT_TRUE(mkdtemp(dir));
    ASSERT_TRUE(CredentialStore::Open(dir));
    const std::string token(64, 'c');
    // The token must be in the store before Connect, because the introduction goes out as soon as
    // the socket opens.
    ASSERT_TRUE(CredentialStore::Set(ClientControl::kSessionKey, token));
    std::vector<std::string> lines;
    // The lambda captures nothing; the vector reaches it through the user pointer given as the
    // second argument and is cast back here.
    Log::SetSink([](Log::Level, std::string_view line, void* user) {
        static_cast<std::vector<std::string>*>(user)->emplace_back(line);
    }, &lines);
    LoadMenu();
    R().m_PlayerData.m_UserID = 4022;
    Connect();
    // The sink, the store and the directory are released before the first check on the results. A
    // failing ASSERT returns at once and would otherwise leave the sink pointing at a vector that
    // no longer exists.
    Log::SetSink(nullptr, nullptr);
    CredentialStore::Close();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(socket->sent.size(), 1u);
    // The searched text runs from the comma to the closing brace, so the token has to be the last
    // member of the object.
    EXPECT_NE(socket->sent[0].find(R"(,"Tk":")" + token + R"("})"), std::string::npos) << socket->sent[0];
    bool logged = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        // The flag is only ever raised, so one matching line anywhere in the log is enough, while
        // the token check above holds for each line.
        logged = logged || line.find("Sent Message! (p*gpd%") != std::string::npos;
    }
    EXPECT_TRUE(logged) << "the introduction is still logged, without its token";
}

TEST_F(ClientRoutingTest, FramesThatMustNotActChangeNothing) {
    // Each frame would start a match if it were read; none of them may.
    const char* ignored[] = {
        "n*sm",        // start without its payload
        "n*sm%",       // empty payload
        "n*sm%2",      // not a side
        "x*sm%1",      // unknown channel
        "p*sm%1",      // the player-data channel is client to server only
        "n*smx%1",     // unknown code
        "sm%1",        // no body
        "n*",          // empty body
        "",
    };
    LoadMenu();
    Connect();
    // The baseline differs from what a start leaves behind: "n*sm%1" would set Multiplayer and
    // side 1 and load the battle. A frame read by mistake therefore shows in the mode, the side or
    // the scene.
    gd().m_GameMode = GameModes::None;
    gd().m_MyTeam = 0;
    for (const char* frame : ignored) {
        socket->ServerSends(frame);
        // Two steps leave time for a wrongly requested scene change to take effect before the
        // scene's name is checked.
        Step(2);
        EXPECT_EQ(SceneManager::ActiveName(), "test-menu") << frame;
        EXPECT_EQ(gd().m_GameMode, GameModes::None) << frame;
        EXPECT_EQ(gd().m_MyTeam, 0) << frame;
        // A malformed frame must not cost the player the connection either, and the next frame in
        // the list still needs it.
        EXPECT_TRUE(client->m_IsConnected) << frame;
    }
}

TEST_F(ClientRoutingTest, StartMatchTakesTheSideAndLoadsTheBattle) {
    LoadMenu();
    Connect();
    // The payload is this client's own side. The other side follows from it: 1 here makes the
    // opponent 0.
    socket->ServerSends("n*sm%1");
    Step(2);
    EXPECT_EQ(gd().m_MyTeam, 1);
    EXPECT_EQ(gd().m_OtherTeam, 0);
    EXPECT_EQ(gd().m_GameMode, GameModes::Multiplayer);
    EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1");
    EXPECT_TRUE(client->m_IsConnected) << "the connection carries the battle";
}

TEST_F(ClientRoutingTest, AMoveThatOvertakesTheSceneChangeIsPlayedWhenTheBattleStarts) {
    MoveLog log;
    // The observer is in place before the scene exists, because the early move may play as soon as
    // the battle can take it.
    BattleHooks::SetObserver(&log);
    LoadMenu();
    Connect();
    // Both frames are queued before any step, so the move is already waiting while the menu is
    // still the active scene.
    socket->ServerSends("n*sm%1");
    socket->ServerSends("g*ta%0x0x1x20");  // the partner on side 0 moves at once
    Step(3);
    ASSERT_EQ(SceneManager::ActiveName(), "FightScene-1");
    ASSERT_EQ(log.moves.size(), 1u);
    // The partner has the server's side 0 and is still logged as side 1, because this client's
    // battle keeps its own player as team 0.
    EXPECT_EQ(log.moves[0].side, 1);
    EXPECT_EQ(log.moves[0].target, 1);
    EXPECT_EQ(log.moves[0].damage, 20);
}

// The partner's frames can come in the frame after the scene change, when the battle's
// controller exists but its fighters do not stand yet: they wait and play, in order.
TEST_F(ClientRoutingTest, FramesBeforeTheFightersStandArePlayedInOrderOnceTheyDo) {
    MoveLog log;
    BattleHooks::SetObserver(&log);
    LoadMenu();
    Connect();
    socket->ServerSends("n*sm%1");
    // A single step is needed here: it changes the scene and creates the controller but leaves the
    // fighters unready, which the assertions below confirm. More steps could pass the moment under
    // test.
    Step();
    ASSERT_EQ(SceneManager::ActiveName(), "FightScene-1");
    GameControl* gc = GameControl::m_Current;
    ASSERT_NE(gc, nullptr);
    ASSERT_FALSE(gc->ReadyForMoves());
    socket->ServerSends("g*ta%0x0x1x20");
    socket->ServerSends("g*ta%1x0x2x7");  // waits for the first attack to end
    Step();
    // The first attack has to run to its end before the second starts, so the wait is for both
    // moves and has a limit in case one is lost.
    ASSERT_TRUE(StepUntil([&] { return log.moves.size() == 2; }, 20)) << log.moves.size() << " moves played";
    EXPECT_TRUE(gc->ReadyForMoves());
    // The order is told by the payloads: pawn 0 with damage 20 was sent first, pawn 1 with damage
    // 7 second.
    EXPECT_EQ(log.moves[0].pawn, 0);
    EXPECT_EQ(log.moves[0].damage, 20);
    EXPECT_EQ(log.moves[1].pawn, 1);
    EXPECT_EQ(log.moves[1].damage, 7);
    // Fighter 1 is the target of the first move only; the second aims at fighter 2. Health below
    // the maximum here must therefore come from the move that arrived before the fighters stood.
    EXPECT_LT(gc->TeamAt(0)->PawnAt(1)->m_HealthControl->m_Health, gc->TeamAt(0)->PawnAt(1)->m_HealthControl->m_MaxHealth)
        << "the first move's damage stays: the fighter's start did not undo it";
}

TEST_F(ClientRoutingTest, DropInTheMenuShowsTheLostConnectionNotice) {
    LoadMenu();
    Connect();
    // With no game mode set the drop is handled as one in the menu, not as one that ends a battle.
    gd().m_GameMode = GameModes::None;
    UISystem::ShowUI("FindMatchUI");
    Step();
    // Both frames are queued before the client runs again, so the drop has to end the reading of
    // frames as well as the connection.
    socket->ServerSends("n*cl");
    socket->ServerSends("n*od");  // a partner's leaving, sent while the server shuts down
    Step(3);
    EXPECT_EQ(client->DiconnectCause, 0) << "nothing after the drop notice is acted on";
    EXPECT_FALSE(client->m_IsConnected);
    EXPECT_EQ(socket->closes, 1);
    EXPECT_TRUE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
    // The search screen must go too, since there is no longer a connection to search over.
    EXPECT_EQ(UISystem::FindOpenUIByName("FindMatchUI"), nullptr);
}

TEST_F(ClientRoutingTest, ClosingOnPurposeRaisesNoNoticeAndClosingTwiceDoesNothing) {
    LoadMenu();
    Connect();
    gd().m_GameMode = GameModes::None;
    client->CloseConnection(true);
    Step(2);
    // Cause 1 marks a close the player asked for and is what tells it apart from a drop, which
    // leaves 0.
    EXPECT_EQ(client->DiconnectCause, 1);
    EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr);
    // The cause is put back by hand so that a second close that did any work would show up as 1
    // again.
    client->DiconnectCause = 0;
    client->CloseConnection(true);
    Step(2);
    EXPECT_EQ(client->DiconnectCause, 0) << "an already closed connection is left alone";
    EXPECT_EQ(socket->closes, 1);
}

TEST_F(ClientRoutingTest, PartnerLeavingWinsTheBattleAndItsCloseRaisesNoNotice) {
    Connect();
    GameControl* gc = StartOnlineBattle(1);
    ASSERT_NE(gc, nullptr);
    socket->ServerSends("n*od");
    Step();
    // The result holds the number of the winning side, so 1 is a win only because this client
    // plays side 1.
    EXPECT_EQ(gd().m_GameEndResult, 1) << "this player's side wins";
    EXPECT_TRUE(gc->EndSequenceStarted());
    // The socket drops after the win is settled. The end sequence is already running and must not
    // be replaced by the notice for a lost connection.
    socket->ServerDrops();
    // Four seconds are enough to catch a wrong exit: the next test shows that a real loss leaves
    // the battle scene within about 3.2 seconds.
    StepSeconds(4);
    EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1") << "no lost-connection sequence";
    EXPECT_FALSE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
    EXPECT_NE(UISystem::FindOpenUIByName("OnlineGameEndUI"), nullptr);
}

TEST_F(ClientRoutingTest, LostConnectionInBattleTellsThePlayerAndLeaves) {
    Connect();
    ASSERT_NE(StartOnlineBattle(0), nullptr);
    socket->ServerDrops();
    Step(2);
    EXPECT_TRUE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
    // The notice comes first, with the battle still loaded, so that the player can read it before
    // the scene changes.
    EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1");
    StepSeconds(3.2f);
    EXPECT_NE(SceneManager::ActiveName(), "FightScene-1");
}

TEST_F(ClientRoutingTest, TurnActionPlaysTheSendersMoveWithItsDamage) {
    MoveLog log;
    Connect();
    GameControl* gc = StartOnlineBattle(1);
    ASSERT_NE(gc, nullptr);
    // Hooked in only after the battle has started, so the log holds nothing but the move sent
    // below.
    BattleHooks::SetObserver(&log);
    // On side 1 the battle opens waiting for the partner, and that is the state in which this move
    // arrives.
    ASSERT_EQ(gc->m_GameState, GameControl::GameStates::WaitForOther);
    // The four numbers are pawn, ability, target and damage: "2x1x0x35" is pawn 2 using ability 1
    // on target 0 for 35.
    socket->ServerSends("g*ta%2x1x0x35");
    Step();
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].side, 1);
    EXPECT_EQ(log.moves[0].pawn, 2);
    EXPECT_EQ(log.moves[0].ability, 1);
    EXPECT_EQ(log.moves[0].target, 0);
    EXPECT_EQ(log.moves[0].damage, 35);
    // The move also sets the selection: the attacker comes from team 1, the partner's, and the
    // target from team 0, this player's.
    EXPECT_EQ(gc->m_SelectedPawn, gc->TeamAt(1)->PawnAt(2));
    EXPECT_EQ(gc->m_SelectedEnemy, gc->TeamAt(0)->PawnAt(0));
}

TEST_F(ClientRoutingTest, BadGamePayloadsChangeNothing) {
    MoveLog log;
    Connect();
    GameControl* gc = StartOnlineBattle(1);
    ASSERT_NE(gc, nullptr);
    BattleHooks::SetObserver(&log);
    // The health is compared for exact equality below, which works for a float only because
    // nothing may write to it at all.
    float health = gc->TeamAt(0)->PawnAt(0)->m_HealthControl->m_Health;
    // The turn action needs exactly four plain numbers: three, five, a letter, an empty last part
    // and a leading plus sign are all refused. Pawn 9 is well formed but not in a squad of three.
    // Damage needs two numbers, and an end result of 7 names no outcome.
    const char* bad[] = {"g*ta%2x1x0",      "g*ta%2x1x0x3x5", "g*ta%2x1xax35", "g*ta%2x1x0x", "g*ta%+2x1x0x35",
                         "g*ta",            "g*ta%",          "g*ta%9x1x0x35", "g*dmg%0",     "g*dmg%0xten",
                         "g*eg%7",          "g*eg%",          "g*eg1",         "g*up",        "g*zz%1"};
    // One battle serves the whole list, and the state is checked after each frame so that a
    // failure names the frame that caused it.
    for (const char* frame : bad) {
        socket->ServerSends(frame);
        Step();
        EXPECT_TRUE(log.moves.empty()) << frame;
        EXPECT_FALSE(gc->EndSequenceStarted()) << frame;
        EXPECT_EQ(gc->m_GameState, GameControl::GameStates::WaitForOther) << frame;
        EXPECT_EQ(gc->TeamAt(0)->PawnAt(0)->m_HealthControl->m_Health, health) << frame;
    }
    // The counter-check shows that damage frames do reach this battle, so the silence above means
    // refusal. It asks for lower health, not for a loss of exactly 12.
    socket->ServerSends("g*dmg%0x12");
    Step();
    EXPECT_LT(gc->TeamAt(0)->PawnAt(0)->m_HealthControl->m_Health, health) << "a good damage frame does act";
}

TEST_F(ClientRoutingTest, EndOfGameFromSideZeroEndsTheBattleOnSideOne) {
    Connect();
    GameControl* gc = StartOnlineBattle(1);
    ASSERT_NE(gc, nullptr);
    // The payload names the winner, so 1 is a win for this client on side 1.
    socket->ServerSends("g*eg%1");
    Step();
    EXPECT_EQ(gd().m_GameEndResult, 1);
    EXPECT_TRUE(gc->EndSequenceStarted());
}

TEST_F(ClientRoutingTest, ABattleAgainstTheComputerSendsNothing) {
    Connect();
    // The introduction has already been sent, so the count taken here is the baseline and not
    // zero.
    size_t introduced = socket->sent.size();
    gd().m_GameMode = GameModes::MultiplayerAI;
    gd().m_MyTeam = 0;
    R().m_OpponentData.m_CharactersNumber = {0, 3, 7};
    BattleAutoplay autoplay(0.1f, nullptr);
    int hook = 0;
    scene = &SceneManager::LoadNow("FightScene-1");
    GameControl* gc = GameControl::m_Current;
    ASSERT_NE(gc, nullptr);
    bool ended = false;
    // The limit is 60 * 60 * 10 = 36000 frames, so a battle that never ends fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 * 60 * 10 && !ended; ++i) {
        // The autoplay acts between the start of the input frame and the engine step, so what it
        // does belongs to the frame being stepped.
        Input::BeginFrame();
        autoplay.Frame();
        Engine::Step(kFrame);
        ended = GameControl::m_Current && GameControl::m_Current->EndSequenceStarted();
        ++hook;
    }
    ASSERT_TRUE(ended) << "the battle against the computer ended";
    StepSeconds(2);
    // More than two turns show that a battle was really fought; without that, an unchanged send
    // count would prove little.
    EXPECT_GT(GameControl::m_Current->TurnCount(), 2);
    EXPECT_EQ(socket->sent.size(), introduced) << socket->sent.back();
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Adds nothing to OnlineFixture and only gives the tests on leaving and on the end screen a suite
// of their own.
class OnlineEndTest : public OnlineFixture {};

TEST_F(OnlineEndTest, QuittingTellsThePartnerInTheQuitFormAndClosesOnPurpose) {
    Connect();
    gd().m_GameMode = GameModes::Multiplayer;
    gd().m_MyTeam = 0;
    scene = &SceneManager::LoadNow("FightScene-1");
    Step(2);
    ASSERT_NE(MatchControl::m_Main, nullptr);
    // This player is side 0, so the 1 passed here is the other side's number, and it becomes the
    // digit in "g*eg1".
    BattleHooks::Relay().LeaveBattle(1);
    Step(2);
    // A result frame from the server separates its payload, as in "g*eg%1", while the quit form
    // has no percent sign. The two must not be mixed up.
    EXPECT_EQ(socket->Count("g*eg1"), 1) << "the digit follows the code directly";
    EXPECT_EQ(socket->closes, 1);
    EXPECT_EQ(client->DiconnectCause, 1);
    EXPECT_FALSE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
}

TEST_F(OnlineEndTest, TheEndScreenGrantsByResult) {
    // A win is a result equal to the player's own side, so the same result 1 pays 100 coins on
    // side 1 and 20 on side 0. Result 2 matches neither side and pays as a loss.
    struct Case {
        int myTeam, result, coins, xp, wins;
    } cases[] = {
        {0, 0, 100, 10, 1},  // side 0 won
        {1, 1, 100, 10, 1},  // side 1 won
        {0, 1, 20, 3, 0},    // lost
        {1, 2, 20, 3, 0},    // a draw counts as a loss
    };
    for (const Case& c : cases) {
        gd().m_GameMode = GameModes::MultiplayerAI;
        gd().m_MyTeam = c.myTeam;
        gd().m_GameEndResult = c.result;
        DataStorage& ds = R().m_DataStorage;
        // The totals run on from case to case, so each case is measured as a difference from the
        // values before its screen opens.
        int coins = ds.Coin, xp = ds.m_PlayerXP, wins = ds.m_WinCount;
        LoadMenu();
        UISystem::ShowUI("OnlineGameEndUI");
        Step(2);
        EXPECT_EQ(ds.Coin - coins, c.coins) << c.myTeam << " " << c.result;
        EXPECT_EQ(ds.m_PlayerXP - xp, c.xp) << c.myTeam << " " << c.result;
        EXPECT_EQ(ds.m_WinCount - wins, c.wins) << c.myTeam << " " << c.result;
    }
}

// The battle shows this player on the left whichever side the server gave; so does the end
// screen, and with this player's own name there.
TEST_F(OnlineEndTest, ThePlayersOwnSlotIsOnTheLeftForEitherSide) {
    R().m_PlayerData.m_PlayerName = "Me";
    R().m_OpponentData.m_PlayerName = "Them";
    for (int myTeam : {0, 1}) {
        SCOPED_TRACE(myTeam);
        gd().m_GameMode = GameModes::MultiplayerAI;
        gd().m_MyTeam = myTeam;
        // The result equals the player's side in both rounds, so the player wins each time and
        // only the side differs.
        gd().m_GameEndResult = myTeam;
        LoadMenu();
        GameObject* screen = UISystem::ShowUI("OnlineGameEndUI");
        ASSERT_NE(screen, nullptr);
        Step(2);
        auto* end = screen->GetComponent<OnlineGameEndUI>();
        ASSERT_EQ(end->m_PlayerNames.size(), 2u);
        // The list is indexed by the server's side, not by place on the screen: on side 1 the
        // player's name is entry 1.
        UIText* mine = end->m_PlayerNames[size_t(myTeam)];
        UIText* theirs = end->m_PlayerNames[size_t(1 - myTeam)];
        EXPECT_EQ(mine->text(), "Me");
        EXPECT_EQ(theirs->text(), "Them");
        // Taking a Component lets one helper measure the name texts and the images alike, by the
        // centre of the computed layout.
        auto x = [](Component* c) { return UI::ComputeElement(c->gameObject()).Center().x; };
        // For side 1 this means that entry 1 stands left of entry 0, so the slots have to trade
        // places.
        EXPECT_LT(x(mine), x(theirs));
        EXPECT_LT(x(end->m_PlayerImages[size_t(myTeam)]), x(end->m_PlayerImages[size_t(1 - myTeam)]));
    }
}

TEST_F(OnlineEndTest, LeavingAfterTheComputerLeavesTheClosedConnectionAlone) {
    Connect();
    client->CloseConnection(true);  // the stand-in closed it
    Step();
    gd().m_GameMode = GameModes::MultiplayerAI;
    LoadMenu();
    GameObject* screen = UISystem::ShowUI("OnlineGameEndUI");
    Step(2);
    // Reset so that another close made by the home button would be visible as 1.
    client->DiconnectCause = 0;
    // The handler is called by its name, spelled "ExtiBtn" here and in the rematch tests.
    UI::CallHandler(*screen->GetComponent<OnlineGameEndUI>(), "ExtiBtn", "");
    Step(2);
    EXPECT_EQ(socket->closes, 1);
    EXPECT_EQ(client->DiconnectCause, 0);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Playing again after a battle against a person: a new match that both ask for, paid once.
class RematchTest : public OnlineFixture {
protected:
    // A battle against a person on side 1, won when side 0's result arrives; the end screen open.
    OnlineGameEndUI* WinOnSideOne() {
        gd().m_GameMode = GameModes::Multiplayer;
        gd().m_MyTeam = 1;
        gd().m_OtherTeam = 0;
        R().m_OpponentData.m_CharactersNumber = {1, 4, 6};
        scene = &SceneManager::LoadNow("FightScene-1");
        Step(2);
        // Side 1 is named as the winner, which is this player.
        socket->ServerSends("g*eg%1");
        // Gives null when the end screen does not open within the limit, so callers assert on the
        // result before pressing anything.
        if (!StepUntil([] { return OnlineGameEndUI::m_Current != nullptr; }, 3)) return nullptr;
        // The screen exists by now, but it gets one more step so that its start has run before a
        // test reads rewards or texts.
        Step();
        return OnlineGameEndUI::m_Current;
    }
    // Needs the end screen to be open, since it dereferences the current one without a check.
    void Press(const char* button) {
        UI::CallHandler(*OnlineGameEndUI::m_Current, button, "");
        Step();
    }
    // Waits for the lobby screen first and then checks the scene, the mode and the notice. The
    // mode must still be Multiplayer, so the player can search again at once.
    bool BackInTheLobby() {
        return StepUntil([] { return UISystem::FindOpenUIByName("FindMatchUI") != nullptr; }, 3) &&
               SceneManager::ActiveName() == "MainMenu" && gd().m_GameMode == GameModes::Multiplayer &&
               BoxShowing(UISystem::Message(MatchControl::kRematchDeclinedText));
    }
    // Compares with the text table's entry for the message number. With no screen or no text it
    // answers false, so a negative check also passes when the screen is missing.
    bool EndTextReads(int message) {
        auto* end = OnlineGameEndUI::m_Current;
        return end && end->m_EndText && end->m_EndText->text() == UISystem::Message(message);
    }
    // Builds the body of a found-opponent frame with a name and a squad; the other members keep
    // their defaults.
    std::string Profile(const std::string& name) {
        wire::PlayerDataMessage m;
        m.Nm = name;
        m.Ch = {2, 5, 8};
        return m.ToJson();
    }
};

TEST_F(RematchTest, BothAskingPlaysANewMatchOnTheSwappedSideAndEachMatchPaysOnce) {
    MoveLog log;
    BattleHooks::SetObserver(&log);
    Connect();
    DataStorage& ds = R().m_DataStorage;
    int coins = ds.Coin, wins = ds.m_WinCount;
    ASSERT_NE(WinOnSideOne(), nullptr);
    EXPECT_EQ(ds.Coin - coins, 100);
    EXPECT_EQ(ds.m_WinCount - wins, 1);
    Press("RestartBtn");
    // The second press is deliberate: while the first request waits for its answer, no other may
    // go out.
    Press("RestartBtn");
    EXPECT_EQ(socket->Count("n*rm"), 1) << "asked once";
    EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1");
    EXPECT_TRUE(EndTextReads(MatchControl::kRematchWaitingText));
    EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr) << "no box over the screen's buttons";
    // The screen opened once more for the same match grants nothing.
    UISystem::ShowUI("OnlineGameEndUI");
    Step(2);
    EXPECT_EQ(ds.Coin - coins, 100);
    EXPECT_EQ(ds.m_WinCount - wins, 1);

    // The partner agreed; its first move of the new match comes with the pairing frames and
    // belongs to the new battle, not to the finished one still on screen.
    log.moves.clear();
    // Opponent, start and first move are queued together, so the move arrives before the new
    // battle can play it and has to be held for it.
    socket->ServerSends("n*fom%" + Profile("Again"));
    socket->ServerSends("n*sm%1");
    socket->ServerSends("g*ta%0x0x1x20");
    ASSERT_TRUE(StepUntil([&] { return !log.moves.empty(); }, 5));
    // A battle of its own (the finished one would be at its end; its address may be reused).
    ASSERT_NE(GameControl::m_Current, nullptr);
    EXPECT_NE(GameControl::m_Current->m_GameState, GameControl::GameStates::MatchEnd);
    EXPECT_EQ(R().m_OpponentData.m_PlayerName, "Again");
    // The side is taken from the new start frame, not carried over from the finished match.
    EXPECT_EQ(gd().m_MyTeam, 1);
    EXPECT_FALSE(gd().m_GameEnded);
    EXPECT_EQ(log.moves[0].damage, 20);
    EXPECT_TRUE(client->m_IsConnected) << "the same connection carries the new match";

    // Side 0 wins, so this player on side 1 gets the loser's 20 coins: 100 + 20 = 120 since the
    // start, with the win count still at 1.
    socket->ServerSends("g*eg%0");  // lost this time
    ASSERT_TRUE(StepUntil([] { return OnlineGameEndUI::m_Current != nullptr; }, 3));
    Step();
    EXPECT_EQ(ds.Coin - coins, 120) << "the second match paid its own result";
    EXPECT_EQ(ds.m_WinCount - wins, 1);
}

TEST_F(RematchTest, APartnerWhoDeclinedOrLeftSendsThePlayerBackToTheLobbyWithANotice) {
    // A refusal ("n*rmd") and a departure ("n*od") must end the same way, whether they arrive
    // before or after the player asks.
    struct Case {
        const char* partnerFrame;
        bool beforeAsking;
    } cases[] = {{"n*rmd", true}, {"n*rmd", false}, {"n*od", true}, {"n*od", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.partnerFrame) + (c.beforeAsking ? " before asking" : " after asking"));
        Connect();
        ASSERT_NE(WinOnSideOne(), nullptr);
        // When the answer is already known, the screen stays open with the text changed, and the
        // button then leads straight to the lobby without a request.
        if (c.beforeAsking) {
            socket->ServerSends(c.partnerFrame);
            Step(2);
            EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1") << "the player may still look at the result";
            EXPECT_TRUE(EndTextReads(MatchControl::kRematchDeclinedText));
            Press("RestartBtn");
            EXPECT_EQ(socket->Count("n*rm"), 0) << "nobody left to ask";
        } else {
            Press("RestartBtn");
            // No step follows here; the frame is read while BackInTheLobby steps the engine.
            socket->ServerSends(c.partnerFrame);
        }
        EXPECT_TRUE(BackInTheLobby());
        EXPECT_TRUE(client->m_IsConnected);
        // The second case sends an "n*rm" and the third expects none, so each case has to start
        // with an empty record.
        socket->sent.clear();
    }
}

TEST_F(RematchTest, GoingHomeDeclinesBeforeTheConnectionCloses) {
    Connect();
    ASSERT_NE(WinOnSideOne(), nullptr);
    // Cleared so that the introduction does not count and the decline has to be the only frame
    // sent.
    socket->sent.clear();
    Press("ExtiBtn");
    ASSERT_EQ(socket->sent.size(), 1u);
    EXPECT_EQ(socket->sent[0], "n*rmd");
    EXPECT_EQ(socket->closes, 1);
}

TEST_F(RematchTest, ThePartnersAskIsShownOnTheEndScreenOnly) {
    Connect();
    gd().m_GameMode = GameModes::Multiplayer;
    gd().m_MyTeam = 0;
    scene = &SceneManager::LoadNow("FightScene-1");
    Step(2);
    socket->ServerSends("n*rm");
    Step();
    ASSERT_NE(MatchControl::m_Main, nullptr);
    // A notice of -1 stands for none: a request that arrives during the battle is not kept.
    EXPECT_EQ(MatchControl::m_Main->RematchNotice(), -1) << "not during the battle";
    ASSERT_NE(WinOnSideOne(), nullptr);
    // This is a new battle on the same connection, so the request from the earlier one must not
    // appear on its end screen.
    EXPECT_FALSE(EndTextReads(MatchControl::kRematchAskedText));
    socket->ServerSends("n*rm");
    Step(2);
    EXPECT_TRUE(EndTextReads(MatchControl::kRematchAskedText));
    EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr) << "no box over the screen's buttons";
    // Its buttons still answer: home declines.
    socket->sent.clear();
    Press("ExtiBtn");
    EXPECT_EQ(socket->Count("n*rmd"), 1);
}

}  // namespace
}  // namespace tv::test
