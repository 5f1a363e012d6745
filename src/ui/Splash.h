#pragma once
// The start-up scene and two screen adapters.
//
// SplashScreenControl fills the loading bar once the sign-in flow has finished its data
// transfer (GameplayData.m_CheckCompleteDataTransfer) and the device has a connection, at
// fillSpeed per second; a full bar loads m_NextSceneName in the background. Without a
// connection the bar waits where it is, unless the player chose to play offline.
//
// FirstSceneChoice picks where the start-up screen leads until the main menu exists: once the
// sign-in flow has finished its data transfer it writes the match set-up of the first battle
// (the tutorial on a first run, told by DataStorage.m_NotFirstTimeInGame; otherwise a
// single-player battle of the newest open level, which a restored account brings along).
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class ParticleBurst;
class DataStorage;
struct Contents;
struct GameplayData;
struct SceneLoad;

class SplashScreenControl : public Component {
public:
    Image* m_LoadingBar = nullptr;  // its fill amount is the bar
    float fillSpeed = 0.5f;
    std::string m_NextSceneName;
    // Loaded instead when m_NextSceneName does not exist in this build (logged).
    std::string m_FallbackSceneName;
    bool AllowSceneChange = true;
    std::shared_ptr<SceneLoad> aO;      // the running load, once started
    GameplayData* m_GameplayData = nullptr;
    DataStorage* m_DataStorage = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // Starts the background load once; later calls do nothing.
    void LoadNextScene();
    float Fill() const;

private:
    float m_Fill = 0;  // kept here as well, for a scene without a bar
};

// Three particle effects of the splash art.
class SplashAnimationBase : public Component {
public:
    ParticleBurst* m_Particle1 = nullptr;
    ParticleBurst* m_Particle2 = nullptr;
    ParticleBurst* m_Particle3 = nullptr;
    void Reflect(FieldVisitor& v) override;
    void StartParticle_1();
};

class FirstSceneChoice : public Component {
public:
    // Where the start-up screen leads: the tutorial battle on a first run, the main menu
    // afterwards (the splash's next scene is set from these).
    std::string m_FirstRunScene = "FightScene-1";
    std::string m_ReturningScene = "MainMenu";

    void Reflect(FieldVisitor& v) override;
    void Update() override;
    // Writes the first battle's set-up; true when it is the tutorial.
    static bool PrepareFirstBattle(const DataStorage& storage, const Contents& contents, GameplayData& setup);

private:
    bool m_Chosen = false;
};

// The frame rate the game asks for: the screen's refresh rate, rounded to a whole number
// (halves to the even neighbour). The platform says what the refresh rate is and reads the
// target back; without a refresh rate the target stays as it was.
class FixFrameRate : public Component {
public:
    static inline float s_RefreshRate = 0;     // set by the window, 0 when unknown
    static inline int s_TargetFrameRate = -1;  // -1: as fast as vsync allows
    static int RoundedRate(float refreshRate);
    void Start() override;
};

// Lays its rectangle out 900 units high and as wide as the screen's shape requires.
class CanvasSizeFix : public Component {
public:
    void Awake() override;
};

}  // namespace tv
