#pragma once
// Small clients of the web server's scripts. Each runs its request as a sequence across
// frames and raises flags that screens poll once a frame. A request that ends in a
// connection error logs the error and changes no data; any other outcome (an error status
// included) is read as an answer. An answer of the wrong form ends the request without its
// completion flag, and a later request can still run.
//
//   DBRanks            "GetRanks.php" (ten best, JSON objects joined by '|') and
//                      "GetPlayerRank.php" (how many players are ahead of this e-mail)
//
// The rank lists are public and name each player by account id, not by e-mail address:
// the player's own line is the one with the player's user id (PlayerData::m_UserID).
//   DBDailyCup         "AddWin.php" and "GetCupRanks.php", the day's cup table
//   CheckDailyMatch    "Pitchora_GetDailyMatch.php", two team numbers "a,b"
//   CheckServerMessage "Pitchora_GetMessage.php", comma-separated fields, field 1 a picture
//   CheckVersion       "Quorrel/CheckVersion_Quorrel.php", the current version string
//   DailyMessageUI     the picture "PitchoraMsgImgs/img.png"
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

struct PlayerData;
class Image;

// One leaderboard line.
struct LeaderBoardData {
    int m_PlayerNum = 0;  // position, from 0
    std::string m_PlayerName;
    int m_PlayerID = 0;  // account id; 0 when the answer gives none
    int m_PlayerLevel = 0;
    int m_WinCount = 0;
    int m_PlayerAvatarNum = 0;  // stock picture, or -1 for one built from m_AvatarData
    std::vector<int> m_AvatarData;
};

struct DB_RankData {
    std::string name;
    int id = 0;
    int wins = 0;
    int level = 0;
};

struct DB_DailyCupData {
    std::string name;
    int id = 0;
    int wins = 0;
};

namespace WebAnswers {
// The pieces of a list answer, read as records; false when a piece is not such a JSON
// object. An empty body is an empty list. Only the first `limit` pieces are read.
bool ReadRanks(std::string_view body, std::vector<DB_RankData>& out, size_t limit = 10);
bool ReadCupRanks(std::string_view body, std::vector<DB_DailyCupData>& out, size_t limit = 10);
// A whole decimal number and nothing else.
bool ReadInt(std::string_view text, int& out);
// The web server's base URL from the settings, ending in '/'.
std::string BaseUrl();
// Whether a list line with that account id is the player's own (ids start at 1).
bool IsOwnLine(const PlayerData* player, int lineId);
}  // namespace WebAnswers

class DBRanks : public Component {
public:
    static constexpr size_t kTopCount = 10;
    static inline DBRanks* m_Main = nullptr;

    PlayerData* m_PlayerData = nullptr;
    std::string m_RootURL;  // "" takes the web base URL followed by "Quorrel/"
    bool m_GettingData = false;
    bool m_CompleteData = false;
    bool m_PlayerIsInTop = false;
    // The last request was answered in a form it cannot read (m_CompleteData stays clear),
    // so a screen waiting for it stops waiting; the next request clears it.
    bool m_UnreadableData = false;
    std::vector<LeaderBoardData> m_TopPlayersList = std::vector<LeaderBoardData>(kTopCount);
    int m_FilledCount = 0;  // lines the last ranks answer filled
    int m_PlayerRank = 0;   // from 1

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GetRanks();
    void GetPlayerRank();

private:
    Sequence Co_GetRanks();
    Sequence Co_GetPlayerRank();
};

class DBDailyCup : public Component {
public:
    static inline DBDailyCup* m_Main = nullptr;

    PlayerData* m_PlayerData = nullptr;
    std::string m_RootURL;  // "" takes the web base URL
    bool m_GettingData = false;
    bool m_CompleteData = false;
    bool m_ResievedData = false;
    bool m_PlayerIsInTop = false;
    std::vector<LeaderBoardData> m_TopPlayersList = std::vector<LeaderBoardData>(DBRanks::kTopCount);
    int m_FilledCount = 0;
    int m_PlayerRank = 0;
    bool m_HaveReward = false;
    bool m_GotReward = false;
    int m_RewardCount = 100;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void AddWin();
    void GetRanks();
    void LoadData();
    void SaveData() {}

private:
    Sequence Co_AddWin();
    Sequence Co_GetRanks();
};

class CheckDailyMatch : public Component {
public:
    static inline CheckDailyMatch* m_Main = nullptr;
    std::string m_RootURL;
    bool m_GotMatchData = false;
    std::vector<int> m_Teams = std::vector<int>(2, 0);

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DoCheckMatchData();

private:
    Sequence Co_Check();
};

class CheckServerMessage : public Component {
public:
    static inline CheckServerMessage* m_Main = nullptr;
    std::string m_RootURL;
    bool m_GotMatchData = false;
    std::vector<int> m_Teams = std::vector<int>(2, 0);
    SpriteRef m_MessagePicture;  // the downloaded picture, when there was one
    std::string m_MessageId;     // field 0 of the answer
    // A message with a picture is shown once a run in "ServerMessagePanel", when this
    // scene's screen manager has that screen.
    static constexpr const char* kPanel = "ServerMessagePanel";

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DoCheckMatchData();

private:
    Sequence Co_Check();
};

class CheckVersion : public Component {
public:
    static inline CheckVersion* m_Main = nullptr;
    std::string m_RootURL;
    bool m_GotVersion = false;
    bool m_CurrectVersion = false;
    bool m_Failed = false;  // no answer from the server (down, or an error page): ask again later

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DoCheckVersion();

private:
    Sequence Co_Check();
};

// The daily message screen: shows the day's picture once it has arrived.
class DailyMessageUI : public Component {
public:
    Image* m_MainImage = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnExit();

private:
    Sequence Co_LoadPicture();
};

// The server message's picture over the menu; BtnExit hides it.
class ServerMessagePanel : public Component {
public:
    Image* m_MessageImage = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnExit();
};

}  // namespace tv
