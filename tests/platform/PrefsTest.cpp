/*
 * Runs the preference store against a real database file in a temporary directory made afresh for
 * each test. The store is one set of static functions with shared state, so a test opens it, sets
 * values, saves or closes, and opens it again to see what reached the disk rather than what memory
 * held. Error lines of the log are collected along the way, so tests can ask for silence or for a
 * complaint. Later tests put a damaged or unwritable file in the store's place, or kill a writing
 * process, and check what the next open finds.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/prefs/Prefs.h"

namespace tv {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so after the call this string holds the real
        // directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvona-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        // The sink is a plain function without captures, so the error list travels through the
        // user pointer. Each line is copied, as a string_view does not own its text.
        Log::SetSink([](Log::Level level, std::string_view line, void* user) {
            if (level == Log::Level::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        }, &m_Errors);
    }
    void TearDown() override {
        // Close comes first: it may still write unsaved values and log errors, so it needs both
        // the directory and the sink. The sink goes next, because it points into this fixture.
        Prefs::Close();
        Log::SetSink(nullptr, nullptr);
        std::filesystem::remove_all(m_Dir);
    }
    std::string m_Dir;
    std::vector<std::string> m_Errors;
};

TEST_F(PrefsTest, AbsentKeysGiveTheDefault) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_TRUE(std::filesystem::exists(m_Dir + "/prefs.db"));
    EXPECT_FALSE(Prefs::HasKey("Coin"));
    EXPECT_EQ(Prefs::GetInt("Coin"), 0);
    EXPECT_EQ(Prefs::GetInt("CharactersNumber1", 2), 2);
    EXPECT_EQ(Prefs::GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(Prefs::GetString("m_PlayerName", "Player"), "Player");
}

// Types are strict: a read of another type than the last Set gives the caller's default.
TEST_F(PrefsTest, WrongTypeReadsGiveTheDefault) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    Prefs::SetInt("i", 5);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "12");
    for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
    // Not even an int is widened to a float: 5 read through GetFloat gives the default 9, not 5.0.
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("i", 9.f), 9.f);
    EXPECT_EQ(Prefs::GetInt("f", 9), 9);
    EXPECT_EQ(Prefs::GetString("f", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("s", 9), 9);  // a numeric string is still a string
    EXPECT_EQ(Prefs::GetFloat("s", 9.f), 9.f);
    Prefs::SetString("i", "now text");  // a Set of another type replaces the value and type
    EXPECT_EQ(Prefs::GetInt("i", -1), -1);
    EXPECT_EQ(Prefs::GetString("i"), "now text");
}

TEST_F(PrefsTest, ValuesSurviveCloseAndOpen) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    Prefs::SetInt("Coin", 1250);
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("max", INT_MAX);
    Prefs::SetFloat("volume", 0.3f);
    Prefs::SetString("m_PlayerName", "بازیکن ۱ \"quoted\"\n");
    Prefs::SetString("empty", "");
    Prefs::SetInt("gone", 1);
    ASSERT_TRUE(Prefs::Save());
    // Neither this delete nor the new Coin below is followed by a Save, so both reach the disk
    // through Close alone.
    Prefs::DeleteKey("gone");
    Prefs::SetInt("Coin", 1300);  // changed after the save: Close saves it
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("Coin", -1), -1);  // closed: memory is cleared

    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_EQ(Prefs::GetInt("Coin"), 1300);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(Prefs::GetString("m_PlayerName"), "بازیکن ۱ \"quoted\"\n");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // An empty string is a stored value and not an absent key, so the default "x" must not come
    // back.
    EXPECT_EQ(Prefs::GetString("empty", "x"), "");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    // Keys come back sorted by byte value, which puts the capital C of Coin before the lower-case
    // names.
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"Coin", "empty", "m_PlayerName", "max", "min", "volume"}));
    EXPECT_TRUE(m_Errors.empty());
}

// Writing back the value a key holds commits nothing (the log of the store does not grow);
// a new type, a deleted key set again and a changed value all still reach the disk.
TEST_F(PrefsTest, RewritingTheHeldValueCommitsNothing) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    Prefs::SetString("time-daily-reward", "2026-12-15T03:14:42");
    Prefs::SetInt("Coin", 5);
    ASSERT_TRUE(Prefs::Save());
    const std::string wal = m_Dir + "/prefs.db-wal";
    // SQLite appends each commit to this write-ahead file, so an unchanged size means that nothing
    // was committed. A file that does not exist counts as size 0.
    auto walSize = [&] { return std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0; };
    const auto before = walSize();
    Prefs::SetString("time-daily-reward", "2026-12-15T03:14:42");
    Prefs::SetInt("Coin", 5);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(walSize(), before);

    Prefs::SetFloat("Coin", 5.0f);  // another type is another value
    // The delete is saved before the same text is set again. A check against the last text
    // written, instead of what the key holds now, would skip that set and lose the value.
    Prefs::DeleteKey("time-daily-reward");
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetString("time-daily-reward", "2026-12-15T03:14:42");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_GT(walSize(), before);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_EQ(Prefs::GetFloat("Coin"), 5.0f);
    EXPECT_EQ(Prefs::GetString("time-daily-reward"), "2026-12-15T03:14:42");
}

TEST_F(PrefsTest, DeleteAllThenNewKeysPersistOnlyTheNewKeys) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    ASSERT_TRUE(Prefs::Save());
    // DeleteAll and the new key go out in one Save, so the old rows must leave the disk although
    // memory no longer lists them.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::SetInt("c", 3);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_EQ(Prefs::Keys(), std::vector<std::string>{"c"});
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndANewStoreStarts) {
    {
        // 4096 letters have no SQLite header, so this cannot be opened as a database. The inner
        // block closes the stream, so the bytes are in the file before Open reads it.
        std::ofstream out(m_Dir + "/prefs.db", std::ios::binary);
        out << std::string(4096, 'x');
    }
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_TRUE(Prefs::Keys().empty());
    EXPECT_TRUE(std::filesystem::exists(m_Dir + "/prefs.db.broken"));
    EXPECT_FALSE(m_Errors.empty());
    Prefs::SetInt("Coin", 5);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_EQ(Prefs::GetInt("Coin"), 5);
}

// Each damaged store is kept under a name of its own; a later one never replaces it.
TEST_F(PrefsTest, EveryDamagedFileIsKeptUnderItsOwnName) {
    const char* kept[] = {"prefs.db.broken", "prefs.db.broken-2", "prefs.db.broken-3"};
    for (int round = 0; round < 3; ++round) {
        // Lets go of the store opened in the previous round before its file is overwritten.
        Prefs::Close();
        {
            std::ofstream out(m_Dir + "/prefs.db", std::ios::binary | std::ios::trunc);
            out << std::string(4096, char('a' + round));
        }
        ASSERT_TRUE(Prefs::Open(m_Dir));
    }
    for (int round = 0; round < 3; ++round) {
        std::ifstream in(m_Dir + "/" + kept[round], std::ios::binary);
        // The question mark stays if the kept file is missing or empty, so the comparison below
        // fails instead of reading nothing.
        std::string first(1, '?');
        in.read(first.data(), 1);
        EXPECT_EQ(first, std::string(1, char('a' + round))) << kept[round];
    }
}

// A store that opens but refuses every write (its table is a view): each save is an error
// line and counted, and the store says it cannot be written.
TEST_F(PrefsTest, SavesToAStoreThatRefusesWritesFailLoudlyEachTime) {
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_TRUE(Prefs::Writable());
    Prefs::Close();
    std::string path = m_Dir + "/prefs.db";
    std::filesystem::remove(path);
    // SQLite refuses inserts into a view that has no trigger for them. The view bears the name and
    // columns of the store's table, so opening works while each write fails.
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import sqlite3; sqlite3.connect('" + path +
                           "').executescript('CREATE TABLE t(key TEXT PRIMARY KEY, kind INTEGER, value);"
                           " CREATE VIEW prefs AS SELECT * FROM t;')\"").c_str()),
              0);
    ASSERT_TRUE(Prefs::Open(m_Dir));
    EXPECT_FALSE(Prefs::Writable());
    // The count is compared as a difference, as it may already hold failures from before this
    // point.
    int before = Prefs::FailedSaves();
    m_Errors.clear();
    for (int i = 0; i < 3; ++i) {
        Prefs::SetInt("Coin", i);
        EXPECT_FALSE(Prefs::Save());
    }
    EXPECT_EQ(Prefs::FailedSaves() - before, 3);
    int saveLines = 0;
    for (auto& line : m_Errors) saveLines += line.find("saving the preferences failed") != std::string::npos;
    EXPECT_EQ(saveLines, 3);
}

// A child process rewrites every key with generation g and saves, over and over; it is
// killed with SIGKILL at random moments. Each reopened store must hold one generation in
// every key, never a mix, and never go back.
TEST_F(PrefsTest, SaveKilledMidwayLeavesOneWholeGeneration) {
    constexpr int kKeys = 300;
    // The text ends with its generation and its length changes with it: key 0 has 8 letters in
    // generation 1 and 15 in generation 2. A row left over from another save therefore cannot pass
    // for the right one.
    auto text = [](int key, int gen) { return std::string(size_t(1 + (gen * 7 + key) % 90), char('a' + key % 26)) + std::to_string(gen); };
    std::mt19937 rng(20240611);
    int lastGen = 0;
    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The store is closed in the parent at each fork, as an open SQLite connection must not be
        // carried into a child process.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            // The child leaves through _exit, so it runs neither the test's TearDown, which would
            // delete the directory, nor the parent's exit handlers.
            if (!Prefs::Open(m_Dir)) _exit(2);
            int gen = Prefs::GetInt("gen");
            for (bool told = false;;) {
                ++gen;
                for (int k = 0; k < kKeys; ++k) {
                    Prefs::SetInt("int" + std::to_string(k), gen);
                    Prefs::SetString("text" + std::to_string(k), text(k, gen));
                }
                Prefs::SetInt("gen", gen);
                if (!Prefs::Save()) _exit(3);
                // The byte goes out after the first complete save, so the parent knows that at
                // least one new generation is on disk before it kills.
                if (!told) told = write(ready[1], "x", 1) == 1;
            }
        }
        // With the parent's copy of the write end closed, a child that dies early ends the pipe:
        // poll wakes, read returns 0 and the test fails at once instead of waiting the full 20
        // seconds.
        close(ready[1]);
        char c = 0;
        pollfd wait{ready[0], POLLIN, 0};
        if (poll(&wait, 1, 20000) != 1 || read(ready[0], &c, 1) != 1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            FAIL() << "the writer made no first save";
        }
        close(ready[0]);
        usleep(useconds_t(rng() % 30000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child's end also makes sure that its file locks are gone before the
        // parent opens the store.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exit status " << WEXITSTATUS(status);

        ASSERT_TRUE(Prefs::Open(m_Dir));
        int gen = Prefs::GetInt("gen", -1);
        // The child started from the generation on disk and saved at least once, so an equal
        // number would mean that a finished save was lost.
        ASSERT_GT(gen, lastGen);
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(Prefs::GetInt("int" + std::to_string(k), -1), gen) << "round " << round << " key " << k;
            ASSERT_EQ(Prefs::GetString("text" + std::to_string(k)), text(k, gen)) << "round " << round << " key " << k;
        }
        lastGen = gen;
        Prefs::Close();
    }
    EXPECT_TRUE(m_Errors.empty());
}

}  // namespace
}  // namespace tv
