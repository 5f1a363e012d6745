// The profile screen and the avatar builder against a real player database (SQLite through the
// direct form), in the hub scene with its experience bar, the lobby and the leaderboard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../backend/BackendTestSupport.h"
#include "../backend/WebStub.h"
#include "backend/AccountScreens.h"
#include "backend/DbControl.h"
#include "core/DateTime.h"
#include "core/sql/Connection.h"
#include "core/store/PlayerStore.h"
#include "data/DataStorage.h"
#include "meta/AvatarSystem.h"
#include "meta/Levels.h"
#include "meta/ProfileScreens.h"
#include "online/FindMatchUI.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/InputField.h"
#include "schema/Migrations.h"
#include "ui/UIMessage.h"
#include "ui/UIWidgets.h"

namespace tv::test {
namespace {

// The player's own account. SetUp puts this address in both the database row and the local
// records, so the two agree when a test starts.
constexpr const char* kGuest = "guest7@guest.tarvona.local";
// Belongs to Leyla's row from the start, so registering with it has to collide.
constexpr const char* kTaken = "leyla@farm.io";

// Each test works on a database file of its own. The game reaches it through DbControl's direct
// form, while the checks read it through Row() on a separate connection, so a value held only in
// the game's memory cannot pass for a saved one.
class ProfileTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // Built pictures go to a cache folder of this test.
        if (const char* old = std::getenv("XDG_CACHE_HOME")) m_OldCache = old;
        // Runs after the old value has been copied into a string, because the text getenv returns
        // may change once setenv is called.
        setenv("XDG_CACHE_HOME", m_Data.str().c_str(), 1);
        Reachability::SetProbe([] { return true; });
        url = "sqlite:" + (m_DbFolder.path() / "players.db").string();
        // Migrate comes before the inserts, which need its tables. The connection is local to
        // SetUp and is gone before a test opens the hub.
        auto conn = sql::Connection::Create(url);
        conn->Open();
        server::Migrate(*conn);
        backend::PlayerStore store(*conn);
        store.InsertDataToPlayerData(store.InsertData("Leyla", kTaken, "Sesame7", "old-phone", LocalDateTime()));
        // The id is kept because the registration test checks that the same row survives a change
        // of email.
        guestId = store.InsertData("guest7", kGuest, "guest-secret", "this-phone", LocalDateTime());
        store.InsertDataToPlayerData(guestId);

        // These fields repeat the guest row inserted above, so the device counts as signed in to
        // that account. SaveData stores them as well, which gives a later LoadData something to
        // read back.
        auto& p = records->m_PlayerData;
        p.m_PlayerName = "guest7";
        p.m_PlayerEmail = kGuest;
        p.m_PlayerPassword = "guest-secret";
        p.m_UserID = guestId;
        p.m_PlayerLevel = 3;
        p.SaveData();
        records->m_DataStorage.m_NotFirstTimeInGame = true;
        records->m_DataStorage.m_GotDailyReward = true;
    }
    void TearDown() override {
        Reachability::SetProbe({});
        BackendFixture::TearDown();
        // An empty m_OldCache means the variable was unset or empty before, and both cases end as
        // unset. This waits until the base has finished its own teardown.
        if (m_OldCache.empty()) unsetenv("XDG_CACHE_HOME");
        else setenv("XDG_CACHE_HOME", m_OldCache.c_str(), 1);
    }
    // The hub, with the player database of this test in it.
    void OpenHub() {
        scene = &SceneManager::LoadNow("MainMenu");
        Step(2);
        UISystem::RemoveUI("DailyRewardUI");
        // The holder is made in the scene just loaded, so a second OpenHub gets a new DbControl
        // and db points to the newest one.
        auto* holder = scene->CreateObject("Database");
        holder->AddComponent<ExchangingJsons>();
        db = holder->AddComponent<DbControl>();
        db->UseForm(MakeDirectForm(url));
        Step();
    }
    template <class Screen>
    Screen* Open(const char* name) {
        // Gives null both when the screen did not open and when it lacks the asked component, so
        // callers check the result before using it.
        GameObject* g = UISystem::ShowUI(name);
        Step(2);
        return g ? g->GetComponent<Screen>() : nullptr;
    }
    // Empty when the box is not open or has no text, so waiting for a non-empty result also waits
    // for the box itself.
    std::string OpenMessageText(const char* box) {
        GameObject* g = UISystem::FindOpenUIByName(box);
        UIText* text = g ? UISystem::FindText(g, "MessageText") : nullptr;
        return text ? text->text() : "";
    }
    // Connects anew for each call and so reads the row as it is stored now. The result is empty
    // when no row has that email, as the guest's address shows after it is replaced.
    std::optional<backend::BaseRow> Row(const std::string& email) {
        auto conn = sql::Connection::Create(url);
        conn->Open();
        return backend::PlayerStore(*conn).GetDataFromDatabase(email);
    }

    TempFolder m_DbFolder{"profile"};
    std::string url, m_OldCache;
    int guestId = 0;
    DbControl* db = nullptr;
};

TEST_F(ProfileTest, ABlankNameIsRefusedWithText23AndNothingIsWritten) {
    OpenHub();
    // Blank means nothing but white space: the empty text, one space, several spaces, and a tab
    // among spaces are all refused.
    for (const char* name : {"", " ", "     ", "\t  "}) {
        auto* ui = Open<PlayerInfoUI>("PlayerInfoUI");
        ASSERT_TRUE(ui);
        ui->Btn_ShowRenamePanel();
        ui->m_NameInput->SetText(name);
        ui->Btn_ApplyName();
        Step(2);
        EXPECT_EQ(OpenMessageText("UIMessage_A"), UISystem::Message(23)) << "[" << name << "]";
        EXPECT_FALSE(ui->m_WaitingPanel->activeSelf());
        // Gives a write that was sent by mistake time to land. Without the wait, the two name
        // checks below could pass before it arrived.
        StepSeconds(1.5f);
        EXPECT_EQ(records->m_PlayerData.m_PlayerName, "guest7");
        EXPECT_EQ(Row(kGuest)->name, "guest7");
        // Both are closed so that the next name is judged by a message of its own, not by the one
        // left from this pass.
        UISystem::RemoveUI("UIMessage_A");
        UISystem::RemoveUI("PlayerInfoUI");
        Step();
    }
    // A real name goes through, and the bar shows it.
    auto* ui = Open<PlayerInfoUI>("PlayerInfoUI");
    ui->m_NameInput->SetText("Dara");
    ui->Btn_ApplyName();
    // The write takes some frames, and text 22 reports that it succeeded, so the row is read only
    // after it shows.
    ASSERT_TRUE(StepUntil([&] { return OpenMessageText("UIMessage_A") == UISystem::Message(22); }));
    EXPECT_EQ(Row(kGuest)->name, "Dara");
    EXPECT_EQ(XPBar::m_Current->PlayerName->text(), "Dara");
}

TEST_F(ProfileTest, RegisteringATakenEmailShowsText24AndChangesNothing) {
    OpenHub();
    auto* ui = Open<PlayerInfoUI>("PlayerInfoUI");
    ASSERT_TRUE(ui);
    ui->Btn_ShowChangeEmailPanel();
    // Input 0 takes the email and input 1 the password.
    ui->m_SignupInput[0]->SetText(kTaken);
    ui->m_SignupInput[1]->SetText("NewPass1");
    ui->Btn_Register();
    // Waits for any message and compares its text afterwards, so a wrong message fails as a
    // mismatch instead of as a timeout.
    ASSERT_TRUE(StepUntil([&] { return !OpenMessageText("UIMessage_A").empty(); }));
    EXPECT_EQ(OpenMessageText("UIMessage_A"), UISystem::Message(24));
    EXPECT_FALSE(ui->m_WaitingPanel->activeSelf());
    StepSeconds(1.5f);
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, kGuest);
    EXPECT_EQ(records->m_PlayerData.m_PlayerPassword, "guest-secret");
    // The row must exist before its id is read, and the unchanged id shows that it was not
    // replaced by a new one.
    ASSERT_TRUE(Row(kGuest));
    EXPECT_EQ(Row(kGuest)->id, guestId);
    EXPECT_EQ(Row(kTaken)->name, "Leyla");
    // The checks above see only the records in memory. Reading them back also catches a new email
    // that was saved to the device.
    records->m_PlayerData.LoadData();
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, kGuest);
}

TEST_F(ProfileTest, AFreeEmailIsRegisteredOnTheGuestAccount) {
    OpenHub();
    auto* ui = Open<PlayerInfoUI>("PlayerInfoUI");
    ASSERT_TRUE(ui);
    // One flaw in each: a domain without a dot, a space inside the address, and a password made
    // only of spaces.
    struct Case {
        const char* email;
        const char* password;
    } refused[] = {{"dara@farm", "NewPass1"}, {"dara @farm.io", "NewPass1"}, {"dara@farm.io", "   "}};
    for (const Case& c : refused) {
        ui->m_SignupInput[0]->SetText(c.email);
        ui->m_SignupInput[1]->SetText(c.password);
        ui->Btn_Register();
        // One frame is enough here, since a refusal does not wait for an answer from the database.
        Step();
        EXPECT_EQ(OpenMessageText("UIMessage_A"), UISystem::Message(23)) << c.email << " / " << c.password;
        UISystem::RemoveUI("UIMessage_A");
        Step();
    }
    ui->m_SignupInput[0]->SetText("dara@farm.io");
    ui->m_SignupInput[1]->SetText("NewPass1");
    ui->Btn_Register();
    ASSERT_TRUE(StepUntil([&] { return OpenMessageText("UIMessage_A") == UISystem::Message(22); }));
    EXPECT_EQ(records->m_PlayerData.m_PlayerEmail, "dara@farm.io");
    ASSERT_TRUE(Row("dara@farm.io"));
    // The guest's id under the new email, with no row left under the old one, shows that the
    // account was changed in place and not copied.
    EXPECT_EQ(Row("dara@farm.io")->id, guestId);
    EXPECT_FALSE(Row(kGuest));
}

TEST_F(ProfileTest, ASavedBuiltAvatarIsTheOnePictureOnTheBarInTheLobbyAndOnTheLeaderboard) {
    records->m_PlayerData.m_PlayerImageNum = 2;
    OpenHub();
    ASSERT_NE(XPBar::m_Current, nullptr);
    // The number 2 picks the stock picture at that index. After the save below it is -1, which
    // stands for the built picture.
    EXPECT_EQ(XPBar::m_Current->ProfileImage->m_Sprite, records->m_Contents.m_PlayerAvatars[2]) << "a stock picture needs no render";

    auto* builder = Open<PlayerAvatarUI>("PlayerAvatarUI");
    ASSERT_TRUE(builder);
    // One part for each of the ten layers, by position: layer 2 gets part 8, and layer 7 gets part
    // 0, the first in its list.
    const std::vector<int> parts = {7, 7, 8, 5, 8, 3, 7, 0, 7, 7};
    for (size_t i = 0; i < parts.size(); ++i) {
        // The layer has to be shown first, as its part buttons are checked to be active before one
        // is clicked.
        builder->Btn_ShowLayer(int(i));
        ItemListButton* b = builder->PartButtons()[i][size_t(parts[i])];
        ASSERT_TRUE(b->gameObject().activeInHierarchy());
        b->BtnClicked();
    }
    builder->Btn_SaveImage();
    // When this box opens the local records already hold the choice, but the upload waits for its
    // OK.
    ASSERT_TRUE(StepUntil([] { return UISystem::FindOpenUIByName("UIMessage_B") != nullptr; }));
    auto& p = records->m_PlayerData;
    EXPECT_EQ(p.m_PlayerImageNum, -1);
    EXPECT_EQ(p.m_PlayerAvatarParts, parts);
    // A copy, because the player's sprite is cleared and built again at the end of the test and
    // must then equal this one.
    const SpriteRef picture = p.m_PlayerAvatarSprite;
    PngPicture png;
    // The sprite's name is also the path of the picture file, so the file can be loaded and looked
    // at directly.
    ASSERT_TRUE(LoadPng(picture.name, png)) << picture.name;
    EXPECT_EQ(png.width, AvatarSystem::kPictureSize);
    EXPECT_GT(png.Pixel(png.width / 2, png.height / 2).a, 0.99f) << "a whole picture, not an empty one";

    // Its OK uploads the picture choice; the builder closes on the saved notice.
    UISystem::FindOpenUIByName("UIMessage_B")->GetComponent<UIMessage_B>()->BtnClick("ok");
    ASSERT_TRUE(StepUntil([&] { return OpenMessageText("UIMessage_A") == UISystem::Message(22); }));
    auto row = Row(kGuest);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->photoNum, -1);
    // Looks for the list inside the stored text, so whatever surrounds it there does not matter.
    EXPECT_NE(row->avatarParts.find("7,7,8,5,8,3,7,0,7,7"), std::string::npos) << row->avatarParts;
    UISystem::FindOpenUIByName("UIMessage_A")->GetComponent<UIMessage_A>()->BtnClick("ok");
    Step(2);
    EXPECT_FALSE(UISystem::FindOpenUIByName("PlayerAvatarUI"));

    // The bar, the lobby and the leaderboard's own line all show that picture.
    EXPECT_EQ(XPBar::m_Current->ProfileImage->m_Sprite, picture);
    ASSERT_TRUE(UISystem::ShowUI("FindMatchUI"));
    Step(2);
    ASSERT_NE(FindMatchUI::m_Current, nullptr);
    EXPECT_EQ(FindMatchUI::m_Current->m_PlayerLogos[0]->m_Sprite, picture);
    UISystem::RemoveUI("FindMatchUI");

    WebStub web;
    // The list holds only another player and the second answer puts this one at rank 24, so the
    // board has to add a line of the player's own.
    web.Answer("/Quorrel/GetRanks.php", R"({"name":"p0","id":900,"wins":50,"level":4})");
    web.Answer("/Quorrel/GetPlayerRank.php", "24");
    auto* ranks = scene->CreateObject("Ranks")->AddComponent<DBRanks>();
    ranks->m_RootURL = web.Base() + "Quorrel/";
    Step();
    auto* board = Open<PlayerRankingUI>("PlayerRankingUI");
    ASSERT_TRUE(board);
    // The own line is null until the answers have come in, and the frames after it leave time for
    // the picture.
    ASSERT_TRUE(StepUntil([&] { return board->OwnLine() != nullptr; }));
    Step(3);
    EXPECT_EQ(board->OwnLine()->m_PlayerAvatar->m_Sprite, picture);
    UISystem::RemoveUI("PlayerRankingUI");
    Step();
    // Among the best, the player's line of the list shows it too.
    web.Answer("/Quorrel/GetRanks.php", std::string(R"({"name":"p0","id":900,"wins":50,"level":4}|)") +
                                            R"({"name":"guest7","id":)" + std::to_string(guestId) + R"(,"wins":0,"level":3})");
    board = Open<PlayerRankingUI>("PlayerRankingUI");
    ASSERT_TRUE(board);
    // Two lines alone are not enough: the waiting panel must be gone too, so the pictures are
    // compared on a finished list.
    ASSERT_TRUE(StepUntil([&] { return board->m_RankButtons.size() == 2 && !board->m_WaitingPanel->activeSelf(); }));
    Step(3);
    EXPECT_EQ(board->m_RankButtons[1]->m_PlayerAvatar->m_Sprite, picture);
    EXPECT_EQ(board->m_RankButtons[0]->m_PlayerAvatar->m_Sprite, records->m_Contents.m_PlayerAvatars[0]);

    // Another visit to the hub builds it again from the saved parts: the same picture.
    p.m_PlayerAvatarSprite = {};
    // With the sprite cleared, the hub has only the saved number and parts to build from. An equal
    // sprite shows that the same parts lead to the same picture name.
    p.LoadData();
    OpenHub();
    EXPECT_EQ(p.m_PlayerImageNum, -1);
    EXPECT_EQ(p.m_PlayerAvatarSprite, picture);
    EXPECT_EQ(XPBar::m_Current->ProfileImage->m_Sprite, picture);
}

// Without an account the built picture is kept on this device, and the notice says so (and
// that signing in keeps it everywhere) instead of claiming it was saved to an account.
TEST_F(ProfileTest, AnAvatarSavedWithoutAnAccountSaysItStaysOnThisDevice) {
    auto& p = records->m_PlayerData;
    p.m_PlayerEmail.clear();
    p.m_PlayerPassword.clear();
    p.m_UserID = 0;
    // SetUp saved the guest account, so the cleared fields are saved over it before the hub loads.
    p.SaveData();
    OpenHub();
    auto* builder = Open<PlayerAvatarUI>("PlayerAvatarUI");
    ASSERT_TRUE(builder);
    builder->Btn_SaveImage();
    ASSERT_TRUE(StepUntil([] { return UISystem::FindOpenUIByName("UIMessage_B") != nullptr; }));
    EXPECT_EQ(p.m_PlayerImageNum, -1);
    UISystem::FindOpenUIByName("UIMessage_B")->GetComponent<UIMessage_B>()->BtnClick("ok");
    ASSERT_TRUE(StepUntil([&] { return !OpenMessageText("UIMessage_A").empty(); }));
    EXPECT_EQ(OpenMessageText("UIMessage_A"), UISystem::Message(PlayerAvatarUI::kSavedOnDeviceText));
    // If both numbers had the same text, the check above could not tell one notice from the other.
    EXPECT_NE(UISystem::Message(PlayerAvatarUI::kSavedOnDeviceText), UISystem::Message(PlayerAvatarUI::kSavedText));
    UISystem::FindOpenUIByName("UIMessage_A")->GetComponent<UIMessage_A>()->BtnClick("ok");
    Step(2);
    EXPECT_FALSE(UISystem::FindOpenUIByName("PlayerAvatarUI"));
}

// One rig draws every avatar, so drawing someone else's must leave the player's parts alone, and
// the builder must set the rig back to them.
TEST_F(ProfileTest, TheRigDrawsOtherPlayersPartsAndTheBuilderPutsThePlayersBack) {
    OpenHub();
    AvatarSystem* rig = AvatarSystem::m_Main;
    ASSERT_TRUE(rig);
    struct Case {
        std::vector<int> parts;
        std::vector<int> shown;
    } cases[] = {
        {{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5}},
        {{1, 2, 3}, std::vector<int>(10, 0)},                             // not one per layer: all zeros
        {{999, -4, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<int>(10, 0)},     // outside a list: its first part
    };
    std::vector<std::string> pictures;
    for (const Case& c : cases) {
        rig->GenerateAvatar(c.parts);
        EXPECT_EQ(rig->ShownParts(), c.shown);
        EXPECT_FALSE(rig->m_GeneratedAvatar.empty());
        pictures.push_back(rig->m_GeneratedAvatar.name);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    // The last two cases ask for different parts but both fall back to zeros. Their equal names
    // show that the name follows the parts drawn, not the parts asked for.
    EXPECT_EQ(pictures[1], pictures[2]);
    EXPECT_EQ(records->m_PlayerData.m_PlayerAvatarParts, std::vector<int>(10, 0)) << "someone else's avatar is not the player's";

    // The builder shows the player's parts; closing it without saving keeps them.
    records->m_PlayerData.m_PlayerAvatarParts = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    auto* builder = Open<PlayerAvatarUI>("PlayerAvatarUI");
    ASSERT_TRUE(builder);
    // The rig still showed the zeros of the last case, so the 2s can only come from opening the
    // builder.
    EXPECT_EQ(rig->ShownParts(), records->m_PlayerData.m_PlayerAvatarParts);
    // A choice goes straight into the player's records, here part 4 on layer 8, so leaving without
    // saving has to put the old 2 back.
    builder->SelectPart(8, 4);
    EXPECT_EQ(records->m_PlayerData.m_PlayerAvatarParts[8], 4);
    builder->BtnBack();
    Step(2);
    EXPECT_EQ(records->m_PlayerData.m_PlayerAvatarParts, std::vector<int>(10, 2));
    // Back leads to the profile screen even though this test opened the builder directly.
    EXPECT_TRUE(UISystem::FindOpenUIByName("PlayerInfoUI"));
}

}  // namespace
}  // namespace tv::test
