/*
 * Runs the start-up sequence and adapts the game to the screen. The splash bar and the first-scene
 * choice both wait for the same data-transfer flag in the game records; the choice writes the
 * battle set-up and the splash's next scene, and the splash loads that scene once its bar is full.
 * The remaining components trigger particles, set the target frame rate and size the canvas.
 */
#include "ui/Splash.h"

#include <cmath>

#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

namespace tv {

void SplashScreenControl::Reflect(FieldVisitor& v) {
    v.Field("m_LoadingBar", m_LoadingBar);
    v.Field("fillSpeed", fillSpeed);
    v.Field("m_NextSceneName", m_NextSceneName);
    v.Field("m_FallbackSceneName", m_FallbackSceneName);
    v.Field("AllowSceneChange", AllowSceneChange);
}

void SplashScreenControl::Awake() {
    if (auto* records = GameRecords::Current()) {
        // Pointers that are already set are kept; only empty ones are taken from the current
        // records.
        if (!m_GameplayData) m_GameplayData = &records->m_GameplayData;
        if (!m_DataStorage) m_DataStorage = &records->m_DataStorage;
    }
}

void SplashScreenControl::Start() {
    m_Fill = 0;
    if (m_LoadingBar) m_LoadingBar->m_FillAmount = 0;
}

float SplashScreenControl::Fill() const { return m_Fill; }

void SplashScreenControl::Update() {
    if (!m_GameplayData || !m_GameplayData->m_CheckCompleteDataTransfer) return;
    if (!DataStorage::CheckInternet() && !m_GameplayData->m_PlayingOffline) return;
    // Filling and loading never share an Update, so even a long frame that fills the bar at once
    // leaves one more frame before the load. FirstSceneChoice, waiting for the same flag, has set
    // the scene name by then. At a fillSpeed of 0.5 the bar takes two seconds.
    if (m_Fill < 1) {
        m_Fill = std::min(1.0f, m_Fill + fillSpeed * Time::deltaTime);
        if (m_LoadingBar) m_LoadingBar->m_FillAmount = m_Fill;
    } else {
        LoadNextScene();
    }
}

void SplashScreenControl::LoadNextScene() {
    // Update calls this every frame once the bar is full: aO stops a second load, and while
    // AllowSceneChange is false the full bar simply waits for it.
    if (!AllowSceneChange || aO) return;
    std::string name = m_NextSceneName;
    // Without a fallback the original name is passed on even if the scene is not in the build.
    if (!SceneManager::Exists(name) && !m_FallbackSceneName.empty()) {
        Log::Infof("Scene {} is not in this build; loading {}", name, m_FallbackSceneName);
        name = m_FallbackSceneName;
    }
    aO = SceneManager::LoadSceneAsync(name);
    aO->allowSceneActivation = true;
}

void SplashAnimationBase::Reflect(FieldVisitor& v) {
    v.Field("m_Particle1", m_Particle1);
    v.Field("m_Particle2", m_Particle2);
    v.Field("m_Particle3", m_Particle3);
}

void SplashAnimationBase::StartParticle_1() {
    for (auto* p : {m_Particle1, m_Particle2, m_Particle3})
        if (p) p->Play();
}

void FirstSceneChoice::Reflect(FieldVisitor& v) {
    v.Field("m_FirstRunScene", m_FirstRunScene);
    v.Field("m_ReturningScene", m_ReturningScene);
}

void FirstSceneChoice::Update() {
    auto* records = GameRecords::Current();
    if (m_Chosen || !records || !records->m_GameplayData.m_CheckCompleteDataTransfer) return;
    // Latched before the set-up is written, so later frames do not overwrite choices made since.
    m_Chosen = true;
    bool tutorial = PrepareFirstBattle(records->m_DataStorage, records->m_Contents, records->m_GameplayData);
    if (auto* splash = GetComponent<SplashScreenControl>())
        splash->m_NextSceneName = tutorial ? m_FirstRunScene : m_ReturningScene;
    Log::Infof("Start-up: {}", tutorial ? "first run, the tutorial battle comes next" : "the main menu comes next");
}

bool FirstSceneChoice::PrepareFirstBattle(const DataStorage& storage, const Contents& contents, GameplayData& setup) {
    setup.m_MatchMode = MatchModes::Friendly;
    setup.m_MyTeam = 0;
    if (!storage.m_NotFirstTimeInGame) {
        setup.m_GameMode = GameModes::Tutorial;
        setup.m_FieldNum = contents.m_Tutorial.m_LevelTheme;
        return true;
    }
    int level = storage.m_LastLevelNum;
    // With 3 levels a stored 7 becomes 2 and a negative number becomes 0. An empty list skips the
    // clamp, whose upper bound of -1 would lie below its lower one.
    if (!contents.m_Levels.empty()) level = std::clamp(level, 0, int(contents.m_Levels.size()) - 1);
    setup.m_GameMode = GameModes::Singleplayer;
    setup.m_LevelNum = level;
    setup.m_FieldNum = contents.m_Levels.empty() ? 0 : contents.m_Levels[size_t(level)].m_LevelTheme;
    return false;
}

// A screen reporting 59.94 gets 60.
int FixFrameRate::RoundedRate(float refreshRate) { return int(std::nearbyint(refreshRate)); }

void FixFrameRate::Start() {
    if (s_RefreshRate > 0) s_TargetFrameRate = RoundedRate(s_RefreshRate);
}

void CanvasSizeFix::Awake() {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) rect = gameObject().AddComponent<RectTransform>();
    float h = UI::kCanvasHeight;
    // A 1920 x 1080 screen gives 1600 x 900 units. A height of 0 would divide by zero, so the
    // canvas falls back to a square.
    float w = Screen::height > 0 ? float(Screen::width) / float(Screen::height) * h : h;
    rect->m_AnchorMin = rect->m_AnchorMax = {0.5f, 0.5f};
    rect->m_SizeDelta = {w, h};
}

TV_COMPONENT(SplashScreenControl);
TV_COMPONENT(SplashAnimationBase);
TV_COMPONENT(FirstSceneChoice);
TV_COMPONENT(FixFrameRate);
TV_COMPONENT(CanvasSizeFix);

}  // namespace tv
