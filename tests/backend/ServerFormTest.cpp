// DbControl in the server form against the real tarvona-server: the same operations as the
// direct forms, through the player API with the device's session.
#include <gtest/gtest.h>

#include <filesystem>

#include "BackendTestSupport.h"
#include "ServerProcess.h"
#include "backend/DbControl.h"
#include "backend/ExchangingJsons.h"

namespace tv::test {
namespace {

// Each test gets its own fixture and with it its own ServerProcess. The components are replaced by
// MakeComponents() while records and the credential store carry over, which lets a test act as a
// device restarted with or without its session.
class ServerFormTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // A fatal failure in SetUp() keeps gtest from running the test body, so no test goes on
        // without a server.
        ASSERT_TRUE(server.Ok()) << server.ReadLog();
        base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
        MakeComponents(CredentialStore::Get(DbControl::kSessionKey).value_or(""));
    }
    void MakeComponents(const std::string& session) {
        if (holder) scene->Destroy(holder);
        holder = scene->CreateObject("Database");
        jsons = holder->AddComponent<ExchangingJsons>();
        db = holder->AddComponent<DbControl>();
        db->UseForm(MakeServerForm(base, session));
        Step();
    }
    // Steps the scene until op has ended. The operation writes its outcome through the reference
    // it was given, so the second argument is not used here. On a timeout the assertion leaves
    // Run() only, not the test.
    template <class R>
    void Run(Sequence op, R&) {
        bool done = false;
        // The lambda takes op and done as parameters, not captures: the lambda object is gone
        // after this statement, while a coroutine keeps its parameters in its own frame. d refers
        // to Run()'s local done.
        holder->AddComponent<Runner>()->StartSequence([](Sequence s, bool& d) -> Sequence {
            co_await std::move(s);
            d = true;
        }(std::move(op), done));
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    struct Runner : Component {};

    ServerProcess server;
    std::string base;
    GameObject* holder = nullptr;
    ExchangingJsons* jsons = nullptr;
    DbControl* db = nullptr;
};

TEST_F(ServerFormTest, AGuestUploadsWithItsSessionAndSignsInAgainWithoutOne) {
    records->m_PlayerData.m_AndroidID = "phone-1";
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("guest-secret-1", "phone-1", guest), guest);
    ASSERT_TRUE(guest.completed && !guest.failed) << guest.error;
    EXPECT_EQ(records->m_PlayerData.m_PlayerName, "guest1");
    ASSERT_TRUE(CredentialStore::Get(DbControl::kSessionKey).has_value()) << "the session is kept, protected";

    // A device whose session is gone signs in again with the account it holds.
    MakeComponents("");
    records->m_DataStorage.Coin = 640;
    jsons->UpdateJsons();
    DbResult<bool> saved;
    Run(db->SaveDataToDatabaseBASEAsync(records->m_PlayerData.m_PlayerEmail, saved), saved);
    EXPECT_FALSE(saved.failed) << saved.error;
    // The upload alone could pass on a session still in use; the log line shows that a new sign-in
    // took place.
    EXPECT_NE(server.ReadLog().find("POST /api/login 200"), std::string::npos);

    // A second device restores by the identifier, then reads the row of its own session only.
    TempFolder other("server-form-b");
    // The second device has its own data folder and cleared records, so the 640 coins and the user
    // id checked below can only come from the server.
    OpenDataDir(other.str());
    records->m_DataStorage.Coin = 0;
    records->m_PlayerData = PlayerData{};
    MakeComponents("");
    DbResult<std::optional<std::string>> email;
    Run(db->GetEmailByAndroidID("phone-1", email), email);
    ASSERT_TRUE(email.completed && email.value) << email.error;
    DbResult<bool> foreign;
    Run(db->GetDataFromDatabaseAsync("someone-else@farm.io", foreign), foreign);
    // Only the coins are checked: a refusal and an empty answer are both accepted, as long as no
    // data arrives.
    EXPECT_EQ(records->m_DataStorage.Coin, 0) << "another address finds nothing";
    DbResult<bool> own;
    Run(db->GetDataFromDatabaseAsync(*email.value, own), own);
    EXPECT_FALSE(own.failed) << own.error;
    EXPECT_EQ(records->m_DataStorage.Coin, 640);
    EXPECT_EQ(records->m_PlayerData.m_UserID, 1);

    // Without its password the restored device signs in again by its identifier.
    records->m_PlayerData.m_AndroidID = "phone-1";
    MakeComponents("");
    DbResult<bool> renamed;
    Run(db->UpdateNameInDatabaseAsync(*email.value, "Farmer", renamed), renamed);
    EXPECT_FALSE(renamed.failed) << renamed.error;
    EXPECT_FALSE(MessageOpen());
}

// Signing out ends the session on the server and leaves the device nothing to sign in with:
// the next account operation is refused instead of reaching the old account.
TEST_F(ServerFormTest, SignOutEndsTheSessionAndForgetsTheAccount) {
    records->m_PlayerData.m_AndroidID = "phone-2";
    DbResult<bool> guest;
    Run(db->CreateGuestAsync("guest-secret-2", "phone-2", guest), guest);
    ASSERT_TRUE(guest.completed && !guest.failed) << guest.error;

    DbResult<bool> out;
    Run(db->SignOutAsync(out), out);
    EXPECT_TRUE(out.completed && !out.failed) << out.error;
    EXPECT_NE(server.ReadLog().find("POST /api/logout 200"), std::string::npos);
    EXPECT_FALSE(CredentialStore::Get(DbControl::kSessionKey).has_value());
    EXPECT_FALSE(CredentialStore::Get(PlayerData::kPasswordKey).has_value());
    EXPECT_TRUE(records->m_PlayerData.m_PlayerEmail.empty());
    EXPECT_EQ(records->m_PlayerData.m_UserID, 0);
    EXPECT_EQ(records->m_PlayerData.m_AndroidID, "phone-2") << "the device identifier stays";

    DbResult<bool> saved;
    // The address is written out because sign-out cleared the one in the record; with that empty,
    // the refusal could be due to the missing address alone.
    Run(db->SaveDataToDatabaseBASEAsync("guest1@guest.tarvona.local", saved), saved);
    EXPECT_TRUE(saved.failed) << "an upload after sign-out reached an account";

    // Signed out already: nothing to tell the server, and the local part still completes.
    DbResult<bool> again;
    Run(db->SignOutAsync(again), again);
    EXPECT_TRUE(again.completed && !again.failed) << again.error;
}

TEST_F(ServerFormTest, LookUpsAnswerAsTheDirectFormsDo) {
    DbResult<bool> made;
    Run(db->InsertDataAsync("Sara", "Sara@Mail.com", "Secret1", "dev-s", made), made);
    ASSERT_FALSE(made.failed) << made.error;
    struct Case {
        std::string email, password;
        bool repeated, valid;
    } cases[] = {{"Sara@Mail.com", "Secret1", true, true},
                 {"sara@mail.com", "Secret1", false, false},
                 {"Sara@Mail.com", "secret1", true, false},
                 {"nobody@mail.com", "Secret1", false, false}};
    for (auto& c : cases) {
        DbResult<bool> repeated, valid;
        Run(db->CheckRepeatedEmail(c.email, repeated), repeated);
        Run(db->CheckCredentials(c.email, c.password, valid), valid);
        // A negative answer still completes; the part after server.Stop() shows that completed
        // stays false when no answer comes.
        EXPECT_TRUE(repeated.completed && valid.completed) << c.email;
        EXPECT_EQ(repeated.value, c.repeated) << c.email;
        EXPECT_EQ(valid.value, c.valid) << c.email << " / " << c.password;
    }
    DbResult<bool> known, unknown;
    Run(db->CheckAndroidID("dev-s", known), known);
    Run(db->CheckAndroidID("dev-x", unknown), unknown);
    EXPECT_TRUE(known.value);
    EXPECT_FALSE(unknown.value);

    // Stopped last, as the look-ups above need it. From here a look-up is left not completed,
    // while a write completes with failed set and opens a message, so callers must test completed
    // for the one and failed for the other.
    server.Stop();
    DbResult<bool> down;
    Run(db->CheckRepeatedEmail("Sara@Mail.com", down), down);
    EXPECT_FALSE(down.completed) << "no server: the error passes to the caller";
    DbResult<bool> write;
    Run(db->UpdateNameInDatabaseAsync("Sara@Mail.com", "S", write), write);
    EXPECT_TRUE(write.completed && write.failed);
    EXPECT_TRUE(MessageOpen());
}

}  // namespace
}  // namespace tv::test
