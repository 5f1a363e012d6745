/*
 * Tests a store of named secrets kept on disk beside a key file, covering round trips, what can be
 * read from the folder and the log, and a key file that is loose, replaced, missing or short. Each
 * test gets its own temporary folder with the store already open in it, and log lines gather in a
 * vector the tests search. Tests that alter the key file close the store first and open it again
 * afterwards, since the effects they check are those of opening.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"

namespace tv {
namespace {

// Mixes ASCII with multi-byte characters, so round trips and byte searches cover both.
const std::string kSecret = "Sesame-8472-رمز-عبور";

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string;
        // afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvona-cred-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        m_KeyFile = m_Dir + "/credentials.key";
        // The sink is set before Open, so that lines logged while opening are captured too.
        Log::SetSink([](Log::Level, std::string_view line, void* user) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        }, &m_Lines);
        ASSERT_TRUE(CredentialStore::Open(m_Dir));
    }
    // The stores close before their folder is deleted, and the sink is cleared while m_Lines,
    // which it points to, still exists. Prefs is closed here even for tests that never opened it.
    void TearDown() override {
        CredentialStore::Close();
        Prefs::Close();
        Log::SetSink(nullptr, nullptr);
        std::filesystem::remove_all(m_Dir);
    }
    void Reopen() {
        CredentialStore::Close();
        ASSERT_TRUE(CredentialStore::Open(m_Dir));
    }
    int LinesWith(std::string_view part) const {
        int n = 0;
        for (auto& line : m_Lines) n += line.find(part) != std::string::npos;
        return n;
    }
    // Every file of the data folder (databases, journals, key) that holds `bytes`.
    std::vector<std::string> FilesHolding(const std::string& bytes) const {
        // Reads raw bytes from the top level of the folder, without descending into subfolders,
        // and returns bare file names so a failed comparison shows which file matched.
        std::vector<std::string> found;
        for (auto& entry : std::filesystem::directory_iterator(m_Dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string content((std::istreambuf_iterator<char>(in)), {});
            if (content.find(bytes) != std::string::npos) found.push_back(entry.path().filename().string());
        }
        return found;
    }
    mode_t KeyMode() const {
        struct stat st {};
        EXPECT_EQ(stat(m_KeyFile.c_str(), &st), 0);
        // The mask drops the file type bits, so a regular file's 0100600 compares as 0600.
        return st.st_mode & 0777;
    }
    std::string m_Dir, m_KeyFile;
    std::vector<std::string> m_Lines;
};

TEST_F(CredentialStoreTest, RoundTripsAcrossReopen) {
    EXPECT_FALSE(CredentialStore::Get("m_PlayerPassword"));
    ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", kSecret));
    ASSERT_TRUE(CredentialStore::Set("empty", ""));
    EXPECT_EQ(CredentialStore::Get("m_PlayerPassword"), kSecret);
    Reopen();
    EXPECT_EQ(CredentialStore::Get("m_PlayerPassword"), kSecret);
    // A stored empty value differs from an absent name, which tests false as in the first line of
    // this test.
    EXPECT_EQ(CredentialStore::Get("empty"), "");
    ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", "changed"));
    EXPECT_EQ(CredentialStore::Get("m_PlayerPassword"), "changed");
    ASSERT_TRUE(CredentialStore::Delete("m_PlayerPassword"));
    Reopen();
    EXPECT_FALSE(CredentialStore::Get("m_PlayerPassword"));
}

TEST_F(CredentialStoreTest, SecretNeverReachesAFileOrTheLogInTheClear) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    Prefs::SetString("m_PlayerEmail", "player@example.com");
    ASSERT_TRUE(Prefs::Save());
    ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", kSecret));
    EXPECT_FALSE(FilesHolding("player@example.com").empty());  // the scan does see plain text
    EXPECT_EQ(FilesHolding(kSecret), std::vector<std::string>{});
    // Scans again after closing, because closing can change what the database files hold.
    Prefs::Close();
    CredentialStore::Close();
    EXPECT_TRUE(std::filesystem::exists(m_Dir + "/credentials.db"));
    EXPECT_EQ(FilesHolding(kSecret), std::vector<std::string>{});
    EXPECT_EQ(LinesWith(kSecret), 0);
}

TEST_F(CredentialStoreTest, KeyFileIsOwnerOnlyAndALooseOneIsRepaired) {
    EXPECT_EQ(KeyMode(), 0600u);
    EXPECT_EQ(std::filesystem::file_size(m_KeyFile), 32u);
    ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", kSecret));
    CredentialStore::Close();
    // The mode is loosened while the store is closed; the next Open must restore 0600, log once
    // and keep the key bytes, since the old value still reads back.
    ASSERT_EQ(chmod(m_KeyFile.c_str(), 0644), 0);
    ASSERT_TRUE(CredentialStore::Open(m_Dir));
    EXPECT_EQ(KeyMode(), 0600u);
    EXPECT_EQ(LinesWith("readable by others"), 1);
    EXPECT_EQ(CredentialStore::Get("m_PlayerPassword"), kSecret);
}

// A replaced, missing or damaged key file: the old values read as nothing, logged once,
// and new values can be stored again.
TEST_F(CredentialStoreTest, WrongKeyGivesNothingNeverGarbage) {
    struct Case {
        const char* what;
        std::string keyBytes;  // empty: delete the key file
    };
    const Case cases[] = {
        {"another key", std::string(32, '\x5a')},
        {"no key file", ""},
        {"short key file", std::string(7, '\x01')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts with the store open under the key the previous pass ended with, so this
        // value is written with a key that is about to disappear.
        ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", kSecret));
        CredentialStore::Close();
        std::filesystem::remove(m_KeyFile);
        if (!c.keyBytes.empty()) {
            std::ofstream(m_KeyFile, std::ios::binary) << c.keyBytes;
            // Sets the mode explicitly because the umask decides what a new file gets, and this
            // case is about the key's bytes, not its permissions.
            ASSERT_EQ(chmod(m_KeyFile.c_str(), 0600), 0);
        }
        m_Lines.clear();
        ASSERT_TRUE(CredentialStore::Open(m_Dir));
        EXPECT_FALSE(CredentialStore::Get("m_PlayerPassword"));
        // The second read shows that the failure is logged once, not once per call.
        EXPECT_FALSE(CredentialStore::Get("m_PlayerPassword"));
        EXPECT_EQ(LinesWith("does not open"), 1);
        EXPECT_EQ(KeyMode(), 0600u);
        ASSERT_TRUE(CredentialStore::Set("m_PlayerPassword", "fresh"));
        EXPECT_EQ(CredentialStore::Get("m_PlayerPassword"), "fresh");
    }
}

}  // namespace
}  // namespace tv
