#pragma once
// What the chosen stadium and weather do to the match scene, the falling particles of a
// weather, and the link between a cup and the match scene: the result of a cup match is
// counted when the match ends (or when the person leaves it early), and the round's other
// fixtures are played as computer-against-computer matches in the same match scene, headless,
// before the person's match loads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class SpriteRenderer;

// Swaps the match field's art for the chosen stadium's and lays the chosen weather over it.
class MatchStadiumDresser : public Component {
public:
    GameObject* m_FieldArt = nullptr;   // the default stands and pitch ("field-art")
    GameObject* m_FieldParent = nullptr;
    int m_StadiumOverride = -1;         // content or tests: this stadium instead of the chosen one
    int m_WeatherOverride = -1;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
};

// Drops (rain), flakes (snow) or motes drifting across an area, wrapping round at its edges.
// Moves in game time, so a paused match holds them still.
class WeatherParticles : public Component {
public:
    SpriteRef m_Sprite;
    int m_Count = 60;
    Vec2 m_Area{1400, 800};      // centred on the object
    Vec2 m_Velocity{-60, -700};  // units per second
    float m_Sway = 0;            // sideways swing amplitude (snow)
    float m_SizeMin = 10, m_SizeMax = 18;
    Color m_Color = Color::White();
    float m_Depth = -300;        // in front of the players
    int m_SortingOrder = 0;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    size_t Count() const { return m_Flakes.size(); }

private:
    struct Flake {
        GameObject* object = nullptr;
        float phase = 0, speed = 1;
    };
    std::vector<Flake> m_Flakes;
    float m_Time = 0;
};

// Counts the person's cup match in its cup when it ends; leaving early counts as a loss.
class CupMatchRecorder : public Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    int m_Listener = -1;
    int m_Cup = -1;
    bool m_Recorded = false;
};

// Added to the main menu scene: back from a cup match, it opens that cup's screen.
class CupReturn : public Component {
public:
    void Start() override;
};

namespace CupSession {
// True while the round's computer fixtures are played in the match scene.
bool Simulating();
// Plays one computer-against-computer match in the match scene, headless, and returns its
// score; the scene is unloaded again. Only between scenes (a posted job), never from inside one.
std::pair<int, int> PlayComputerMatch(uint64_t seed);
// Starts the person's match of the current set-up: for a cup, first plays the round's other
// fixtures (once) and saves them; then loads "Soccer_Scene_1".
void LoadMatch();
// Writes the cup's opponent into OpponentData (name and picture) for the set-up screen.
void FillOpponent(int cup);
}  // namespace CupSession

}  // namespace tv
