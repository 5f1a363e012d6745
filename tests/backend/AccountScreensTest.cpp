/*
 * Drives the ranking screen and the account screen through their own components and checks the
 * widgets and records that result. In the ranking tests, canned text from a web stub goes through
 * DBRanks and becomes lines in PlayerRankingUI. In the account tests, rows seeded through the
 * server's store in a SQLite file reach the local records when DbControl handles the form. Both
 * fixtures write to the `records` object made by BackendFixture and replace the reachability
 * probe, which they clear again at the end. Results arrive over several frames, so a test steps
 * the scene until a condition holds before it asserts.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "core/DateTime.h"
#include "WebStub.h"
#include "backend/AccountScreens.h"
#include "backend/DbControl.h"
#include "data/DataStorage.h"
#include "data/HubHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "schema/Migrations.h"

namespace tv::test {
namespace {

// Most refused addresses differ from a good one in a single place: a one-letter ending, a space,
// no dot, an empty part on either side of the @, a digit in the ending, a doubled @. The trailing
// space shows that a match on just the front of the text is not enough, and the last row that
// letters outside the Latin alphabet are refused.
TEST(EmailPatternTest, MatchesTheWholeAddress) {
    struct Case {
        const char* email;
        bool ok;
    } cases[] = {
        {"sara@mail.io", true},        {"a.b_c%d+e-f@x-y.z.com", true}, {"SARA@MAIL.IR", true},
        {"sara@mail.c", false},        {"sara @mail.com", false},       {"sara@mailcom", false},
        {"@mail.com", false},          {"sara@.com", false},            {"sara@mail.c0m", false},
        {"sara@@mail.com", false},     {"sara@mail.com ", false},       {"", false},
        {"سارا@mail.com", false},
    };
    for (auto& c : cases) EXPECT_EQ(PlayerAccountUI::ValidateEmail(c.email), c.ok) << c.email;
}

// The local player has id 42, level 2 and three wins, while the lines made by Ranks carry level 4
// and wins counted down from 50. An own line filled from the wrong source would therefore show
// different numbers.
class RankingScreenTest : public BackendFixture {
protected:
    void SetUp() override {
        // The base goes first because it creates `records`, which is filled in below.
        BackendFixture::SetUp();
        Reachability::SetProbe([] { return true; });
        records->m_PlayerData.m_PlayerEmail = "me@farm.io";
        records->m_PlayerData.m_UserID = kMyId;
        records->m_PlayerData.m_PlayerName = "Me";
        records->m_PlayerData.m_PlayerLevel = 2;
        records->m_DataStorage.m_WinCount = 3;
    }
    void TearDown() override {
        // The probe is set through a static call and not tied to the fixture, so without this the
        // lambda would stay in place for the next test.
        Reachability::SetProbe({});
        BackendFixture::TearDown();
    }
    static constexpr int kMyId = 42;
    // Builds the list answer as JSON objects joined by a bar, with no bar before the first.
    // Ranks(2, 1) gives p0 with id 100 and 50 wins, then p1 with id 42 and 49 wins. The default of
    // -1 matches no index, so the local player is left out; the other ids start at 100 and cannot
    // collide with 42.
    static std::string Ranks(int count, int mineAt = -1) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            int id = i == mineAt ? kMyId : 100 + i;
            out += (i ? "|" : "") + std::string("{\"name\":\"p") + std::to_string(i) + "\",\"id\":" + std::to_string(id) +
                   ",\"wins\":" + std::to_string(50 - i) + ",\"level\":4}";
        }
        return out;
    }
    // DBRanks has to exist and know the stub's address before the screen is shown, hence the Step
    // in between. ASSERT macros cannot be used in a function that returns a value, so a missing
    // screen comes back as null and the caller asserts on it.
    PlayerRankingUI* Open() {
        auto* ranks = scene->CreateObject("Ranks")->AddComponent<DBRanks>();
        ranks->m_RootURL = web.Base() + "Quorrel/";
        Step();
        GameObject* screen = UISystem::ShowUI("PlayerRankingUI");
        EXPECT_NE(screen, nullptr);
        return screen ? screen->GetComponent<PlayerRankingUI>() : nullptr;
    }
    // False both when the panel is hidden and when there is no panel yet. A test that waits for
    // the end of loading therefore pairs it with a second condition, such as the number of lines.
    bool Waiting(PlayerRankingUI* ui) { return ui->m_WaitingPanel && ui->m_WaitingPanel->activeSelf(); }
    WebStub web;
};

// The player is third in the list, so the answer 99 to the rank request must not produce a line of
// its own.
TEST_F(RankingScreenTest, APlayerInTheTopListGetsNoOwnLine) {
    web.Answer("/Quorrel/GetRanks.php", Ranks(10, 2));
    web.Answer("/Quorrel/GetPlayerRank.php", "99");
    auto* ui = Open();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(StepUntil([&] { return ui->m_RankButtons.size() == 10 && !Waiting(ui); }));
    // A few more frames give a late own line the chance to appear before its absence is checked.
    Step(3);
    EXPECT_EQ(ui->OwnLine(), nullptr);
    EXPECT_EQ(ui->m_PlayersIds[2], kMyId);
    for (auto* line : ui->m_RankButtons) EXPECT_EQ(line->m_EmailText->text(), "") << "the list shows no addresses";
    // Index 9 is place ten: places count from one and are written in Persian digits.
    EXPECT_EQ(ui->m_RankButtons[9]->m_NumberText->text(), "۱۰");
}

// The server answers with the number of players ahead, so 24 puts the player in place 25.
TEST_F(RankingScreenTest, APlayerOutsideGetsAnEleventhLineWithTheRankAfterThoseAhead) {
    web.Answer("/Quorrel/GetRanks.php", Ranks(10));
    web.Answer("/Quorrel/GetPlayerRank.php", "24");
    auto* ui = Open();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(StepUntil([&] { return ui->OwnLine() && !Waiting(ui); }));
    Step(2);
    // The own line is kept apart from m_RankButtons but hangs under the same parent, which is why
    // the list counts ten and the parent eleven children.
    EXPECT_EQ(ui->m_RankButtons.size(), 10u);
    auto* own = ui->OwnLine();
    EXPECT_EQ(own->m_Num, 25);
    EXPECT_EQ(own->m_NumberText->text(), "۲۵");
    EXPECT_EQ(own->m_WinCountText->text(), "۳");
    EXPECT_EQ(own->m_PlayerLevelText->text(), "۲");
    EXPECT_EQ(own->m_EmailText->text(), "me@farm.io") << "the player's own line shows the player's own address";
    // The own line is marked by its background: the second image is on and the first is off.
    EXPECT_TRUE(own->m_BackImages[1]->activeSelf());
    EXPECT_FALSE(own->m_BackImages[0]->activeSelf());
    EXPECT_EQ(ui->Player_Items_Parent->Children().size(), 11u);
}

// The player is first of four, so four children under the parent means that neither filler lines
// nor an own line were added.
TEST_F(RankingScreenTest, FourPlayersShowFourLinesAndNoNetworkShowsTheNotice) {
    web.Answer("/Quorrel/GetRanks.php", Ranks(4, 0));
    auto* ui = Open();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(StepUntil([&] { return ui->m_RankButtons.size() == 4 && !Waiting(ui); }));
    Step(2);
    EXPECT_EQ(ui->Player_Items_Parent->Children().size(), 4u);
    EXPECT_TRUE(ui->m_RankButtons[0]->m_Medals[0]->activeSelf()) << "first place wears the gold medal";

    // The network goes away only after the first list was filled, so the screen shown next must
    // not carry over the four old lines.
    Reachability::SetProbe([] { return false; });
    GameObject* again = UISystem::ShowUI("PlayerRankingUI");
    Step(2);
    EXPECT_TRUE(MessageOpen());
    EXPECT_TRUE(again->GetComponent<PlayerRankingUI>()->m_RankButtons.empty());
}

TEST_F(RankingScreenTest, WithoutAnAnswerThePlayerCanStillLeave) {
    web.Stop();
    auto* ui = Open();
    ASSERT_TRUE(ui);
    // The panel alone would satisfy the wait while the request is still running; the second half
    // holds out until DBRanks has dropped its flag.
    ASSERT_TRUE(StepUntil([&] { return Waiting(ui) && !DBRanks::m_Main->m_GettingData; }));
    Step(3);
    EXPECT_TRUE(Waiting(ui)) << "no answer: the list never completes";
    auto* leave = ui->m_WaitingPanel->Find("btn-waiting-back");
    ASSERT_NE(leave, nullptr);
    // The handler is called directly, with no pointer event, and the screen gets two frames to
    // close.
    leave->GetComponent<Button>()->OnClick();
    Step(2);
    EXPECT_EQ(UISystem::FindOpenUIByName("PlayerRankingUI"), nullptr);
}

// An answer the game cannot read ends the wait: the list stays empty and a notice says so;
// a rank it cannot read (an account the server does not know) leaves out the own line.
TEST_F(RankingScreenTest, AnUnreadableAnswerEndsTheWait) {
    // `lines` also decides whether a notice is expected: zero lines means one must be open, any
    // other count means none. In the first row the bare bar inside the name cuts the object into
    // two halves, neither of which is valid JSON.
    struct Case {
        const char* name;
        std::string ranks, rank;
        size_t lines;
    } cases[] = {
        {"a bar splitting a name", R"({"name":"Ali|Baba","id":7,"wins":9,"level":3})", "4", 0},
        {"not a list", "<html>busy</html>", "4", 0},
        {"an unknown account", Ranks(4), "unknown player\n", 4},
    };
    // Made once, outside the loop; calling Open for each row would add another DBRanks every time.
    auto* ranks = scene->CreateObject("Ranks")->AddComponent<DBRanks>();
    ranks->m_RootURL = web.Base() + "Quorrel/";
    Step();
    for (auto& c : cases) {
        // A notice or screen left from the row before would be counted for this one, so both are
        // removed and a frame passes.
        UISystem::RemoveUI("UIMessage_A");
        UISystem::RemoveUI("PlayerRankingUI");
        Step();
        web.Answer("/Quorrel/GetRanks.php", c.ranks);
        web.Answer("/Quorrel/GetPlayerRank.php", c.rank);
        GameObject* screen = UISystem::ShowUI("PlayerRankingUI");
        ASSERT_NE(screen, nullptr);
        auto* ui = screen->GetComponent<PlayerRankingUI>();
        // The first wait sees the panel come up. Without it the second could pass before loading
        // had even begun.
        ASSERT_TRUE(StepUntil([&] { return Waiting(ui); })) << c.name;
        ASSERT_TRUE(StepUntil([&] { return !Waiting(ui); })) << c.name << ": the waiting panel stays up";
        Step(2);
        EXPECT_EQ(ui->m_RankButtons.size(), c.lines) << c.name;
        EXPECT_EQ(ui->OwnLine(), nullptr) << c.name;
        EXPECT_EQ(MessageOpen(), c.lines == 0) << c.name;
        // The EXPECT above does not stop the test, so the text is looked up only when there is a
        // box to search.
        if (c.lines == 0 && MessageOpen()) {
            auto* text = UISystem::FindText(UISystem::FindOpenUIByName("UIMessage_A"), "MessageText");
            ASSERT_NE(text, nullptr);
            EXPECT_FALSE(text->text().empty()) << c.name;
        }
    }
}

TEST_F(RankingScreenTest, AnEscapedBarReadsBackAsTheName) {
    std::string ranks = Ranks(2);
    // Four is the length of "p0" with its quotes. The raw string keeps the backslash, so the
    // answer holds the escape and not a bar. The only bare bar left is the one between the two
    // objects: the text splits into two records, and decoding the first turns the escapes into
    // A|B|.
    ranks.replace(ranks.find("\"p0\""), 4, R"("A\u007cB\u007c")");
    web.Answer("/Quorrel/GetRanks.php", ranks);
    web.Answer("/Quorrel/GetPlayerRank.php", "9");
    auto* ui = Open();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(StepUntil([&] { return ui->OwnLine() && !Waiting(ui); }));
    ASSERT_EQ(ui->m_RankButtons.size(), 2u);
    EXPECT_EQ(ui->m_LeaderBoardData[0].m_PlayerName, "A|B|");
    EXPECT_EQ(ui->m_LeaderBoardData[1].m_PlayerName, "p1");
}

// Each test gets a new database file with the server's schema and one account, Leyla, whose base
// row and progress row are both filled. DbControl then opens the same file through its own form.
class AccountScreenTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        Reachability::SetProbe([] { return true; });
        url = "sqlite:" + (m_DbFolder.path() / "players.db").string();
        auto conn = sql::Connection::Create(url);
        conn->Open();
        server::Migrate(*conn);
        backend::PlayerStore store(*conn);
        // The base row comes first because its id is needed to create the progress row. The later
        // saves fill these rows, the base row found by email and the progress row by id.
        int id = store.InsertData("Leyla", "leyla@farm.io", "Sesame7", "old-phone", LocalDateTime());
        store.InsertDataToPlayerData(id);
        backend::BaseUpload up;
        up.name = "Leyla";
        up.coin = 777;
        up.gem = 12;
        up.playerLevel = 5;
        up.winCount = 8;
        up.lastLevelUnlock = 6;
        store.SaveDataToDatabaseBASE("leyla@farm.io", up);
        backend::PlayerDataRow row;
        // Four characters are unlocked and the first two have levels 3 and 2. The other unlock
        // lists are valid JSON with no entries, which is not the same as the empty text of a row
        // never uploaded.
        row.characters = R"({"m_Unlocks":[true,true,true,true]})";
        row.skins = row.characterPowers = row.specialPowers = R"({"m_Unlocks":[]})";
        row.characterUpgrades = R"({"m_Levels":[3,2]})";
        row.skinNum = R"({"CharacterSkinsNum":[3,1,0]})";
        row.playerAchievements = R"({"m_AchievementCounter":[4]})";
        store.SaveDataToDatabasePLAYERDATA(id, row);
        accountId = id;

        auto* holder = scene->CreateObject("Database");
        holder->AddComponent<ExchangingJsons>();
        db = holder->AddComponent<DbControl>();
        // The form is handed over before the first Step, so no frame runs without this test's
        // database.
        db->UseForm(MakeDirectForm(url));
        Step();
    }
    void TearDown() override {
        Reachability::SetProbe({});
        BackendFixture::TearDown();
    }
    PlayerAccountUI* Open() {
        GameObject* g = UISystem::ShowUI("PlayerAccountUI");
        Step();
        return g ? g->GetComponent<PlayerAccountUI>() : nullptr;
    }
    // Only starts the login; the caller has to step the scene until the screen closes.
    void Login(PlayerAccountUI* ui, const std::string& email, const std::string& password) {
        ui->m_LoginInputs[0]->SetText(email);
        ui->m_LoginInputs[1]->SetText(password);
        ui->BtnLogin();
    }
    // Deleted with the fixture object, after TearDown has drained the workers, so the file
    // outlasts the requests that use it.
    TempFolder m_DbFolder{"account"};
    std::string url;
    int accountId = 0;
    DbControl* db = nullptr;
};

TEST_F(AccountScreenTest, ACorrectLoginReplacesTheLocalAccountAndClosesTheScreen) {
    // A local value that must give way to the 777 coins stored for the account.
    records->m_DataStorage.Coin = 5;
    auto* ui = Open();
    ASSERT_TRUE(ui);
    Login(ui, "leyla@farm.io", "Sesame7");
    ASSERT_TRUE(StepUntil([] { return !UISystem::FindOpenUIByName("PlayerAccountUI"); }));
    auto& p = records->m_PlayerData;
    EXPECT_EQ(p.m_PlayerEmail, "leyla@farm.io");
    EXPECT_EQ(p.m_PlayerName, "Leyla");
    EXPECT_EQ(p.m_UserID, accountId);
    EXPECT_EQ(p.m_PlayerLevel, 5);
    EXPECT_EQ(p.m_PlayerPassword, "Sesame7");
    EXPECT_EQ(records->m_DataStorage.Coin, 777);
    EXPECT_EQ(records->m_DataStorage.m_WinCount, 8);
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{3, 1, 0}));
    // The first entry of the stored levels [3,2]; the fourth stored unlock flag is checked on the
    // next line.
    EXPECT_EQ(records->m_Contents.m_Characters[0].m_ItemLevel, 3);
    EXPECT_TRUE(records->m_Contents.m_Characters[3].m_Unlocked);
    // Kept in the stores too: a restart reads the account back.
    p.LoadData();
    records->m_DataStorage.LoadData();
    EXPECT_EQ(p.m_PlayerEmail, "leyla@farm.io");
    EXPECT_EQ(records->m_DataStorage.Coin, 777);
}

TEST_F(AccountScreenTest, ALoginRefreshesTheHubsProfileBarWithTheAccount) {
    records->m_PlayerData.m_PlayerName = "Local";
    auto saved = HubHooks::Current().profileChanged;
    std::vector<std::pair<std::string, int>> shown;
    // Notes what the records hold at the moment the hook runs, so a call made before the account
    // was applied would show the old name.
    HubHooks::Current().profileChanged = [&] {
        shown.emplace_back(records->m_PlayerData.m_PlayerName, records->m_PlayerData.m_PlayerLevel);
    };
    auto* ui = Open();
    ASSERT_TRUE(ui);
    Login(ui, "leyla@farm.io", "Sesame7");
    bool closed = StepUntil([] { return !UISystem::FindOpenUIByName("PlayerAccountUI"); });
    // Put back before the assertions: a failed ASSERT leaves the test at once, and the hook would
    // keep references to locals that are gone.
    HubHooks::Current().profileChanged = saved;
    ASSERT_TRUE(closed);
    ASSERT_FALSE(shown.empty()) << "the bar keeps the name and level of the old account";
    // The last call counts, as the bar may be refreshed more than once on the way.
    EXPECT_EQ(shown.back(), (std::pair<std::string, int>{"Leyla", 5}));
}

// A new account's progress row holds empty texts until its first upload: that is the
// record as made, not a broken one.
TEST_F(AccountScreenTest, AnAccountThatNeverUploadedSignsInWithoutTheDatabaseNotice) {
    {
        auto conn = sql::Connection::Create(url);
        conn->Open();
        backend::PlayerStore store(*conn);
        int id = store.InsertData("Nima", "nima@farm.io", "Walnut9", "new-phone", LocalDateTime());
        store.InsertDataToPlayerData(id);
    }
    // Markers on the local side: a login that applied the empty columns as if they held data would
    // overwrite them.
    records->m_DataStorage.m_CharactersNumber = {0, 2, 3};
    records->m_Contents.m_Characters[1].m_Unlocked = true;
    auto* ui = Open();
    ASSERT_TRUE(ui);
    Login(ui, "nima@farm.io", "Walnut9");
    ASSERT_TRUE(StepUntil([] { return !UISystem::FindOpenUIByName("PlayerAccountUI"); }));
    Step(2);
    EXPECT_FALSE(MessageOpen()) << "the database-error notice";
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "nima@farm.io");
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{0, 2, 3})) << "nothing stored: the squad stays";
    EXPECT_TRUE(records->m_Contents.m_Characters[1].m_Unlocked);
}

TEST_F(AccountScreenTest, AWrongCasePasswordShowsTheMessageAndChangesNothing) {
    auto* ui = Open();
    ASSERT_TRUE(ui);
    // Set before the login, so that a name taken from the account would be noticed.
    records->m_PlayerData.m_PlayerName = "Local";
    Login(ui, "leyla@farm.io", "sesame7");
    // The screen closes after a refused login too; what tells the two outcomes apart is the
    // message left open.
    ASSERT_TRUE(StepUntil([] { return !UISystem::FindOpenUIByName("PlayerAccountUI"); }));
    EXPECT_TRUE(MessageOpen());
    auto* box = UISystem::FindOpenUIByName("UIMessage_A");
    auto* text = UISystem::FindText(box, "MessageText");
    if (text) EXPECT_FALSE(text->text().empty());
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "Local");
    EXPECT_TRUE(records->m_PlayerData.m_PlayerEmail.empty());
}

TEST_F(AccountScreenTest, SignUpEntriesAreCheckedInOrder) {
    auto* ui = Open();
    ASSERT_TRUE(ui);
    ui->BtnOpenSignup();
    EXPECT_TRUE(ui->m_SignupPanel->activeSelf());
    EXPECT_FALSE(ui->m_LoginPanel->activeSelf());
    // The first row is valid and shows that good entries raise no message. Each of the others
    // spoils one field: a name of spaces, an address without an ending, an empty password.
    struct Case {
        const char *name, *email, *password;
        bool refused;
    } cases[] = {{"Sam", "sam@farm.io", "pw", false}, {"   ", "sam@farm.io", "pw", true},
                 {"Sam", "sam@farm", "pw", true},     {"Sam", "sam@farm.io", "", true}};
    for (auto& c : cases) {
        // Clears the notice of the row before, which would otherwise make an accepted entry look
        // refused.
        UISystem::RemoveUI("UIMessage_A");
        Step();
        ui->m_SignupInput[0]->SetText(c.name);
        ui->m_SignupInput[1]->SetText(c.email);
        ui->m_SignupInput[2]->SetText(c.password);
        ui->ConfirmSignupBtn();
        Step();
        EXPECT_EQ(MessageOpen(), c.refused) << c.name << " " << c.email;
    }
}

}  // namespace
}  // namespace tv::test
