#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "WebStub.h"
#include "backend/WebClients.h"
#include "core/Settings.h"
#include "platform/ui/Graphics.h"

#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

std::string Rank(const std::string& name, int id, int wins, int level) {
    return "{\"name\":\"" + name + "\",\"id\":" + std::to_string(id) + ",\"wins\":" + std::to_string(wins) +
           ",\"level\":" + std::to_string(level) + "}";
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WebClientsTest : public BackendFixture {
protected:
    template <class T>
    T* Add() {
        auto* c = scene->CreateObject("Web")->AddComponent<T>();
        c->m_RootURL = web.Base();
        return c;
    }
    WebStub web;
};

TEST_F(WebClientsTest, RanksFillTheLinesTheAnswerHoldsAndSpotThePlayer) {
    records->m_PlayerData.m_PlayerEmail = "me@x.io";
    records->m_PlayerData.m_UserID = 12;
    web.Answer("/GetRanks.php", Rank("a", 3, 9, 3) + "|" + Rank("b", 12, 7, 2) + "|" + Rank("c", 121, 1, 1));
    web.Answer("/GetPlayerRank.php", "0");
    auto* ranks = Add<DBRanks>();
    ASSERT_TRUE(StepUntil([&] { return ranks->m_CompleteData && !ranks->m_GettingData; }));
    EXPECT_EQ(ranks->m_FilledCount, 3);
    EXPECT_EQ(ranks->m_TopPlayersList.size(), 10u);
    EXPECT_EQ(ranks->m_TopPlayersList[1].m_PlayerName, "b");
    EXPECT_EQ(ranks->m_TopPlayersList[1].m_WinCount, 7);
    EXPECT_EQ(ranks->m_TopPlayersList[1].m_PlayerID, 12);
    EXPECT_EQ(ranks->m_TopPlayersList[2].m_PlayerNum, 2);
    EXPECT_TRUE(ranks->m_TopPlayersList[3].m_PlayerName.empty());
    EXPECT_TRUE(ranks->m_PlayerIsInTop);
    EXPECT_EQ(web.Asked("/GetPlayerRank.php"), "-") << "the start-up's second call finds the first running";

    ranks->GetPlayerRank();
    ASSERT_TRUE(StepUntil([&] { return ranks->m_CompleteData && !ranks->m_GettingData; }));
    EXPECT_EQ(ranks->m_PlayerRank, 1);
    EXPECT_EQ(web.Asked("/GetPlayerRank.php"), "email=me%40x.io");

    // More than ten: only ten are read.
    std::string many;
    for (int i = 0; i < 12; ++i) many += (i ? "|" : "") + Rank("p" + std::to_string(i), 100 + i, 12 - i, 1);
    web.Answer("/GetRanks.php", many);
    ranks->GetRanks();
    ASSERT_TRUE(StepUntil([&] { return ranks->m_CompleteData; }));
    EXPECT_EQ(ranks->m_FilledCount, 10);
    EXPECT_FALSE(ranks->m_PlayerIsInTop);

    // A device without an account id yet is in no list, whatever the answer's ids.
    records->m_PlayerData.m_UserID = 0;
    web.Answer("/GetRanks.php", Rank("x", 0, 3, 1));
    ranks->GetRanks();
    ASSERT_TRUE(StepUntil([&] { return ranks->m_CompleteData; }));
    EXPECT_FALSE(ranks->m_PlayerIsInTop);
}

TEST_F(WebClientsTest, UnreadableAnswersAndConnectionErrorsLeaveTheFlagUnset) {
    auto* ranks = Add<DBRanks>();
    web.Answer("/GetRanks.php", Rank("a", 1, 1, 1) + "|<html>oops</html>");
    Step();
    ASSERT_TRUE(StepUntil([&] { return !ranks->m_GettingData; }));
    EXPECT_FALSE(ranks->m_CompleteData);

    web.Answer("/GetPlayerRank.php", "twelve");
    ranks->GetPlayerRank();
    Step(5);
    ASSERT_TRUE(StepUntil([&] { return !ranks->m_GettingData; }));
    EXPECT_FALSE(ranks->m_CompleteData);

    web.Stop();
    ranks->GetRanks();
    Step();
    ASSERT_TRUE(StepUntil([&] { return !ranks->m_GettingData; }));
    EXPECT_FALSE(ranks->m_CompleteData) << "a waiting screen keeps waiting";
}

TEST_F(WebClientsTest, DailyMatchServerMessageAndVersion) {
    struct Case {
        std::string body;
        bool got;
        std::vector<int> teams;
    };
    for (const Case& c : {Case{"4,11", true, {4, 11}}, Case{"4", false, {0, 0}}, Case{"x,2", false, {0, 0}}}) {
        web.Answer("/Pitchora_GetDailyMatch.php", c.body);
        auto* match = Add<CheckDailyMatch>();
        StepUntil([&] { return match->m_GotMatchData; }, 1);
        EXPECT_EQ(match->m_GotMatchData, c.got) << c.body;
        EXPECT_EQ(match->m_Teams, c.teams) << c.body;
    }

    web.Answer("/Pitchora_GetMessage.php", "hello,,x");
    auto* message = Add<CheckServerMessage>();
    ASSERT_TRUE(StepUntil([&] { return message->m_GotMatchData; }));
    StepUntil([] { return false; }, 0.2f);
    EXPECT_TRUE(message->m_MessagePicture.empty());

    for (auto [answer, current] : {std::pair{std::string("0.1.0"), true}, std::pair{std::string("0.1.0\n"), false}}) {
        Settings::Load("");
        web.Answer("/Quorrel/CheckVersion_Quorrel.php", answer);
        auto* version = Add<CheckVersion>();
        ASSERT_TRUE(StepUntil([&] { return version->m_GotVersion; }));
        EXPECT_EQ(version->m_CurrectVersion, current) << answer;
    }
}

TEST_F(WebClientsTest, CupTableKeepsItsListOnAConnectionError) {
    records->m_PlayerData.m_PlayerEmail = "me@x.io";
    records->m_PlayerData.m_UserID = 5;
    web.Answer("/GetCupRanks.php", "{\"name\":\"z\",\"id\":5,\"wins\":3}");
    auto* cup = Add<DBDailyCup>();
    cup->GetRanks();
    ASSERT_TRUE(StepUntil([&] { return cup->m_CompleteData; }));
    EXPECT_TRUE(cup->m_ResievedData);
    EXPECT_TRUE(cup->m_PlayerIsInTop);
    EXPECT_EQ(cup->m_TopPlayersList[0].m_WinCount, 0) << "the cup table does not copy the wins";
    cup->AddWin();
    ASSERT_TRUE(StepUntil([&] { return !cup->m_GettingData; }));
    EXPECT_EQ(web.Asked("/AddWin.php").rfind("email=me%40x.io&token=", 0), 0u);

    web.Stop();
    cup->GetRanks();
    ASSERT_TRUE(StepUntil([&] { return cup->m_CompleteData && !cup->m_GettingData; }));
    EXPECT_EQ(cup->m_TopPlayersList[0].m_PlayerName, "z");
}

TEST_F(WebClientsTest, TheDailyPictureArrivesInTheScreenAndTheServerMessageFetchesItsPicture) {
    std::string png = ReadBytes(Assets::Path("server/daily_message.png"));
    ASSERT_FALSE(png.empty());
    web.Answer("/PitchoraMsgImgs/img.png", png);
    web.Answer("/msg.png", png);
    web.Answer("/Pitchora_GetMessage.php", "1," + web.Base() + "msg.png,x");
    setenv("TARVONA_WEB_BASE_URL", web.Base().c_str(), 1);
    Settings::Load("");
    auto* image = scene->CreateObject("img")->AddComponent<Image>();
    auto* daily = scene->CreateObject("DailyMessageUI")->AddComponent<DailyMessageUI>();
    daily->m_MainImage = image;
    auto* message = Add<CheckServerMessage>();
    EXPECT_TRUE(StepUntil([&] { return !image->m_Sprite.empty() && !message->m_MessagePicture.empty(); }));
    // The message's picture is shown over the menu, once a run for each message.
    GameObject* panel = UISystem::FindOpenUIByName(CheckServerMessage::kPanel);
    ASSERT_NE(panel, nullptr);
    Step();
    auto* shown = panel->GetComponent<ServerMessagePanel>();
    ASSERT_TRUE(shown && shown->m_MessageImage);
    EXPECT_FALSE(shown->m_MessageImage->m_Sprite.empty());
    UISystem::RemoveUI(panel);
    auto* again = Add<CheckServerMessage>();
    ASSERT_TRUE(StepUntil([&] { return !again->m_MessagePicture.empty(); }));
    Step();
    EXPECT_EQ(UISystem::FindOpenUIByName(CheckServerMessage::kPanel), nullptr) << "the same message again";
    unsetenv("TARVONA_WEB_BASE_URL");
    Settings::Load("");
}

}  // namespace
}  // namespace tv::test
