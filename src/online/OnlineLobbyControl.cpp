/*
 * Takes the player from a menu to an online battle: it sends search and invite requests through
 * ClientControl, writes the opponent and the match set-up into GameRecords, then loads the battle
 * scene. A listener registered during static initialization adds the component to menu scenes. A
 * search is made of two sequences, the request loop and the computer fallback, and both
 * HandleFoundMatch and StopFinding stop the pair. m_State gates the start of a search or a friend
 * invite, which begin only from "Idle". For a server match the profile has to be taken before the
 * side, because BeginServerMatch goes straight on to load the scene.
 */
#include "online/OnlineLobbyControl.h"

#include <algorithm>
#include <utility>

#include "battle/GameControl.h"
#include "core/Log.h"
#include "core/wire/Frame.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "online/ClientControl.h"
#include "online/EtihadLobby.h"
#include "online/FindMatchUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(OnlineLobbyControl);

namespace {
// Menus get the lobby and the clan lobby: every scene with a screen manager that is not a battle.
const bool g_Listening [[maybe_unused]] = [] {
    // The test for an existing lobby keeps a scene that already holds one from getting a second,
    // which would take over m_Main.
    SceneManager::AddLoadedListener([](Scene& scene) {
        if (!scene.FindComponent<UISystem>(true) || scene.FindComponent<GameControl>(true) ||
            scene.FindComponent<OnlineLobbyControl>(true))
            return;
        scene.CreateObject("OnlineLobbyControl")->AddComponent<OnlineLobbyControl>();
        scene.CreateObject("EtihadLobby")->AddComponent<EtihadLobby>();
    });
    return true;
}();

// Pads with zeros or cuts to exactly three entries, so a list of any length from the server fits
// the three character slots: {7, 4} becomes {7, 4, 0} and {1, 2, 3, 4} becomes {1, 2, 3}.
std::vector<int> ThreeOf(const std::vector<int>& v) {
    std::vector<int> out(3, 0);
    for (size_t i = 0; i < 3 && i < v.size(); ++i) out[i] = v[i];
    return out;
}

FindMatchUI* OpenFindMatchUI() {
    GameObject* screen = UISystem::FindOpenUIByName("FindMatchUI");
    return screen ? screen->GetComponent<FindMatchUI>() : nullptr;
}
}  // namespace

// ------------------------------------------------------------------ events

// ------------------------------------------------------------------ lifecycle

void OnlineLobbyControl::Awake() {
    m_Main = this;
    m_State = "Idle";
    // Without records these pointers stay null, so the methods below test them before use.
    if (auto* r = GameRecords::Current()) {
        m_PlayerData = &r->m_PlayerData;
        m_GameplayData = &r->m_GameplayData;
        m_OpponentData = &r->m_OpponentData;
        m_DataStorage = &r->m_DataStorage;
        m_Contents = &r->m_Contents;
    }
}

void OnlineLobbyControl::Start() {
    if (s_ReturnNotice < 0) return;
    // The exchange clears the notice as it is read; otherwise the next menu scene would open the
    // lobby and show it again.
    StartSequence(Co_OpenForReturn(std::exchange(s_ReturnNotice, -1)));
}

void OnlineLobbyControl::ReturnWithNotice(int messageIndex) { s_ReturnNotice = messageIndex; }

Sequence OnlineLobbyControl::Co_OpenForReturn(int messageIndex) {
    // After the hub screen's own start (which resets the mode), as the hub's online button.
    co_await NextFrame();
    if (m_GameplayData) m_GameplayData->m_GameMode = GameModes::Multiplayer;
    // The hub goes away only once the lobby has opened, so a failed open leaves the player a
    // screen.
    if (UISystem::ShowUI(kLobbyScreen)) UISystem::RemoveUI(kHubScreen);
    if (ClientControl::Current && !ClientControl::Current->m_IsConnected) ClientControl::Current->StartConnection();
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(messageIndex), UISystem::Graphic(kNoticePicture)))
        box->AutoCloseMessage(kNoticeSeconds);
}

void OnlineLobbyControl::OnDestroy() {
    // Another lobby may have set m_Main since, and its pointer must survive this one's end.
    if (m_Main == this) m_Main = nullptr;
}

// Does nothing when there is no client. The payload is tested by pointer, so an empty string still
// goes out as a payload, while null makes a frame without one.
void OnlineLobbyControl::SendNetwork(const char* code, const std::string* payload) {
    if (!ClientControl::Current) return;
    ClientControl::Current->SendMessage1(payload ? wire::MakeFrame(ClientControl::MSG_Network, code, *payload)
                                                 : wire::MakeFrame(ClientControl::MSG_Network, code));
}

void OnlineLobbyControl::StopLobbySequences() {
    // Only the search and the fallback.
    StopSequence(m_Search);
    StopSequence(m_Fallback);
}

// ------------------------------------------------------------------ searching

void OnlineLobbyControl::StartFindMatch() {
    // A repeated press during a search or a pending invite is ignored; StopFinding is what makes
    // the lobby "Idle" again.
    if (m_State != "Idle") return;
    StopLobbySequences();
    m_Search = StartSequence(Co_FindMatch());
}

Sequence OnlineLobbyControl::Co_FindMatch() {
    m_TryCounter = 0;
    m_FoundMatch = false;
    m_State = "WaitingToFindMatch";
    for (;;) {
        if (m_FoundMatch) co_return;
        SendNetwork(ClientControl::NM_FindMatch);
        ++m_TryCounter;
        // The wait comes before the limit test, so the last request also gets its full second for
        // an answer. The counter reaches 6 with the sixth request, 6 > 5 holds after that wait,
        // and the fallback starts about six seconds into the search.
        co_await WaitSeconds(kRequestSeconds);
        if (m_TryCounter > kTryLimit && !m_FoundMatch) {
            m_FoundMatch = true;
            // Closed first, so that a late answer cannot start a second match.
            if (ClientControl::Current) ClientControl::Current->CloseConnection(true);
            Log::Info("Starting AI Match");
            // The fallback is a sequence of its own because this one ends here; its id lets
            // StopFinding still cancel it while the opponent is being shown.
            m_Fallback = StartSequence(Co_StartAIMatch());
            co_return;
        }
    }
}

void OnlineLobbyControl::StopFinding() {
    m_State = "Idle";
    StopLobbySequences();
}

Sequence OnlineLobbyControl::Co_StartAIMatch() {
    m_State = "WaitingToStartGame";
    if (m_GameplayData) {
        m_GameplayData->m_MyTeam = 0;
        m_GameplayData->m_OtherTeam = 1;
    }
    GenerateAIOpponent();
    if (FindMatchUI* ui = OpenFindMatchUI()) ui->FoundOpponent();
    co_await WaitSeconds(kFallbackShowSeconds);
    // The mode is written only after the wait, so a cancel in those two seconds leaves it as it
    // was. It must be set before the scene loads.
    if (m_GameplayData) {
        m_GameplayData->m_GameMode = GameModes::MultiplayerAI;
        m_GameplayData->m_MatchMode = MatchModes::Friendly;
    }
    m_State = "PlayingMatch";
    SceneManager::LoadScene(kBattleScene);
}

void OnlineLobbyControl::GenerateAIOpponent() {
    if (!m_OpponentData) return;
    OpponentData& o = *m_OpponentData;
    const auto* names = m_Contents ? &m_Contents->m_RandomPlayerNames : nullptr;
    o.m_PlayerName = names && !names->empty() ? (*names)[size_t(Random::Range(0, int(names->size())))] : "Player";
    o.m_IconNum = 0;
    o.m_PlayerAvatarSprite = m_Contents && !m_Contents->m_PlayerAvatars.empty() ? m_Contents->m_PlayerAvatars[0] : SpriteRef{};
    o.m_PlayerLevel = kAILevel;
    // Each range starts one above the previous pick, so the three characters always differ and
    // come in rising order. The upper bound is exclusive: first is 0 to 2, second at most 5, third
    // at most 9. With 2 and then 5, the third comes from 6 to 9.
    int first = Random::Range(0, 3);
    int second = Random::Range(first + 1, 6);
    int third = Random::Range(second + 1, 10);
    o.m_CharactersNumber = {first, second, third};
    o.m_CharactersLevels.assign(3, 0);
    o.m_CharactersSkins.assign(3, 0);
    o.m_CharactersWeapons.assign(3, 0);
}

// ------------------------------------------------------------------ friends

void OnlineLobbyControl::FindFriend(const std::string& friendName) {
    if (m_State != "Idle") return;
    SendNetwork(ClientControl::NM_InviteFriend, &friendName);
    m_State = "WaitForFriend";
}

void OnlineLobbyControl::AcceptInvite() {
    SendNetwork(ClientControl::NM_AcceptInvite);
    m_State = "WaitingToStartGame";
}

void OnlineLobbyControl::HandleInvited(const std::string& data) {
    if (FindMatchUI* ui = OpenFindMatchUI()) ui->HandleInvited(data);
    OnInvited.Raise({"Invited", data});
}

void OnlineLobbyControl::HandleFriendNotFound() {
    if (DataStorage::CheckInternet()) UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(63), UISystem::Graphic(24));
    else UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(0), UISystem::Graphic(4));
    OnNotFound.Raise({"NotFound", ""});
}

// ------------------------------------------------------------------ the server's answers

bool OnlineLobbyControl::TakeOpponentProfile(const std::string& data) {
    auto profile = wire::PlayerDataMessage::FromJson(data);
    if (!profile) {
        Log::Infof("Ignored opponent profile \"{}\"", data);
        return false;
    }
    Log::Info(data);
    auto* r = GameRecords::Current();
    // True means the profile was readable, not that it was stored: without records there is
    // nowhere to put it.
    if (!r) return true;
    Contents& contents = r->m_Contents;
    OpponentData& o = r->m_OpponentData;
    o.m_PlayerName = profile->Nm;
    o.m_PlayerEmail = profile->Em;
    o.m_PlayerLevel = profile->Lv;
    o.m_CharactersNumber = ThreeOf(profile->Ch);
    o.m_CharactersLevels = ThreeOf(profile->ChL);
    o.m_CharactersSkins = ThreeOf(profile->ChS);
    o.m_CharactersWeapons = ThreeOf(profile->ChW);
    o.m_IconNum = profile->Im;
    o.m_AvatarParts = profile->AP;
    // The rig draws at once; the start signal follows this frame at once and changes the
    // scene, so the picture is taken now rather than after a delay.
    SpriteRef built;
    // Icon number 0 skips the rig, so such an opponent gets stock picture 0 even when avatar parts
    // were sent.
    if (o.m_IconNum != 0 && HubHooks::CanGenerateAvatar()) {
        HubHooks::GenerateAvatar(o.m_AvatarParts);
        built = HubHooks::GeneratedAvatar();
    }
    // Without the avatar rig, or when it draws nothing, opponents show picture 0.
    o.m_PlayerAvatarSprite = !built.empty()                   ? built
                             : !contents.m_PlayerAvatars.empty() ? contents.m_PlayerAvatars[0]
                                                                 : SpriteRef{};
    return true;
}

bool OnlineLobbyControl::BeginServerMatch(const std::string& side) {
    // Checked before anything is written, so a bad side leaves the records and the scene alone.
    if (side != "0" && side != "1") {
        Log::Infof("Ignored start of match \"{}\"", side);
        return false;
    }
    auto* r = GameRecords::Current();
    if (r) {
        GameplayData& setup = r->m_GameplayData;
        setup.m_MyTeam = side == "1" ? 1 : 0;
        setup.m_OtherTeam = setup.m_MyTeam == 0 ? 1 : 0;
        setup.m_MatchPaid = false;  // a new match: its result is yet to be paid
        // This save comes before LoadQuickMatch writes the game mode and match mode, so those two
        // are not yet updated when it runs.
        r->m_DataStorage.SaveData();
    }
    LoadQuickMatch();
    return true;
}

void OnlineLobbyControl::HandleFoundMatch(const std::string& data) {
    // An unreadable profile returns before the sequences are stopped, so a running search goes on
    // and can still reach the fallback. Listeners are raised last and find the opponent record and
    // m_State already updated.
    if (!TakeOpponentProfile(data)) return;
    StopLobbySequences();
    m_State = "WaitingToStartGame";
    m_FoundMatch = true;
    if (FindMatchUI* ui = OpenFindMatchUI()) ui->FoundOpponent();
    OnFoundMatch.Raise({"FoundMatch", data});
}

void OnlineLobbyControl::HandleStartMatch(const std::string& data) { BeginServerMatch(data); }

void OnlineLobbyControl::StartQuickMatch() { LoadQuickMatch(); }

// Static, like BeginServerMatch, so that a match can start where no lobby exists. The modes are
// set before the load, so the battle scene finds them in place.
void OnlineLobbyControl::LoadQuickMatch() {
    if (auto* r = GameRecords::Current()) {
        r->m_GameplayData.m_GameMode = GameModes::Multiplayer;
        r->m_GameplayData.m_MatchMode = MatchModes::Friendly;
    }
    SceneManager::LoadScene(kBattleScene);
}

}  // namespace tv
