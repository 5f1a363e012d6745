// DbControl on a real SQLite player database with the server's schema.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MariaDbServer.h"
#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"
#include "schema/Migrations.h"

namespace tv::test {
namespace {

// Runs DbControl operations one at a time against a migrated database. SetUp picks the database
// through the virtual DatabaseUrl, so a derived fixture can change the engine and keep the rest.
// Tests hand each operation to Run and then look at its DbResult, at `records` and at the open
// windows.
class DbControlTest : public BackendFixture {
protected:
    // The player database the test runs on; empty when it cannot be had.
    virtual std::string DatabaseUrl() { return "sqlite:" + (m_DbFolder.path() / "players.db").string(); }
    void SetUp() override {
        BackendFixture::SetUp();
        url = DatabaseUrl();
        // A fatal failure in SetUp keeps the test body from running, so a missing server is
        // reported with its reason and not as a string of failed queries.
        ASSERT_FALSE(url.empty()) << MariaDbServer::Reason();
        auto conn = sql::Connection::Create(url);
        conn->Open();
        // The tables are made over a separate connection before DbControl receives its form, so
        // its operations find the schema in place.
        server::Migrate(*conn);
        MakeComponents();
    }
    // Replaces the database object and both components, which leaves earlier copies of `holder`,
    // `jsons` and `db` stale. The form is set before the Step, so the first frame already has a
    // database to work with.
    void MakeComponents() {
        if (holder) scene->Destroy(holder);
        holder = scene->CreateObject("Database");
        jsons = holder->AddComponent<ExchangingJsons>();
        db = holder->AddComponent<DbControl>();
        db->str_MessageUI = {"database error"};
        db->UseForm(MakeDirectForm(url));
        Step();
    }
    // Runs one operation to its end; `result` is the operation's own result record.
    template <class R>
    void Run(Sequence op, R&) {
        bool done = false;
        // The lambda captures nothing on purpose. Its closure is a temporary that is gone after
        // this statement, while the coroutine lives on; parameters are kept in the coroutine's
        // frame, so the operation is moved in and `done` is passed by reference.
        holder->AddComponent<SequenceRunner>()->StartSequence([](Sequence s, bool& d) -> Sequence {
            co_await std::move(s);
            d = true;
        }(std::move(op), done));
        // A timeout returns from Run only. The test goes on and meets the unfinished operation in
        // its own checks of the result.
        ASSERT_TRUE(StepUntil([&] { return done; })) << "the operation never ended";
    }
    // A fresh device: a new data folder and the catalogue as shipped.
    void NewDevice(TempFolder& folder) {
        // The order matters: the components go first and a frame passes, then the records, and
        // then the stores move to the new folder. New records are read from these empty stores
        // before new components are made. The player database at `url` stays as it is, which is
        // what lets the second device download from it.
        scene->Destroy(holder);
        // Cleared so that MakeComponents does not destroy the same object a second time.
        holder = nullptr;
        Step();
        records.reset();
        OpenDataDir(folder.str());
        records = std::make_unique<GameRecords>();
        LoadCatalogue(Assets::Path("catalogue"), *records);
        records->m_DataStorage.LoadData();
        records->m_PlayerData.LoadData();
        MakeComponents();
    }
    // An empty component that gives StartSequence something to run on; Run adds a new one for each
    // operation.
    struct SequenceRunner : Component {};

    TempFolder m_DbFolder{"players"};
    std::string url;
    GameObject* holder = nullptr;
    ExchangingJsons* jsons = nullptr;
    DbControl* db = nullptr;
};

// The cases that hold on every engine run on SQLite and on a real MariaDB server.
class DbControlEngineTest : public DbControlTest, public ::testing::WithParamInterface<sql::Engine> {
protected:
    // SQLite uses the file of the base fixture, while MariaDB is asked for a new database on each
    // call. Without a server the result is empty, which SetUp turns into a failure.
    std::string DatabaseUrl() override {
        if (GetParam() == sql::Engine::Sqlite) return DbControlTest::DatabaseUrl();
        auto* server = MariaDbServer::Get();
        return server ? server->NewDatabase() : "";
    }
};

TEST_P(DbControlEngineTest, LookUpsAreExactAndLeaveLocalStateAloneWhenNothingMatches) {
    // An empty table is a valid answer: the operation completes with 0 and does not fail.
    DbResult<int> last;
    Run(db->GetLastUSerID(0, last), last);
    EXPECT_TRUE(last.completed);
    EXPECT_EQ(last.value, 0) << "an empty table";

    DbResult<bool> made;
    // Creating the account also signs the local player in, so the email, with its capitals, and
    // the new id show up in the records.
    Run(db->InsertDataAsync("Sara", "Sara@Mail.com", "Secret1", "dev-1", made), made);
    ASSERT_TRUE(made.completed && !made.failed) << made.error;
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "Sara@Mail.com");
    EXPECT_GT(records->m_PlayerData.m_UserID, 0);

    // `repeated` looks at the email alone and `valid` at the pair, so the right email with a
    // lower-case password is found but not accepted. Letter case counts on both engines, although
    // MariaDB's usual collations ignore it. The row with the quote must be looked up as plain
    // text; the queries further down still find the table and its account.
    struct Case {
        std::string email, password;
        bool repeated, valid;
    } cases[] = {
        {"Sara@Mail.com", "Secret1", true, true},
        {"sara@mail.com", "Secret1", false, false},
        {"Sara@Mail.com", "secret1", true, false},
        {"nobody@mail.com", "Secret1", false, false},
        {"'; DROP TABLE base; --", "x", false, false},
    };
    for (auto& c : cases) {
        DbResult<bool> repeated, valid;
        Run(db->CheckRepeatedEmail(c.email, repeated), repeated);
        Run(db->CheckCredentials(c.email, c.password, valid), valid);
        EXPECT_TRUE(repeated.completed && valid.completed) << c.email;
        EXPECT_EQ(repeated.value, c.repeated) << c.email;
        EXPECT_EQ(valid.value, c.valid) << c.email << " / " << c.password;
    }

    // A local address that an unknown device must leave alone. The look-up for dev-1 then replaces
    // it with the address of the account it finds.
    records->m_PlayerData.m_PlayerEmail = "local@mail.com";
    DbResult<std::optional<std::string>> byDevice;
    Run(db->GetEmailByAndroidID("unknown-device", byDevice), byDevice);
    EXPECT_TRUE(byDevice.completed);
    // Finding nothing is a completed look-up without a value, not an error.
    EXPECT_FALSE(byDevice.value);
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "local@mail.com");
    Run(db->GetEmailByAndroidID("dev-1", byDevice), byDevice);
    EXPECT_EQ(byDevice.value.value_or(""), "Sara@Mail.com");
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "Sara@Mail.com");

    DbResult<bool> known, unknown;
    Run(db->CheckAndroidID("dev-1", known), known);
    Run(db->CheckAndroidID("dev-2", unknown), unknown);
    EXPECT_TRUE(known.value);
    EXPECT_FALSE(unknown.value);

    // No row holds the password as typed.
    auto conn = sql::Connection::Create(url);
    conn->Open();
    auto rows = conn->Query("SELECT m_Password FROM base");
    while (rows.Next()) EXPECT_EQ(rows.GetText("m_Password").find("Secret1"), std::string::npos);
}

TEST_P(DbControlEngineTest, UploadThenDownloadOnAnotherDeviceReproducesTheProgress) {
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("guest-password", "device-a", guest), guest);
    ASSERT_TRUE(guest.completed && !guest.failed) << guest.error;
    auto& player = records->m_PlayerData;
    // A guest is named after its id, so id 1 becomes guest1.
    EXPECT_EQ(player.m_PlayerName, "guest" + std::to_string(player.m_UserID));

    auto& c = records->m_Contents;
    auto& storage = records->m_DataStorage;
    // The lists get different patterns, so that columns swapped or shifted by one would not
    // compare equal. Character 5, for example, is unlocked at level 1, and achievement 2 has
    // counter 6 and is both achieved and rewarded.
    for (size_t i = 0; i < c.m_Characters.size(); ++i) {
        c.m_Characters[i].m_Unlocked = i % 2 == 1;
        c.m_Characters[i].m_ItemLevel = int(i % 4);
    }
    for (size_t i = 0; i < c.m_CharacterSkins.size(); ++i) c.m_CharacterSkins[i].m_Unlocked = i % 3 == 0;
    for (size_t i = 0; i < c.m_Powers.size(); ++i) c.m_Powers[i].m_Unlocked = i == 1;
    for (size_t i = 0; i < c.m_SpecialPower.size(); ++i) c.m_SpecialPower[i].m_Unlocked = true;
    for (size_t i = 0; i < c.m_Achievements.size(); ++i) {
        c.m_Achievements[i].Counter = int(i * 3);
        c.m_Achievements[i].m_Achieved = i % 2 == 0;
        c.m_Achievements[i].m_GotReward = i == 2;
    }
    storage.m_CharactersNumber = {5, 1, 7};
    storage.Coin = 1234;
    storage.Gem = 56;
    storage.m_PlayerXP = 780;
    storage.m_WinCount = 9;
    storage.m_LastLevelNum = 11;
    player.m_PlayerLevel = 6;
    player.m_PlayerName = "Kaveh";
    player.m_PlayerImageNum = 2;
    player.m_PlayerAvatarParts = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    // Comes after the last change to the records and before the saves, as later changes would be
    // missing from the texts it prepares.
    jsons->UpdateJsons();
    DbResult<bool> base, progress;
    // The two rows are addressed differently: the base row by email, the progress row by user id.
    Run(db->SaveDataToDatabaseBASEAsync(player.m_PlayerEmail, base), base);
    Run(db->SaveDataToDatabasePLAYERDATAAsync(player.m_UserID, progress), progress);
    ASSERT_FALSE(base.failed || progress.failed) << base.error << progress.error;

    // What device A holds, to compare with.
    auto unlocks = [](auto& list) {
        std::vector<bool> out;
        for (auto& e : list) out.push_back(e.m_Unlocked);
        return out;
    };
    // These are copies because `c`, `storage` and `player` refer into the records that NewDevice
    // destroys. Nothing below that call may use the three references, and the email and id are
    // copied for the same reason.
    auto chars = unlocks(c.m_Characters), skins = unlocks(c.m_CharacterSkins), powers = unlocks(c.m_Powers),
         specials = unlocks(c.m_SpecialPower);
    std::vector<int> levels, counters;
    std::vector<bool> achieved, rewarded;
    for (auto& ch : c.m_Characters) levels.push_back(ch.m_ItemLevel);
    for (auto& a : c.m_Achievements) {
        counters.push_back(a.Counter);
        achieved.push_back(a.m_Achieved);
        rewarded.push_back(a.m_GotReward);
    }
    std::string email = player.m_PlayerEmail;
    int id = player.m_UserID;

    TempFolder deviceB("device-b");
    NewDevice(deviceB);
    // Shows that the second device starts without an account, so what is found later can only come
    // from the download.
    ASSERT_TRUE(records->m_PlayerData.m_PlayerEmail.empty());
    DbResult<bool> row, rowData;
    // The order is needed: the first download puts the account's id into the records, and the
    // second one takes its row id from there.
    Run(db->GetDataFromDatabaseAsync(email, row), row);
    Run(db->GetDataFromPlayerDataAsync(records->m_PlayerData.m_UserID, rowData), rowData);
    ASSERT_FALSE(row.failed || rowData.failed) << row.error << rowData.error;
    EXPECT_FALSE(MessageOpen());

    auto& c2 = records->m_Contents;
    EXPECT_EQ(records->m_PlayerData.m_UserID, id);
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "Kaveh");
    EXPECT_EQ(records->m_PlayerData.m_PlayerLevel, 6);
    EXPECT_EQ(records->m_PlayerData.m_PlayerImageNum, 2);
    EXPECT_EQ(records->m_PlayerData.m_PlayerAvatarParts, (std::vector<int>{3, 1, 4, 1, 5, 9, 2, 6, 5, 3}));
    EXPECT_EQ(records->m_DataStorage.Coin, 1234);
    EXPECT_EQ(records->m_DataStorage.Gem, 56);
    EXPECT_EQ(records->m_DataStorage.m_PlayerXP, 780);
    EXPECT_EQ(records->m_DataStorage.m_WinCount, 9);
    EXPECT_EQ(records->m_DataStorage.m_LastLevelNum, 11);
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{5, 1, 7}));
    EXPECT_EQ(unlocks(c2.m_Characters), chars);
    EXPECT_EQ(unlocks(c2.m_CharacterSkins), skins);
    EXPECT_EQ(unlocks(c2.m_Powers), powers);
    EXPECT_EQ(unlocks(c2.m_SpecialPower), specials);
    // Both devices load the same catalogue, so an index means the same entry in the saved lists
    // and in the new records.
    for (size_t i = 0; i < c2.m_Characters.size(); ++i) EXPECT_EQ(c2.m_Characters[i].m_ItemLevel, levels[i]) << i;
    for (size_t i = 0; i < c2.m_Achievements.size(); ++i) {
        EXPECT_EQ(c2.m_Achievements[i].Counter, counters[i]) << i;
        EXPECT_EQ(c2.m_Achievements[i].m_Achieved, achieved[i]) << i;
        EXPECT_EQ(c2.m_Achievements[i].m_GotReward, rewarded[i]) << i;
    }
    // The base row was saved into B's store; a restart of B reads the account back.
    records->m_PlayerData.LoadData();
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, email);
}

TEST_P(DbControlEngineTest, ABrokenSkinsTextStopsTheRowAfterTheCharacters) {
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("pw", "device-s", guest), guest);
    int id = records->m_PlayerData.m_UserID;
    auto conn = sql::Connection::Create(url);
    conn->Open();
    // The skins text breaks off in the middle of a key, while the texts for powers and squad are
    // valid. If those two were applied, the 7,7,7 squad and the unlocked powers would show it.
    conn->Execute(
        "UPDATE playerdata SET m_Characters = @c, m_Skins = '{\"m_Unl', m_CharacterPowers = @p, m_SkinNum = @s WHERE m_ID = @id",
        {{"c", R"({"m_Unlocks":[true,true,true]})"}, {"p", R"({"m_Unlocks":[true,true,true,true,true]})"},
         {"s", R"({"CharacterSkinsNum":[7,7,7]})"}, {"id", id}});
    auto& c = records->m_Contents;
    // Everything starts locked, so an unlocked entry must have come from the row. The row holds
    // three flags, which is why characters 0 to 2 open and 3 stays locked.
    for (auto& ch : c.m_Characters) ch.m_Unlocked = false;
    for (auto& p : c.m_Powers) p.m_Unlocked = false;
    records->m_DataStorage.m_CharactersNumber = {0, 2, 3};

    LogCapture log;
    DbResult<bool> r;
    Run(db->GetDataFromPlayerDataAsync(id, r), r);
    // A bad column still ends as a completed operation; the signs of it checked here are the
    // notice and the log line.
    EXPECT_TRUE(r.completed) << "the caller cannot tell";
    EXPECT_TRUE(c.m_Characters[0].m_Unlocked && c.m_Characters[2].m_Unlocked);
    EXPECT_FALSE(c.m_Characters[3].m_Unlocked);
    for (auto& p : c.m_Powers) EXPECT_FALSE(p.m_Unlocked) << "columns after the skins are not applied";
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(MessageOpen()) << "the database-error notice";
    EXPECT_TRUE(log.Has("Error while reading database column: "));
    // Gives the notice up to three seconds to go away. The return value is not needed, since the
    // next line checks the same thing.
    StepUntil([&] { return !MessageOpen(); }, 3);
    EXPECT_FALSE(MessageOpen()) << "the notice closes itself";
}

// Restoring an account whose progress row was never uploaded: its empty texts are the
// column defaults, so the columns that hold something apply and no notice shows.
TEST_P(DbControlEngineTest, EmptyTextsAreTheRowsDefaultsNotErrors) {
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("pw", "device-e", guest), guest);
    int id = records->m_PlayerData.m_UserID;
    auto& c = records->m_Contents;
    // Locked powers and a known squad make both outcomes visible: the first download must leave
    // the squad alone, the second must change both.
    for (auto& p : c.m_Powers) p.m_Unlocked = false;
    records->m_DataStorage.m_CharactersNumber = {0, 2, 3};
    LogCapture log;
    DbResult<bool> untouched;
    Run(db->GetDataFromPlayerDataAsync(id, untouched), untouched);
    EXPECT_TRUE(untouched.completed && !untouched.badRow && !untouched.failed) << untouched.error;
    EXPECT_FALSE(MessageOpen()) << "the database-error notice for a row never uploaded";
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{0, 2, 3}));

    auto conn = sql::Connection::Create(url);
    conn->Open();
    // Only the skins text is empty this time. An empty text is passed over, where the broken one
    // in the test above stops the row, so the powers and the squad behind it are still applied.
    conn->Execute("UPDATE playerdata SET m_Skins = '', m_CharacterPowers = @p, m_SkinNum = @s WHERE m_ID = @id",
                  {{"p", R"({"m_Unlocks":[true,true,true,true,true]})"}, {"s", R"({"CharacterSkinsNum":[7,7,7]})"},
                   {"id", id}});
    DbResult<bool> partly;
    Run(db->GetDataFromPlayerDataAsync(id, partly), partly);
    EXPECT_FALSE(partly.badRow) << partly.error;
    EXPECT_FALSE(MessageOpen());
    // The text holds five flags; the second bound covers a catalogue with fewer powers.
    for (size_t i = 0; i < 5 && i < c.m_Powers.size(); ++i) EXPECT_TRUE(c.m_Powers[i].m_Unlocked) << i;
    EXPECT_EQ(records->m_DataStorage.m_CharactersNumber, (std::vector<int>{7, 7, 7}));
    // The capture began before the first download, so this covers both.
    EXPECT_FALSE(log.Has("Error while reading database column: "));
}

TEST_F(DbControlTest, WritesSwallowTheirErrorsAndKeepTheirLocalEffects) {
    // SQLite creates a missing file but not a missing folder, so this database cannot be opened.
    db->UseForm(MakeDirectForm("sqlite:/nonexistent-folder/for/sure/players.db"));
    int raised = 0;
    int handler = db->OnInsertedData.Add([&] { ++raised; });
    LogCapture log;
    DbResult<bool> r;
    // A write reports its error in the result, a notice and the log, yet it completes. The new
    // name and the email are kept locally and OnInsertedData is raised once, all without a
    // database.
    Run(db->UpdateNameInDatabaseAsync("me@x.io", "Dara", r), r);
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "Dara");
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "me@x.io");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(MessageOpen());
    EXPECT_TRUE(log.Has("Error: "));

    DbResult<bool> checked;
    Run(db->CheckRepeatedEmail("me@x.io", checked), checked);
    EXPECT_FALSE(checked.completed) << "a look-up passes the error to its caller";
    DbResult<bool> known;
    // The device check takes a middle way: it completes with the answer false and logs the error,
    // where the email look-up above does not complete at all.
    Run(db->CheckAndroidID("dev", known), known);
    EXPECT_TRUE(known.completed);
    EXPECT_FALSE(known.value);
    EXPECT_TRUE(log.Has("Error checking Android ID: "));
    // The handler refers to the local `raised`, so it must not outlive the test. Raising the event
    // once more shows that it is gone, as the count stays at 1.
    db->OnInsertedData.Remove(handler);
    db->OnInsertedData.Raise();
    EXPECT_EQ(raised, 1);
}

TEST_F(DbControlTest, AFailedLookUpLeavesTheConnectionOpenForTheNextOperation) {
    // A database without tables: it opens, but every statement fails.
    std::string bare = "sqlite:" + (m_DbFolder.path() / "bare.db").string();
    // The form is kept in a variable so that the test can ask about the connection after DbControl
    // has used it.
    auto form = MakeDirectForm(bare);
    db->UseForm(form);
    DbResult<bool> checked;
    Run(db->CheckRepeatedEmail("a@b.cd", checked), checked);
    EXPECT_FALSE(checked.completed);
    EXPECT_TRUE(form->IsOpen()) << "left open after the error";
    DbResult<bool> saved;
    // The save begins on the connection that the failed look-up left open. It fails as well, for
    // want of tables, but a write closes the connection whatever its outcome.
    Run(db->SaveDataToDatabaseBASEAsync("a@b.cd", saved), saved);
    EXPECT_TRUE(saved.completed && saved.failed);
    EXPECT_FALSE(form->IsOpen()) << "the write closes it at the end";

    // Back to the migrated database for the contrast: a look-up that succeeds closes its
    // connection.
    db->UseForm(MakeDirectForm(url));
    DbResult<bool> ok;
    Run(db->CheckRepeatedEmail("a@b.cd", ok), ok);
    EXPECT_TRUE(ok.completed);
    EXPECT_FALSE(db->m_conn->IsOpen()) << "a look-up that finished closes it";
}

// With the game's schema set-up installed, a player database file that does not exist yet is
// made on first use: a fresh machine gets guest 1 instead of a failed device check.
TEST_F(DbControlTest, AFreshEmbeddedDatabaseIsGivenItsSchemaOnFirstUse) {
    // The set-up is installed for the whole process, not for one form, so it has to be taken out
    // again when the test ends.
    SetEmbeddedSchemaSetup([](sql::Connection& c) { server::Migrate(c); });
    // Done in a destructor because a failed ASSERT returns early and would skip a plain call at
    // the end.
    struct Uninstall {
        ~Uninstall() { SetEmbeddedSchemaSetup({}); }
    } uninstall;
    // No Migrate call is made for this file, and it does not exist yet, so the tables can only
    // come from the installed set-up.
    db->UseForm(MakeDirectForm("sqlite:" + (m_DbFolder.path() / "fresh.db").string()));
    DbResult<bool> known;
    Run(db->CheckAndroidID("device-new", known), known);
    EXPECT_TRUE(known.completed && !known.failed) << known.error;
    // The device is unknown, but the check itself succeeds, which takes a readable table.
    EXPECT_FALSE(known.value);
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("pw", "device-new", guest), guest);
    ASSERT_TRUE(guest.completed && !guest.failed) << guest.error;
    // The first row of a new table gets id 1, and the guest name follows from it.
    EXPECT_EQ(records->m_PlayerData.m_UserID, 1);
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "guest1");
    // A second form on the same file finds the schema in place and the account in it.
    db->UseForm(MakeDirectForm("sqlite:" + (m_DbFolder.path() / "fresh.db").string()));
    Run(db->CheckAndroidID("device-new", known), known);
    EXPECT_TRUE(known.completed && known.value);
}

// Runs each TEST_P case once per engine and puts the engine into the test's name, which may hold
// only letters, digits and underscores. The TEST_F cases of DbControlTest are not part of this and
// run on SQLite alone.
INSTANTIATE_TEST_SUITE_P(Engines, DbControlEngineTest, ::testing::Values(sql::Engine::Sqlite, sql::Engine::MariaDb),
                         [](const auto& info) { return info.param == sql::Engine::Sqlite ? "Sqlite" : "MariaDb"; });

}  // namespace
}  // namespace tv::test
