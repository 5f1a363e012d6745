#pragma once
#include "SourceDir.h"
// Shared pieces of the data tests: a throw-away data folder with the preference and
// credential stores open in it, the fixture catalogue, and a wall clock the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/TimeControl.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"

namespace tv::test {

inline std::filesystem::path FixtureAssets() {
    return test::SourceDirOf(__FILE__) / "fixtures" / "assets";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("tarvona-data-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& path() const { return m_Path; }
    std::string str() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

// A copy of the fixture assets that a test may edit.
class FixtureCopy : public TempDir {
public:
    FixtureCopy() {
        std::filesystem::copy(FixtureAssets(), path(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path Catalogue() const { return path() / "catalogue"; }
    // Replaces the first `from` in a catalogue file; fails the test when it is not there.
    void Edit(const std::string& file, const std::string& from, const std::string& to) const {
        auto p = Catalogue() / file;
        std::string text = ReadFile(p);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        WriteFile(p, text);
    }
    // Removes the line holding `containing` (a list entry that is not the last).
    void EraseLine(const std::string& file, const std::string& containing) const {
        auto p = Catalogue() / file;
        std::string text = ReadFile(p);
        auto at = text.find(containing);
        ASSERT_NE(at, std::string::npos) << file << " has no " << containing;
        auto begin = text.rfind('\n', at) + 1;
        auto end = text.find('\n', at) + 1;
        text.erase(begin, end - begin);
        WriteFile(p, text);
    }
};

// The preference and credential stores open in a temporary data folder.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { OpenStores(); }
    void TearDown() override {
        CredentialStore::Close();
        Prefs::Close();
    }
    void OpenStores() {
        ASSERT_TRUE(Prefs::Open(m_DataDir.str()));
        ASSERT_TRUE(CredentialStore::Open(m_DataDir.str()));
    }
    // Closes and opens again: what a restart of the app sees.
    void Reopen() {
        TearDown();
        OpenStores();
    }
    TempDir m_DataDir;
};

// A wall clock that only moves when the test says.
class ManualClock {
public:
    explicit ManualClock(DateTime start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()))
        : m_Now(start) {
        DeviceClock::SetSource([this] { return m_Now; });
    }
    ~ManualClock() { DeviceClock::SetSource({}); }
    DateTime Now() const { return m_Now; }
    void Advance(std::chrono::duration<double> by) { m_Now += std::chrono::duration_cast<TimeSpan>(by); }

private:
    DateTime m_Now;
};

}  // namespace tv::test
