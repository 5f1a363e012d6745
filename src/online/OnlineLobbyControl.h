#pragma once
// Finds an opponent for an online battle: a random one (quick match: "n*fm" once a second,
// at most six times) or a friend invited by user id ("n*fi%ID"). The server answers with the
// opponent's profile ("fom") and then this client's side ("sm"); the lobby fills the
// opponent record and the match set-up and loads "FightScene-1". When nobody turns up, the
// connection is closed and a computer opponent, presented like a found player, stands in
// (mode MultiplayerAI, this player on side 0).
//
// The same pairing frames end a battle whose two players both chose to play again (the relay
// passes them to TakeOpponentProfile and BeginServerMatch); when that second match does not
// come, the player is brought back here (ReturnWithNotice).
//
// One per menu scene (m_Main); every scene with a screen manager and no battle gets one.
#include <functional>
#include <string>
#include <vector>

#include "online/OnlineRecords.h"
#include "platform/EventList.h"
#include "platform/GameObject.h"

namespace tv {

struct PlayerData;
struct GameplayData;
struct OpponentData;
struct Contents;
class DataStorage;

// A list of handlers taking a LobbyMessage; Add returns the id that Remove takes.
using LobbyEvent = EventList<const LobbyMessage&>;

class OnlineLobbyControl : public Component {
public:
    static inline OnlineLobbyControl* m_Main = nullptr;
    static constexpr int kTryLimit = 5;          // the sixth request is the last
    static constexpr float kRequestSeconds = 1;
    static constexpr float kFallbackShowSeconds = 2;
    static constexpr int kAILevel = 4;
    static constexpr const char* kBattleScene = "FightScene-1";
    static constexpr const char* kLobbyScreen = "FindMatchUI";
    static constexpr const char* kHubScreen = "MainMenuUI";
    static constexpr int kNoticePicture = 5;
    static constexpr float kNoticeSeconds = 3;


    std::string m_State = "Idle";
    bool m_FoundMatch = false;
    PlayerData* m_PlayerData = nullptr;
    GameplayData* m_GameplayData = nullptr;
    OpponentData* m_OpponentData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    // For the friends lobby: raised after "fom", "fi" and "fnf" are handled.
    LobbyEvent OnFoundMatch, OnInvited, OnNotFound;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // "fom": the opponent's profile into OpponentData; false (nothing changed) when malformed.
    static bool TakeOpponentProfile(const std::string& data);
    // "sm": this client's side, a new match in the set-up record, and the battle scene;
    // false (nothing changed) for anything but "0" or "1".
    static bool BeginServerMatch(const std::string& side);
    // The next menu scene opens the lobby, connected, with message `messageIndex` shown.
    static void ReturnWithNotice(int messageIndex);

    void StartFindMatch();
    void StopFinding();
    void FindFriend(const std::string& friendName);
    void AcceptInvite();
    void HandleFoundMatch(const std::string& data);
    void HandleStartMatch(const std::string& data);
    void HandleInvited(const std::string& data);
    void HandleFriendNotFound();
    void StartQuickMatch();
    void GenerateAIOpponent();

    int Tries() const { return m_TryCounter; }

private:
    Sequence Co_FindMatch();
    Sequence Co_OpenForReturn(int messageIndex);
    static void LoadQuickMatch();
    Sequence Co_StartAIMatch();
    void StopLobbySequences();
    void SendNetwork(const char* code, const std::string* payload = nullptr);

    int m_TryCounter = 0;
    SequenceId m_Search{}, m_Fallback{};
    static inline int s_ReturnNotice = -1;  // message for the player arriving back, or -1
};

}  // namespace tv
