// An online battle whose connection breaks: the client comes back to it with the match's key,
// sends again what the server did not get, and shows the waiting panel on both sides.
#include "LogCapture.h"
#include "OnlineTestSupport.h"
#include "battle/screens/GameUI.h"
#include "data/NumberText.h"
#include "online/BattleReturn.h"
#include "online/MatchControl.h"
#include "online/ReconnectPanel.h"
#include "platform/text/Texts.h"

namespace tv::test {
namespace {

// Only Wait moves it, so stepping frames alone lets no time pass for the client. It is not reset
// between tests, which therefore have to rely on differences and not on absolute values.
double g_Now = 1000;  // the wall clock the client reads in these tests

class ReconnectTest : public OnlineFixture {
protected:
    // The pair is handed out in the "n*mk%" frame and must come back unchanged in "n*rj%". Neither
    // value may contain an "x", since that letter separates the fields.
    static constexpr const char* kKey = "6b6579";
    static constexpr const char* kSecret = "5ec2e7";

    void SetUp() override {
        OnlineFixture::SetUp();
        ClientControl::RealSeconds = [] { return g_Now; };
    }
    void TearDown() override {
        // The clock hook is static and outlives the fixture, so the real clock has to be put back
        // for the tests that follow.
        ClientControl::RealSeconds = &ClientControl::SteadySeconds;
        OnlineFixture::TearDown();
    }
    // Paired, with the key to come back with, and in the battle.
    void StartBattle(int side, int windowSeconds = 5) {
        // The profile, the start signal and the key are queued together and handled in that order.
        // A failed assertion in here ends only this helper, and the calling test carries on.
        LoadMenu();
        Connect();
        socket->ServerSends("n*fom%{\"Nm\":\"Sohrab\"}");
        socket->ServerSends("n*sm%" + std::to_string(side));
        socket->ServerSends(std::string("n*mk%") + kKey + "x" + kSecret + "x" + std::to_string(windowSeconds));
        // Waits for both objects because the tests send chat through MatchControl::m_Main as soon
        // as this returns.
        ASSERT_TRUE(StepUntil([] { return GameUI::m_Current != nullptr && MatchControl::m_Main; }, 5));
        Step(2);
    }
    // The clock jumps in one go and a single frame then sees the whole difference, so a wait of
    // seconds costs one step.
    void Wait(double seconds) {
        g_Now += seconds;
        Step();
    }
    ReconnectPanel* Panel() { return ReconnectPanel::Open(); }
    // Runs a frame before reading, so that the label can catch up with the clock. Without a panel
    // it returns a text that matches no number, so the comparison fails readably.
    std::string PanelSeconds() {
        Step();
        return Panel() && Panel()->m_Seconds ? Panel()->m_Seconds->text() : "(no panel)";
    }
};

TEST_F(ReconnectTest, ABrokenConnectionComesBackAndSendsAgainWhatTheServerDidNotGet) {
    StartBattle(0);
    // This is the one game frame the client reads before the drop, and it explains the count of 1
    // at the end of the later "n*rj%" frame. The chat sent next is the one frame the server will
    // say it has.
    socket->ServerSends("g*ch%0x1");
    MatchControl::m_Main->SendChat(0, 2);
    Step();
    socket->ServerDrops();
    Step();
    ASSERT_NE(Panel(), nullptr) << "the player sees that the game is coming back";
    EXPECT_EQ(Panel()->m_Kind, ReconnectPanel::Kind::ComingBack);
    EXPECT_EQ(PanelSeconds(), NumberText::Number(5));
    EXPECT_FALSE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
    MatchControl::m_Main->SendChat(1, 3);  // while away: kept for later

    // Kept only to be compared by address with the socket the factory hands out next.
    FakeSocket* broken = socket;
    Wait(BattleReturn::kFirstPause);
    ASSERT_NE(socket, broken) << "a new connection after the first pause";
    // Capturing starts before the new socket opens, so whatever is logged while the client asks to
    // rejoin is included.
    LogCapture log;
    socket->ServerOpens();
    Step();
    ASSERT_EQ(socket->sent.size(), 2u);
    EXPECT_EQ(socket->sent[0].rfind("p*gpd%", 0), 0u) << "introduced again";
    EXPECT_EQ(socket->sent[1], std::string("n*rj%") + kKey + "x" + kSecret + "x1") << "one game frame read";
    EXPECT_FALSE(log.Has(kSecret)) << "the secret stays out of the log";

    MatchControl::m_Main->SendChat(0, 4);  // before the server has answered: held back too
    EXPECT_EQ(socket->sent.size(), 2u);
    // The server has taken one frame, the first chat "0x2". Of the three sent since the start,
    // "1x3" and "0x4" are left to go out again.
    socket->ServerSends("n*rok%1");
    socket->ServerSends("g*ta%1x0x0x10");
    Step();
    // The first two entries are the introduction and the rejoin request, so the comparison starts
    // after them.
    EXPECT_EQ(std::vector<std::string>(socket->sent.begin() + 2, socket->sent.end()),
              (std::vector<std::string>{"g*ch%1x3", "g*ch%0x4"}))
        << "what the server had not taken, in order, and no more";
    EXPECT_EQ(Panel(), nullptr);
    MatchControl::m_Main->SendChat(1, 5);
    EXPECT_EQ(socket->sent.back(), "g*ch%1x5") << "the battle goes on over the new connection";
}

TEST_F(ReconnectTest, AReturnThatFailsEndsAsALostConnection) {
    // Each row: how the return ends.
    struct Case {
        const char* name;
        bool refused;  // the server answers "rno"; otherwise no attempt gets through in time
    };
    for (const Case& c : {Case{"refused", true}, Case{"window passed", false}}) {
        SCOPED_TRACE(c.name);
        StartBattle(1, 3);
        socket->ServerDrops();
        Step();
        int attempts = 0;
        FakeSocket* last = socket;
        // Forty waits of 0.1 s make 4 s of clock, enough to outlast the window of 3 s. The bound
        // also ends the loop if the notice never comes.
        for (int i = 0; i < 40 && !BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)); ++i) {
            Wait(0.1);
            if (socket != last) {
                ++attempts;
                last = socket;
            }
            // Only a socket that is trying to connect gets an answer; between attempts the loop
            // just lets more time pass.
            if (socket->GetState() != WebSocket::State::Connecting) continue;
            if (c.refused) {
                socket->ServerOpens();
                // Queued right behind the opening, so the client introduces itself and meets the
                // refusal within the same drain.
                socket->ServerSends("n*rno");
            } else {
                socket->ServerDrops();  // the server cannot be reached
            }
            Step(2);
        }
        EXPECT_TRUE(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)));
        EXPECT_EQ(Panel(), nullptr);
        if (c.refused) EXPECT_EQ(attempts, 1) << "a refusal is final";
        else EXPECT_GE(attempts, 3) << "attempts with growing pauses until the window has passed";
        SceneManager::UnloadAll();
    }
}

TEST_F(ReconnectTest, ThePartnerSeesTheCountdownUntilTheOtherIsBackOrGone) {
    StartBattle(0);
    socket->ServerSends("n*pw%20");
    Step();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->m_Kind, ReconnectPanel::Kind::PartnerAway);
    EXPECT_EQ(Panel()->m_Text->text(), UISystem::Message(ReconnectPanel::kFirstMessage));
    EXPECT_EQ(PanelSeconds(), NumberText::Number(20));
    Wait(4.5);
    // 20 - 4.5 leaves 15.5 s, and the panel rounds up to 16.
    EXPECT_EQ(PanelSeconds(), NumberText::Number(16));
    socket->ServerSends("n*pb");
    Step();
    EXPECT_EQ(Panel(), nullptr) << "the partner is back";

    socket->ServerSends("n*pw%20");
    Step();
    ASSERT_NE(Panel(), nullptr);
    gd().m_GameEnded = true;  // this battle ends meanwhile: the wait is over for the player
    Step(2);
    EXPECT_EQ(Panel(), nullptr);
    gd().m_GameEnded = false;
    socket->ServerSends("n*pw%20");
    Step();
    ASSERT_NE(Panel(), nullptr);
    socket->ServerSends("n*od");
    Step();
    EXPECT_EQ(Panel(), nullptr);
    // The result names the winning side, and StartBattle(0) put this player on side 0.
    EXPECT_EQ(gd().m_GameEndResult, 0) << "the partner did not come back: this player wins";
}

TEST_F(ReconnectTest, WithoutAKeyAfterTheDropNoticeOrLeavingThereIsNoReturn) {
    enum class End { Drop, DropNotice, Leave };
    struct Case {
        const char* name;
        bool key;  // the server gave one (it holds battles)
        End end;
        bool notice;  // the lost-connection notice follows
    };
    const Case cases[] = {{"no key", false, End::Drop, true},
                          {"drop notice", true, End::DropNotice, true},
                          {"left on purpose", true, End::Leave, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client for each row, so a key held from the row before cannot decide this one.
        ClientControl::DestroyInstance();
        client = &ClientControl::Instance();
        // The key frame is sent even then, ending in "x0", and the client has to turn it down.
        StartBattle(0, c.key ? 5 : 0);  // a window of 0 is no key a client can use
        EXPECT_EQ(client->Return().Held(), c.key);
        if (c.end == End::Drop) socket->ServerDrops();
        if (c.end == End::DropNotice) socket->ServerSends("n*cl");
        if (c.end == End::Leave) MatchControl::m_Main->LeaveBattle(1);
        Step(2);
        // Taken after the ending has been handled, so a different pointer later can only mean an
        // attempt to return.
        FakeSocket* last = socket;
        Wait(1);
        EXPECT_EQ(socket, last) << "no new connection";
        EXPECT_EQ(Panel(), nullptr);
        EXPECT_EQ(BoxShowing(Texts::Get(ClientControl::kLostConnectionKey)), c.notice);
        SceneManager::UnloadAll();
    }
}

TEST(BattleReturnTest, ReadsOnlyWholeKeysAndCounts) {
    BattleReturn r;
    // A key needs three non-empty fields and a window that is a whole positive number; each text
    // breaks one of these rules, down to the stray letter after the 5.
    for (const char* bad : {"", "abc", "abcxdef", "xdefx5", "abcxx5", "abcxdefx0", "abcxdefx-3", "abcxdefx5y"})
        EXPECT_FALSE(r.Start(bad)) << bad;
    EXPECT_FALSE(r.Held());
    ASSERT_TRUE(r.Start("abcxdefx5"));
    r.KeepSent("g*ta%0x0x0x1");
    r.KeepSent("g*ch%0x1");
    ASSERT_TRUE(r.Begin(0));
    // Two frames are kept, so a count of 3 is more than was ever sent. Negative numbers and
    // trailing letters are refused as well.
    for (const char* bad : {"", "3", "-1", "1x"}) EXPECT_FALSE(r.Accepted(bad)) << bad;
    EXPECT_TRUE(r.Returning()) << "an unreadable answer settles nothing";
    // The server has the first frame, so only the second is handed back to be sent again.
    EXPECT_EQ(r.Accepted("1"), (std::vector<std::string>{"g*ch%0x1"}));
    EXPECT_FALSE(r.Returning());
}

}  // namespace
}  // namespace tv::test
