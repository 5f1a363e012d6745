#pragma once
// The start-up scene's sign-in: before the next scene loads, the device gets an account in
// the player database and the two copies of the progress agree. Three paths, each ending by
// setting GameplayData.m_CheckCompleteDataTransfer, which the loading bar waits for:
//   - the device knows its account (a local e-mail): upload the local progress;
//   - the device created an account before (its identifier is in the database): restore it;
//   - otherwise: create a guest account, its id the one the database gives the new row.
// Without a network the no-connection notice offers a retry; a database step that fails
// offers the same retry (text m_RetryText) instead of leaving the bar waiting. A retry runs
// the whole decision again; nothing local is changed by a failed step. Both notices also
// offer to play offline: single-player with the local progress (GameplayData.m_PlayingOffline),
// which the next start-up that reaches the server uploads.
#include <string>

#include "platform/GameObject.h"

namespace tv {

class DbControl;
class DataStorage;
class ExchangingJsons;
class UIMessage_A;
struct PlayerData;
struct Contents;
struct GameplayData;
struct UIGraphicContents;
struct UITextContents;

// The device identifier: the phone's secure setting "android_id"; on the desktop a random
// identifier kept in the data folder.
class AndroidIDManager {
public:
    static std::string GetAndroidID();
};

class GameLoadingUI : public Component {
public:
    static constexpr int kNoConnectionText = 0;
    static constexpr int kNoConnectionPicture = 4;
    static constexpr int kGuestPasswordLength = 24;
    static constexpr int kAndroidIdTries = 30;  // frames of asking before giving up (retry)
    static constexpr int kRetryLabel = 74;        // the notice's two buttons
    static constexpr int kPlayOfflineLabel = 75;

    std::string m_AndroidID;
    int m_RetryText = 71;  // message shown when a database step failed
    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameplayData* m_GameplayData = nullptr;
    UIGraphicContents* m_UIGraphicContents = nullptr;
    UITextContents* m_UITextContentsContents = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GameInitialize();
    void CheckAndroidID();
    bool RetryNoNet();
    // Lets the loading bar fill without the server; returns true.
    bool PlayOffline();

    Sequence Async_HandleCheckAndroidID();
    Sequence Async_HandleLogin();
    Sequence Async_HandleSignupGuestUser();
    Sequence Async_UploadData();

    // The retry notice shown when a database step failed.
    UIMessage_A* ShowRetry(const std::string& why);

private:
    // The notice with "retry" and "play offline".
    UIMessage_A* ShowRetryOrOffline(int text);
    Sequence Co_AskAndroidID();
    DbControl* Db();
    void Complete();
    void HandleInsertedData() {}
    void HandleUploadedData() {}
    int m_InsertedHandler = 0, m_UploadedHandler = 0;
    DbControl* m_SubscribedTo = nullptr;
    bool m_Busy = false;  // a path is running
};

}  // namespace tv
