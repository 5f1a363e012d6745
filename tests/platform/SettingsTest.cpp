/*
 * Checks how settings are layered from defaults, a key = value file and TARVONA_ environment
 * variables, and that secret values stay out of dumps and logs. A test writes its file and sets
 * its variables first, then calls Load, then reads the result through static Settings functions.
 * Settings, the log sink and the environment belong to the whole process, so the fixture resets
 * them after each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Settings.h"

namespace tv {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_File = (std::filesystem::temp_directory_path() / ("tarvona-settings-" + std::to_string(getpid()) + ".conf")).string();
        // The lambda captures nothing and reaches m_Lines through the user pointer; emplace_back
        // copies each view into its own string, so lines can be searched after the call.
        Log::SetSink([](Log::Level, std::string_view line, void* user) {
            static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        }, &m_Lines);
    }
    void TearDown() override {
        // Variables go before the reload, or it would pick up this test's overrides; the sink is
        // detached before m_Lines is destroyed with the fixture.
        for (auto& name : m_Env) unsetenv(name.c_str());
        Settings::Load("");
        Log::SetSink(nullptr, nullptr);
        std::filesystem::remove(m_File);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Load opens the file.
    void Write(const std::string& text) { std::ofstream(m_File) << text; }
    void SetEnv(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        m_Env.push_back(name);
    }
    bool Logged(std::string_view part) const {
        for (auto& line : m_Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string m_File;
    std::vector<std::string> m_Env;
    std::vector<std::string> m_Lines;
};

TEST_F(SettingsTest, DefaultsRunEverythingOnThisMachine) {
    ASSERT_TRUE(Settings::Load(""));
    EXPECT_EQ(Settings::Get("game_server_url"), "ws://127.0.0.1:8084");
    EXPECT_EQ(Settings::Get("db_connection"), "sqlite");
    EXPECT_EQ(Settings::GetInt("db_port"), 3306);
    EXPECT_TRUE(Settings::Has("db_password"));
    EXPECT_EQ(Settings::Get("db_password", "fallback"), "");
    EXPECT_EQ(Settings::Get("no_such_setting", "fallback"), "fallback");
    EXPECT_EQ(Settings::GetInt("no_such_setting", 7), 7);
}

// File over defaults, environment over both; keys are case-insensitive.
TEST_F(SettingsTest, FileAndEnvironmentOverrideTheDefaults) {
    // Covers a comment, a blank line, stray spaces and a mixed-case key. Quotes keep the trailing
    // space of the password, and a # inside a value, quoted or not, does not start a comment.
    Write("# deployment\n"
          "\n"
          "game_server_url = wss://play.example.com/game\n"
          "  DB_Host=db.example.com   \n"
          "db_port = 3307\n"
          "db_password = \"p#ss w0rd \"\n"
          "web_base_url = http://web.example.com/a#b\n");
    SetEnv("TARVONA_DB_HOST", "env-host");
    SetEnv("TARVONA_AD_ZONE_TAPSELL_FREECOIN", "zone-42");
    ASSERT_TRUE(Settings::Load(m_File));
    EXPECT_EQ(Settings::Get("game_server_url"), "wss://play.example.com/game");
    EXPECT_EQ(Settings::Get("db_host"), "env-host");
    EXPECT_EQ(Settings::GetInt("DB_PORT"), 3307);
    EXPECT_EQ(Settings::Get("db_password"), "p#ss w0rd ");
    EXPECT_EQ(Settings::Get("web_base_url"), "http://web.example.com/a#b");
    EXPECT_EQ(Settings::Get("ad_zone_Tapsell_FreeCoin"), "zone-42");
    EXPECT_EQ(Settings::Get("guest_email_domain"), "guest.tarvona.local");  // untouched default
}

TEST_F(SettingsTest, DumpAndLogNeverShowSecrets) {
    // The third line has no = and repeats the password, so a log message that quoted the broken
    // line would give the secret away.
    Write("db_password = hunter2-db\n"
          "ad_key = abcdefghijsecretadkey\n"
          "this line is broken hunter2-db\n");
    SetEnv("TARVONA_PAYMENT_TOKEN", "tok-777");
    EXPECT_FALSE(Settings::Load(m_File));  // the malformed line fails the load...
    EXPECT_EQ(Settings::Get("db_password"), "hunter2-db");  // ...but the good lines apply
    EXPECT_TRUE(Logged(m_File + ":3:"));

    std::string dump = Settings::Dump();
    for (const char* secret : {"hunter2-db", "abcdefghijsecretadkey", "tok-777"}) {
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
        EXPECT_FALSE(Logged(secret)) << secret;
    }
    EXPECT_NE(dump.find("db_password = ********"), std::string::npos);
    EXPECT_NE(dump.find("ad_key = ********"), std::string::npos);
    EXPECT_NE(dump.find("game_server_url = ws://127.0.0.1:8084  # default"), std::string::npos);
    for (const char* key : {"db_password", "ad_key", "payment_token", "DB_PASSWORD"}) EXPECT_TRUE(Settings::IsSecret(key)) << key;
    for (const char* key : {"db_user", "ad_zone_tapsell_freecoin", "game_server_url"}) EXPECT_FALSE(Settings::IsSecret(key)) << key;
}

TEST_F(SettingsTest, UnreadableFileAndBadNumbersFallBack) {
    EXPECT_FALSE(Settings::Load(m_File + ".missing"));
    EXPECT_EQ(Settings::GetInt("db_port"), 3306);  // defaults still there
    // The letter o makes this no number: reading just the leading digits would give 33, where the
    // fallback is expected.
    SetEnv("TARVONA_DB_PORT", "33o6");
    ASSERT_TRUE(Settings::Load(""));
    EXPECT_EQ(Settings::GetInt("db_port", 3306), 3306);
    EXPECT_TRUE(Logged("db_port is not a whole number"));
}

}  // namespace
}  // namespace tv
