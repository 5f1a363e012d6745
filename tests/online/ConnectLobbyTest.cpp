// The online lobby screen: its list of players from the server's answer, invitations to a
// listed player, and the guest account it makes on a real SQLite player database.
#include <filesystem>
#include <regex>
#include <thread>

#include "OnlineTestSupport.h"
#include "backend/DbControl.h"
#include "core/sql/Connection.h"
#include "data/HubHooks.h"
#include "online/ConnectLobbyUI.h"
#include "online/OnlineLobbyControl.h"
#include "platform/ui/InputField.h"
#include "schema/Migrations.h"

namespace tv::test {
namespace {

// Opens the lobby screen over the fake socket, plays the server's part by hand and checks which
// panels, rows and outgoing messages result. The screen connects by itself when it opens, so these
// tests call OpenLobby and then ServerOpens instead of Connect. List and invitation requests are
// JSON objects, while friend frames use the short starred form. The guest test runs without an
// opened socket and instead follows a worker thread's writes into a temporary SQLite database.
class ConnectLobbyTest : public OnlineFixture {
protected:
    // The step after ShowUI lets the screen start. The result is null if it did not, and callers
    // assert on that.
    ConnectLobbyUI* OpenLobby() {
        EXPECT_TRUE(UISystem::ShowUI("ConnectLobbyUI"));
        Step();
        return ConnectLobbyUI::m_Main;
    }
    // Asks for visibility in the hierarchy, so a panel under a hidden parent counts as not shown,
    // and so does a null object.
    static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }
    // A missing row or label gives "(none)", so a comparison fails with a readable value instead
    // of dereferencing null.
    static std::string TextOf(GameObject* row, const char* name) {
        UIText* t = row ? UISystem::FindText(row, name) : nullptr;
        return t ? t->text() : "(none)";
    }
};

TEST_F(ConnectLobbyTest, TheServersListFillsTheButtonsAndTheChosenPlayerIsInvited) {
    LoadMenu();
    ConnectLobbyUI* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(socket, nullptr) << "the lobby connects as it opens";
    EXPECT_TRUE(Shown(lobby->m_ConnectionPanel));
    socket->ServerOpens();
    Step(2);
    EXPECT_TRUE(Shown(lobby->m_MainPanel));
    EXPECT_EQ(socket->Count(R"({"t":"GetAllPlayers","d":"1"})"), 1) << "the list is asked for once connected";

    // Bad answers change nothing.
    for (const char* bad : {R"({"t":"GetAllPlayers","d":"not a list"})", R"({"t":"GetAllPlayers","d":"[{\"ID\":7}]"})",
                            R"({"t":"GetAllPlayers"})", "{broken"})
        socket->ServerSends(bad);
    // One step handles all four answers: a payload that is no list, an ID given as a number, a
    // missing payload and broken JSON.
    Step();
    for (GameObject* b : lobby->m_PlayerButtons) EXPECT_FALSE(Shown(b));

    // The payload is a string that holds JSON itself, hence the escaped quotes: the outer object
    // is read first, then the list inside it.
    socket->ServerSends(
        R"({"t":"GetAllPlayers","d":"[{\"ID\":\"12\",\"Nm\":\"Sara\",\"Lv\":5},{\"ID\":\"40\",\"Nm\":\"Babak\",\"Lv\":2}]"})");
    Step();
    // The screen has six fixed rows. Two players fill rows 0 and 1, and the rest stay hidden.
    ASSERT_EQ(lobby->m_PlayerButtons.size(), 6u);
    EXPECT_TRUE(Shown(lobby->m_PlayerButtons[0]));
    EXPECT_TRUE(Shown(lobby->m_PlayerButtons[1]));
    EXPECT_FALSE(Shown(lobby->m_PlayerButtons[2]));
    EXPECT_EQ(TextOf(lobby->m_PlayerButtons[1], "text-name"), "Babak");
    // Levels are shown in Persian digits, so level 2 reads as the character below.
    EXPECT_EQ(TextOf(lobby->m_PlayerButtons[1], "text-level"), "۲");

    // Row 1 is Babak, whose ID is 40. The invitation carries that ID and not the row number.
    lobby->Btn_Player(1);
    lobby->Btn_InvitePlayer();
    EXPECT_EQ(socket->Count(R"({"t":"InvitePlayer","d":"40"})"), 1);
    EXPECT_TRUE(Shown(lobby->m_WaitInvitedPanel));
    lobby->Btn_Player(4);  // an empty row is not chosen
    // The choice of row 1 still stands after the press on the empty row, so player 40 is invited
    // again and the count becomes 2.
    lobby->Btn_InvitePlayer();
    EXPECT_EQ(socket->Count(R"({"t":"InvitePlayer","d":"40"})"), 2);

    // This answer ends the wait for the invited player, so the waiting panel has to close.
    socket->ServerSends("n*fnf");
    Step();
    EXPECT_FALSE(Shown(lobby->m_WaitInvitedPanel));
    socket->ServerSends("n*fi%Sara");
    Step();
    EXPECT_TRUE(Shown(lobby->m_InvitedPanel));
    EXPECT_EQ(lobby->m_InvitingName->text(), "Sara");
    lobby->Btn_AcceptInvite();
    EXPECT_EQ(socket->Count("n*fai"), 1);
}

// Account ids start at 1, and the friend code is the id as the friend's screen shows it.
TEST_F(ConnectLobbyTest, EveryAccountIdIsAFriendCodeAndNothingElseIsSent) {
    LoadMenu();
    ConnectLobbyUI* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    socket->ServerOpens();
    Step(2);
    // A code is sent only when it is a positive number written plainly. Leading zeros, a sign, a
    // space or letters are refused. 2147483647, the largest 32-bit signed integer, still passes,
    // while 99999999999 does not fit.
    struct Case {
        const char* code;
        bool sent;
    } cases[] = {{"1", true},    {"42", true},   {"9999", true}, {"12345", true}, {"2147483647", true},
                 {"", false},    {"0", false},   {"007", false}, {"-5", false},   {"12 ", false},
                 {"abcde", false}, {"99999999999", false}};
    for (auto& c : cases) {
        // An invitation that went out leaves the lobby waiting for a friend, and in that state it
        // refuses further ones. Without this reset the second valid code would not be sent.
        OnlineLobbyControl::m_Main->m_State = "Idle";
        // Hidden again so that the panel's state after the press speaks for this code alone.
        lobby->m_WaitInvitedPanel->SetActive(false);
        lobby->m_NameInput->SetText(c.code);
        lobby->Btn_InviteFriend();
        EXPECT_EQ(socket->Count(std::string("n*fi%") + c.code), c.sent ? 1 : 0) << "'" << c.code << "'";
        EXPECT_EQ(Shown(lobby->m_WaitInvitedPanel), c.sent) << "'" << c.code << "'";
    }
}

// The lobby's shop and home buttons reach the hub's tabs through the hub's hook.
TEST_F(ConnectLobbyTest, TheStoreAndCloseButtonsOpenTheHubsTabs) {
    LoadMenu();
    ConnectLobbyUI* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    // The hook is shared beyond this test, and the replacement refers to a local vector. The old
    // one is therefore put back before the test ends.
    auto saved = HubHooks::Current().selectTab;
    std::vector<std::pair<int, int>> asked;
    HubHooks::Current().selectTab = [&](int tab, int inner) { asked.emplace_back(tab, inner); };
    EXPECT_TRUE(lobby->ShowStore());
    EXPECT_TRUE(lobby->CloseTurnMessage());
    HubHooks::Current().selectTab = saved;
    // The store asks for tab 3 with inner page 0, and closing asks for tab 0 with -1, in the order
    // of the two calls.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 0}, {0, -1}}));
}

TEST_F(ConnectLobbyTest, APlayerWithoutAnAccountGetsAGuestAccount) {
    char dir[] = "/tmp/tarvona-lobby-guest-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    // The test and the lobby's database object use the same file, so the test's own connection can
    // check what the lobby wrote.
    const std::string url = std::string("sqlite:") + dir + "/players.db";
    auto conn = sql::Connection::Create(url);
    conn->Open();
    // The tables must exist before the lobby opens, because opening it starts the account's
    // creation.
    server::Migrate(*conn);

    LoadMenu();
    auto* db = scene->CreateObject("Database")->AddComponent<DbControl>();
    db->UseForm(MakeDirectForm(url));
    // A user id of 0 with an empty email is the state of a player without an account.
    R().m_PlayerData.m_UserID = 0;
    R().m_PlayerData.m_PlayerEmail.clear();
    Step();
    ConnectLobbyUI* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->CreatingGuest());
    EXPECT_TRUE(Shown(lobby->m_WaitingPanel));
    // The database work runs on a worker thread: frames go on at the real pace meanwhile.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lobby->CreatingGuest() && std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(lobby->CreatingGuest()) << "the guest account was never made";
    EXPECT_FALSE(Shown(lobby->m_WaitingPanel));

    const PlayerData& p = R().m_PlayerData;
    EXPECT_EQ(p.m_PlayerName, ConnectLobbyUI::kGuestName);
    // The screen keeps the email and the number it drew, so the stored profile can be compared
    // with them although they are random. The number 482, for example, gives a name part of
    // Guest482.
    EXPECT_EQ(p.m_PlayerEmail, lobby->m_GuestRandomEmail);
    EXPECT_TRUE(std::regex_match(p.m_PlayerEmail, std::regex(R"(Guest\d{1,5}@guest\.tarvona\.local)"))) << p.m_PlayerEmail;
    EXPECT_EQ(p.m_PlayerEmail, "Guest" + std::to_string(lobby->m_GuestRandomNumber) + "@guest.tarvona.local");
    EXPECT_GE(p.m_PlayerPassword.size(), 32u) << "a random password";
    ASSERT_GT(p.m_UserID, 0);
    // Read through the test's connection, this shows that the account reached the database and
    // that the player holds the id stored there.
    auto base = conn->Query("SELECT m_ID, m_Name FROM base WHERE m_Email = @email", {{"email", p.m_PlayerEmail}});
    ASSERT_TRUE(base.Next());
    EXPECT_EQ(base.GetInt("m_ID"), p.m_UserID);
    auto row = conn->Query("SELECT m_ID FROM playerdata WHERE m_ID = @id", {{"id", p.m_UserID}});
    EXPECT_TRUE(row.Next()) << "the account has its progress row";

    // Opened again with an account, the lobby makes none.
    UISystem::RemoveUI("ConnectLobbyUI");
    Step();
    lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->CreatingGuest());
    // The connection is closed before its file is deleted with the directory.
    conn->Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::test
