/*
 * Dresses the match scene with the chosen stadium and weather, and carries results between a cup
 * and that scene. For a cup, LoadMatch posts a job that plays the round's computer fixtures, saves
 * the progress and then loads the match scene, where CupMatchRecorder fills in the opponent and
 * counts the person's result once. Back on the main menu, CupReturn opens the cup's screen.
 * g_Simulating is the shared switch: PlayComputerMatch holds it true from before its scene loads
 * until after it is unloaded, and the dresser and the recorder stay idle in that time.
 */
#include "soccer/setup/MatchLook.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/render/SpriteRenderer.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/TeamControl.h"
#include "soccer/setup/Cups.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(MatchStadiumDresser);
TV_COMPONENT(WeatherParticles);
TV_COMPONENT(CupMatchRecorder);
TV_COMPONENT(CupReturn);

namespace {
constexpr const char* kMatchScene = "Soccer_Scene_1";
constexpr float kMaxSimSeconds = 600;  // far past a whole match: the simulation is stuck
bool g_Simulating = false;

// Compares enum positions, so the cup modes have to stay contiguous from OfflineCup to AsiaCup;
// one declared outside that range would be neither recorded nor returned to.
bool IsCupMode(MatchModes m) { return int(m) >= int(MatchModes::OfflineCup) && int(m) <= int(MatchModes::AsiaCup); }
}  // namespace

// ---- MatchStadiumDresser ----

void MatchStadiumDresser::Reflect(FieldVisitor& v) {
    v.Field("m_FieldArt", m_FieldArt);
    v.Field("m_FieldParent", m_FieldParent);
    v.Field("m_StadiumOverride", m_StadiumOverride);
    v.Field("m_WeatherOverride", m_WeatherOverride);
}

// An override of 0 or more wins over the stored choice, and -1 hands over to it. An index outside
// the content list, or an entry without a prefab, leaves that part of the scene as it was.
void MatchStadiumDresser::Start() {
    GameRecords* r = GameRecords::Current();
    if (!r || g_Simulating) return;  // nobody watches the computer fixtures
    const Contents& c = r->m_Contents;
    int stadium = m_StadiumOverride >= 0 ? m_StadiumOverride : r->m_DataStorage.m_StadiumNum;
    int weather = m_WeatherOverride >= 0 ? m_WeatherOverride : r->m_DataStorage.m_WeatherNum;
    if (stadium >= 0 && size_t(stadium) < c.m_Stadiums.size() && !c.m_Stadiums[size_t(stadium)].m_FieldPrefab.empty()) {
        GameObject* parent = m_FieldParent ? m_FieldParent : (m_FieldArt ? m_FieldArt->Parent() : nullptr);
        if (GameObject* art = scene().Instantiate(c.m_Stadiums[size_t(stadium)].m_FieldPrefab.name, parent)) {
            art->name = "field-art-" + std::to_string(stadium);
            // The default art goes only after the new one exists, so a prefab that cannot be
            // instantiated still leaves a field to look at.
            if (m_FieldArt) scene().Destroy(m_FieldArt);
            m_FieldArt = art;
        }
    }
    if (weather >= 0 && size_t(weather) < c.m_Weathers.size() && !c.m_Weathers[size_t(weather)].m_FieldPrefab.empty())
        if (GameObject* w = scene().Instantiate(c.m_Weathers[size_t(weather)].m_FieldPrefab.name, &gameObject()))
            w->name = "weather-" + std::to_string(weather);
}

// ---- WeatherParticles ----

void WeatherParticles::Reflect(FieldVisitor& v) {
    v.Field("m_Sprite", m_Sprite);
    v.Field("m_Count", m_Count);
    v.Field("m_Area", m_Area);
    v.Field("m_Velocity", m_Velocity);
    v.Field("m_Sway", m_Sway);
    v.Field("m_SizeMin", m_SizeMin);
    v.Field("m_SizeMax", m_SizeMax);
    v.Field("m_Color", m_Color);
    v.Field("m_Depth", m_Depth);
    v.Field("m_SortingOrder", m_SortingOrder);
}

void WeatherParticles::Start() {
    // Placed by a fixed pattern, not the run's random source: the weather must not change
    // what the match draws next.
    uint32_t state = 2166136261u ^ uint32_t(m_Count);
    // A linear congruential generator: the unsigned product wraps modulo 2^32, and the upper 24
    // bits divided by 2^24 give a value from 0 up to but not including 1. A float holds 24 bits
    // exactly, so rounding cannot produce 1.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < std::max(0, m_Count); ++i) {
        GameObject* g = scene().CreateObject("flake-" + std::to_string(i), &gameObject());
        auto* sr = g->AddComponent<SpriteRenderer>();
        sr->m_Sprite = m_Sprite;
        float size = m_SizeMin + (m_SizeMax - m_SizeMin) * next();
        sr->m_Size = {size, size * (m_Sway > 0 ? 1.0f : 2.4f)};
        sr->m_Color = m_Color;
        sr->m_SortingOrder = m_SortingOrder;
        g->localPosition = {(next() - 0.5f) * m_Area.x, (next() - 0.5f) * m_Area.y, m_Depth};
        // Leans the streak along its fall, in degrees: the default velocity (-60, -700) gives
        // atan2(-60, 700), about -4.9.
        if (m_Sway <= 0) g->localRotation = std::atan2(m_Velocity.x, -m_Velocity.y) * 57.2958f;
        m_Flakes.push_back({g, next() * 6.283f, 0.7f + 0.6f * next()});
    }
}

void WeatherParticles::Update() {
    float dt = Time::deltaTime;
    m_Time += dt;
    float halfW = m_Area.x / 2, halfH = m_Area.y / 2;
    for (Flake& f : m_Flakes) {
        if (!f.object) continue;
        Vec3& p = f.object->localPosition;
        p.x += m_Velocity.x * f.speed * dt + m_Sway * std::cos(m_Time * 1.3f + f.phase) * dt;
        p.y += m_Velocity.y * f.speed * dt;
        // Shifting by the whole area keeps the overshoot: with a height of 800, a flake at -403
        // comes back at 397 and not exactly on the edge. One shift per frame is enough while a
        // frame's move is smaller than the area.
        if (p.y < -halfH) p.y += m_Area.y;
        if (p.y > halfH) p.y -= m_Area.y;
        if (p.x < -halfW) p.x += m_Area.x;
        if (p.x > halfW) p.x -= m_Area.x;
    }
}

// ---- CupMatchRecorder ----

void CupMatchRecorder::Start() {
    GameRecords* r = GameRecords::Current();
    if (!r || g_Simulating || !IsCupMode(r->m_GameplayData.m_MatchMode)) return;
    m_Cup = CupContent::Get().CupOfMode(r->m_GameplayData.m_MatchMode);
    if (m_Cup < 0) return;
    CupSession::FillOpponent(m_Cup);
    // The listener captures this, which is why OnDestroy has to remove it. m_Recorded keeps a
    // second End event from counting.
    m_Listener = SoccerEvents::AddListener([this](const SoccerEvent& e) {
        if (e.kind != SoccerEvent::Kind::End || m_Recorded || g_Simulating) return;
        GameRecords* records = GameRecords::Current();
        if (!records) return;
        int mine = std::clamp(records->m_GameplayData.m_MyTeam, 0, 1);
        // The event gives the score by team number: with the person as team 1, 2:3 becomes 3
        // scored and 2 conceded.
        int scored = mine == 0 ? e.score0 : e.score1, conceded = mine == 0 ? e.score1 : e.score0;
        const CupData& cup = CupContent::Get().m_Cups[size_t(m_Cup)];
        CupProgress& p = CupStore::Progress(m_Cup);
        if (CupRules::RecordMatch(cup, p, scored, conceded, CupRules::Simulator())) {
            if (p.Finished(cup)) p.m_FinishedAt = int64_t(std::time(nullptr));
            CupStore::Save(m_Cup, &records->m_DataStorage);
            Log::Infof("Cup {}: round {} counted {}:{}", m_Cup, p.m_Round, scored, conceded);
        }
        // Set even if RecordMatch refused the result, so OnDestroy does not enter the same match
        // again as a forfeit.
        m_Recorded = true;
    });
}

void CupMatchRecorder::OnDestroy() {
    if (m_Listener >= 0) SoccerEvents::RemoveListener(m_Listener);
    m_Listener = -1;
    GameRecords* r = GameRecords::Current();
    if (m_Cup < 0 || m_Recorded || !r) return;
    // Left before the end: the leaving side has lost (the pause or leave button wrote it).
    const GameplayData& setup = r->m_GameplayData;
    // Unloading without m_GameEnded writes no result, and the round stays where it is.
    if (!setup.m_GameEnded) return;
    const CupData& cup = CupContent::Get().m_Cups[size_t(m_Cup)];
    CupProgress& p = CupStore::Progress(m_Cup);
    if (CupRules::RecordMatch(cup, p, 0, CupContent::Get().m_ForfeitGoals, CupRules::Simulator())) {
        if (p.Finished(cup)) p.m_FinishedAt = int64_t(std::time(nullptr));
        CupStore::Save(m_Cup, &r->m_DataStorage);
        Log::Infof("Cup {}: match left early, counted as a loss", m_Cup);
    }
    m_Recorded = true;
}

// ---- CupReturn ----

void CupReturn::Start() {
    GameRecords* r = GameRecords::Current();
    if (!r || !IsCupMode(r->m_GameplayData.m_MatchMode) || !r->m_GameplayData.m_GameEnded) return;
    int cup = CupContent::Get().CupOfMode(r->m_GameplayData.m_MatchMode);
    // The flag below is cleared only once the screen is known to exist. It has to be cleared so
    // that the next visit to the main menu does not open the cup again.
    if (cup < 0 || !UISystem::FindUIByName(CupContent::Get().m_Cups[size_t(cup)].m_ScreenName)) return;
    // Back from a cup match: the cup's table, over the hub.
    r->m_GameplayData.m_GameEnded = false;
    UISystem::RemoveUI("MainMenuUI");
    UISystem::ShowUI(CupContent::Get().m_Cups[size_t(cup)].m_ScreenName);
}

namespace {
// Runs during static initialisation, which registers the listener without a call from elsewhere;
// each load of MainMenu then gets its own CupReturn.
const bool g_CupReturn [[maybe_unused]] = [] {
    SceneManager::AddLoadedListener([](Scene& scene) {
        if (scene.Name() == "MainMenu") scene.CreateObject("CupReturn")->AddComponent<CupReturn>();
    });
    return true;
}();
}  // namespace

// ---- CupSession ----

namespace CupSession {

bool Simulating() { return g_Simulating; }

// The match set-up, a new random seed and the volume are taken aside first and put back last, and
// the clock is reset on both sides. The scene is stepped by hand at the fixed time step until End
// arrives or the time limit is reached. At the limit the score counts as it stands; a scene
// without a match control gives 0:0.
std::pair<int, int> PlayComputerMatch(uint64_t seed) {
    GameRecords* r = GameRecords::Current();
    GameplayData saved = r ? r->m_GameplayData : GameplayData{};
    // The person's match goes on from the same point of the run's random source.
    uint64_t resume = uint64_t(Random::Range(0, INT_MAX));
    g_Simulating = true;
    // Nobody hears the computer fixtures either.
    float volume = Audio::ListenerVolume();
    Audio::SetListenerVolume(0);
    Engine::ResetClock();
    Random::Seed(seed);
    bool ended = false;
    int id = SoccerEvents::AddListener([&](const SoccerEvent& e) { ended = ended || e.kind == SoccerEvent::Kind::End; });
    Scene& scene = SceneManager::LoadNow(kMatchScene);
    for (auto* animator : scene.FindComponents<Animator>(true)) animator->SetEnabled(false);
    std::pair<int, int> score{0, 0};
    if (SoccerGameControl* match = SoccerGameControl::m_Main) {
        match->m_ComputerOnly = true;
        match->Setup().m_GameMode = GameModes::Singleplayer;
        float simulated = 0;
        while (!ended && simulated < kMaxSimSeconds) {
            Engine::Step(Time::fixedDeltaTime);
            simulated += Time::fixedDeltaTime;
        }
        // Read again because the control may have changed while stepping; with anything but two
        // teams the score stays 0:0.
        if ((match = SoccerGameControl::m_Main) && match->m_Teams.size() == 2)
            score = {match->m_Teams[0]->m_Score, match->m_Teams[1]->m_Score};
    }
    SoccerEvents::RemoveListener(id);
    SceneManager::UnloadAll();
    Audio::StopAllSounds();
    Audio::SetListenerVolume(volume);
    Engine::ResetClock();
    // Continues from the number drawn before the simulation, so the draws made by the fixture have
    // no effect on what follows.
    Random::Seed(resume);
    g_Simulating = false;
    if (r) r->m_GameplayData = saved;
    return score;
}

void LoadMatch() {
    GameRecords* r = GameRecords::Current();
    int cup = r ? CupContent::Get().CupOfMode(r->m_GameplayData.m_MatchMode) : -1;
    if (cup < 0 || !SceneManager::Exists(kMatchScene)) {
        SceneManager::LoadScene(kMatchScene);
        return;
    }
    const CupData& data = CupContent::Get().m_Cups[size_t(cup)];
    CupProgress& p = CupStore::Progress(cup);
    // A finished cup has no fixtures left, and entries in m_Pending mean this round's were already
    // played, so entering the match again does not simulate them twice.
    if (p.Finished(data) || !p.m_Pending.empty()) {
        SceneManager::LoadScene(kMatchScene);
        return;
    }
    // Between frames, with the menu gone: the computer fixtures of this round, then the match.
    Engine::Post([cup] {
        GameRecords* records = GameRecords::Current();
        const CupData& d = CupContent::Get().m_Cups[size_t(cup)];
        CupProgress& progress = CupStore::Progress(cup);
        CupRules::SimulatePending(d, progress, [](uint64_t seed, const CupTeam&, const CupTeam&) { return PlayComputerMatch(seed); });
        CupStore::Save(cup, records ? &records->m_DataStorage : nullptr);
        SceneManager::LoadScene(kMatchScene);
    });
}

// Changes nothing when the cup has no next opponent. The characters are replaced only by a squad
// of exactly three, one for each slot on the set-up screen.
void FillOpponent(int cup) {
    GameRecords* r = GameRecords::Current();
    if (!r || cup < 0 || size_t(cup) >= CupContent::Get().m_Cups.size()) return;
    const CupData& data = CupContent::Get().m_Cups[size_t(cup)];
    int opponent = CupRules::Opponent(data, CupStore::Progress(cup));
    if (opponent < 0) return;
    const CupTeam& team = data.m_Teams[size_t(opponent)];
    r->m_OpponentData.m_PlayerName = team.m_TitleFarsi;
    r->m_OpponentData.m_PlayerAvatarSprite = team.m_Icon;
    r->m_OpponentData.m_IconNum = 0;
    if (team.m_Squad.size() == 3) r->m_OpponentData.m_CharactersNumber = team.m_Squad;
}

}  // namespace CupSession
}  // namespace tv
