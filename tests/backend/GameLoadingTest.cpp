// The start-up sign-in against a real SQLite player database, and its upload through the
// server form against a stand-in player server.
#include <gtest/gtest.h>

#include <filesystem>

#include "BackendTestSupport.h"
#include "backend/DbControl.h"
#include "backend/GameLoadingUI.h"
#include "WebStub.h"
#include "core/Settings.h"
#include "data/DataStorage.h"
#include "platform/ui/Graphics.h"
#include "schema/Migrations.h"
#include "ui/UIMessage.h"

namespace tv::test {
namespace {

// Runs the sign-in on a migrated SQLite file in a temporary folder. Tests steer it through
// `online`, which the network probe reads on each call, and through the database form given to
// StartUp; they then step frames until Done() or a message box.
class GameLoadingTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        Settings::Load("");
        Reachability::SetProbe([this] { return online; });
        url = "sqlite:" + (m_DbFolder.path() / "players.db").string();
        // The schema is made on a connection of its own, which closes at the end of SetUp before a
        // sign-in uses the file.
        auto conn = sql::Connection::Create(url);
        conn->Open();
        server::Migrate(*conn);
    }
    void TearDown() override {
        // The probe captures this fixture, so it is removed before the fixture goes away.
        Reachability::SetProbe({});
        BackendFixture::TearDown();
    }
    // The start-up scene's sign-in objects, with the database at `dbUrl`.
    void StartUp(const std::string& dbUrl) { StartUp(MakeDirectForm(dbUrl)); }
    // The form is given to DbControl before GameLoadingUI is added, so a database is in place by
    // the time the sign-in object exists.
    void StartUp(std::shared_ptr<PlayerDbForm> form) {
        auto* holder = scene->CreateObject("StartUp");
        holder->AddComponent<ExchangingJsons>();
        holder->AddComponent<DbControl>()->UseForm(std::move(form));
        loading = holder->AddComponent<GameLoadingUI>();
    }
    // The flag is set after a finished sign-in and also when the player chooses to go on offline;
    // m_PlayingOffline tells the two apart.
    bool Done() { return records->m_GameplayData.m_CheckCompleteDataTransfer; }
    // Swaps in an empty data folder and fresh records within one process. Background work is
    // drained first, so none of it is still running while the scene and records are replaced.
    void NewDevice(TempFolder& folder, bool sameDevice) {
        DrainWorkers();
        SceneFixture::TearDown();
        SceneFixture::SetUp();
        // Read before OpenDataDir switches the folder, because the old device_id file is still
        // needed.
        std::string oldDir = DeviceId::DataDir();
        records.reset();
        OpenDataDir(folder.str());
        // Copying just the device id gives a device the database recognises but with no local
        // progress, like a reinstalled game.
        if (sameDevice) std::filesystem::copy_file(oldDir + "/device_id", folder.str() + "/device_id");
        records = std::make_unique<GameRecords>();
        LoadCatalogue(Assets::Path("catalogue"), *records);
        records->m_DataStorage.LoadData();
        records->m_PlayerData.LoadData();
        manager = scene->CreateObject("UISystem")->AddComponent<UISystem>();
        Step();
    }

    TempFolder m_DbFolder{"startup"};
    std::string url;
    bool online = true;
    GameLoadingUI* loading = nullptr;
};

TEST_F(GameLoadingTest, AFreshDeviceBecomesGuestOneAndTheSameDeviceLaterGetsItBack) {
    StartUp(url);
    ASSERT_TRUE(StepUntil([&] { return Done(); }));
    auto& p = records->m_PlayerData;
    // The database is new, so its first row gets id 1, and the guest name and address are built
    // from that id.
    EXPECT_EQ(p.m_UserID, 1);
    EXPECT_EQ(p.m_PlayerName, "guest1");
    EXPECT_EQ(p.m_PlayerEmail, "guest1@" + Settings::Get("guest_email_domain"));
    EXPECT_GE(p.m_PlayerPassword.size(), 16u);
    EXPECT_FALSE(p.m_AndroidID.empty());
    EXPECT_FALSE(MessageOpen());

    // Upload on the next start: the local copy wins.
    records->m_DataStorage.Coin = 321;
    // Without clearing the flag, the next StepUntil would succeed at once on the result of the
    // first start.
    records->m_GameplayData.m_CheckCompleteDataTransfer = false;
    // Destroying the holder object removes the JSON, database and loading components together, so
    // two sign-ins don't run side by side.
    scene->Destroy(&loading->gameObject());
    Step();
    StartUp(url);
    ASSERT_TRUE(StepUntil([&] { return Done(); }));

    TempFolder second("second-device");
    NewDevice(second, true);
    records->m_GameplayData.m_CheckCompleteDataTransfer = false;
    StartUp(url);
    ASSERT_TRUE(StepUntil([&] { return Done(); }));
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "guest1");
    EXPECT_EQ(records->m_PlayerData.m_UserID, 1);
    EXPECT_EQ(records->m_DataStorage.Coin, 321);
    // Reading from disk again shows that the restored coins were saved and not just held in
    // memory.
    records->m_DataStorage.LoadData();
    EXPECT_EQ(records->m_DataStorage.Coin, 321) << "the restored account is kept";
}

TEST_F(GameLoadingTest, AFailedStepOffersARetryAndLeavesTheLocalProgressAlone) {
    records->m_PlayerData.m_PlayerEmail = "known@farm.io";
    records->m_PlayerData.m_UserID = 7;
    records->m_DataStorage.Coin = 99;
    records->m_DataStorage.SaveData();
    // SQLite creates a missing file but not a missing folder, so opening this database fails.
    StartUp("sqlite:/nonexistent-folder/for/sure/players.db");
    ASSERT_TRUE(StepUntil([&] { return MessageOpen(); }));
    EXPECT_FALSE(Done());
    EXPECT_EQ(records->m_DataStorage.Coin, 99);
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "known@farm.io");

    // The database is back: the retry runs the decision again and the upload goes through.
    DbControl::m_Current->UseForm(MakeDirectForm(url));
    auto* box = UISystem::FindOpenUIByName("UIMessage_A")->GetComponent<UIMessage_A>();
    box->BtnClick("yes");
    ASSERT_TRUE(StepUntil([&] { return Done(); }));
    EXPECT_FALSE(records->m_GameplayData.m_PlayingOffline);
}

TEST_F(GameLoadingTest, WithoutANetworkTheNoticeRetriesUntilItIsBack) {
    online = false;
    StartUp(url);
    Step(2);
    ASSERT_TRUE(MessageOpen());
    // The box is looked up on each press, since a retry that fails opens the notice again and an
    // old pointer might no longer be valid.
    auto press = [&] {
        UISystem::FindOpenUIByName("UIMessage_A")->GetComponent<UIMessage_A>()->BtnClick("yes");
        Step(2);
    };
    press();
    EXPECT_TRUE(MessageOpen()) << "still no network: the notice again";
    online = true;
    press();
    ASSERT_TRUE(StepUntil([&] { return Done(); }));
}

// Both notices (no network, a failed step) let the player go on offline with the local progress.
TEST_F(GameLoadingTest, EitherNoticeLetsThePlayerGoOnOffline) {
    struct Case {
        const char* name;
        bool network;
        std::string db;
    } cases[] = {
        {"no network", false, url},
        {"no player database", true, "sqlite:/nonexistent-folder/for/sure/players.db"},
    };
    records->m_DataStorage.Coin = 55;
    records->m_DataStorage.SaveData();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.network;
        // Clears both the done flag and the offline flag, so the second case can't pass on what
        // the first one left.
        records->m_GameplayData = GameplayData{};
        StartUp(c.db);
        ASSERT_TRUE(StepUntil([&] { return MessageOpen(); }));
        EXPECT_FALSE(Done());
        UISystem::FindOpenUIByName("UIMessage_A")->GetComponent<UIMessage_A>()->BtnClick("no");
        Step(2);
        EXPECT_TRUE(Done());
        EXPECT_TRUE(records->m_GameplayData.m_PlayingOffline);
        EXPECT_FALSE(MessageOpen());
        EXPECT_EQ(records->m_DataStorage.Coin, 55);
        EXPECT_TRUE(records->m_PlayerData.m_PlayerEmail.empty()) << "no account was made";
        scene->Destroy(&loading->gameObject());
        Step();
    }
}

// The start-up upload through the server form against a stand-in player server: only a
// whole answer that says the row was kept lets the start-up go on.
TEST_F(GameLoadingTest, AnUploadTheServerDidNotKeepOffersTheRetry) {
    const std::string kept = R"({"saved":true})";
    struct Case {
        const char* name;
        std::string base, collection;
        bool collectionCutOff, done;
    } cases[] = {
        {"both kept", kept, kept, false, true},
        {"progress refused", R"({"saved":false})", kept, false, false},
        {"collection refused", kept, R"({"saved":false})", false, false},
        {"collection answer without saved", kept, R"({"id":7})", false, false},
        {"collection answer cut off", kept, kept, true, false},
    };
    records->m_PlayerData.m_PlayerEmail = "known@farm.io";
    records->m_PlayerData.m_UserID = 7;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebStub server;
        server.Answer("/api/account/save-base", c.base);
        // The cut-off answer carries the same text as an accepted one, so it is the incomplete
        // transfer alone that must make the upload fail.
        if (c.collectionCutOff) server.AnswerCutOff("/api/account/save-playerdata", c.collection);
        else server.Answer("/api/account/save-playerdata", c.collection);
        records->m_GameplayData.m_CheckCompleteDataTransfer = false;
        StartUp(MakeServerForm(server.Base(), "session-1"));
        // Waiting for either outcome lets a wrong one fail on the comparison below instead of
        // running into the time limit.
        ASSERT_TRUE(StepUntil([&] { return Done() || MessageOpen(); }));
        EXPECT_EQ(Done(), c.done);
        auto* box = UISystem::FindOpenUIByName("UIMessage_A");
        // Exactly one of the two must hold: the start-up is done, or a box is open.
        ASSERT_EQ(box != nullptr, !c.done);
        if (box) {
            // Comparing the text tells the failed-step notice from the one about a missing
            // network.
            EXPECT_EQ(box->GetComponent<UIMessage_A>()->m_MessageText->text(), UISystem::Message(loading->m_RetryText));
            // A box left open would satisfy the wait of the next case before its upload had
            // answered.
            UISystem::RemoveUI(box);
        }
        scene->Destroy(&loading->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace tv::test
