#pragma once
// What the match calls outside itself: the screens (head-up display, kick-off, goal, end and
// pause screens), the on-screen controls, the powers and the link to the other device. Every
// call has a do-nothing default, so a match runs headless to its end with none of them; the
// match screens install one implementation for their scene (SoccerHooks::Set) and take it
// away again when they go (SoccerHooks::Clear with the same pointer).
//
// Match events (goals, kicks, pick-ups, the end) go to any number of listeners; tools such as
// `tarvona sim soccer` record them.
#include <functional>
#include <string>

#include "platform/GameObject.h"

namespace tv {

class SoccerPlayer;

class SoccerHooks {
public:
    virtual ~SoccerHooks() = default;

    // Screens, by the names content knows them as.
    virtual void OpenInGameUI() {}                  // "SoccerInGameUI", at scene start
    virtual void CloseInGameUI() {}                 // at the end of the match
    virtual void SetHudVisible(bool visible) {}     // hidden during the kick-off screen and the pause
    virtual void SetControlsVisible(bool visible) {}
    virtual void OpenMatchStartUI() {}              // "MatchStartUI"
    virtual void CloseMatchStartUI() {}
    // "SoccerGoalUI": `showMultiply` while the double-score power runs; the face of `lastOwner`.
    virtual void OpenGoalUI(bool showMultiply, SoccerPlayer* lastOwner) {}
    virtual void CloseGoalUI() {}
    virtual void OpenEndUI() {}                     // "SoccerEndUI"; reads the result from GameplayData
    virtual void OpenPauseUI() {}                   // "PauseUI"

    // Powers. The points a goal by `team` is worth now: 2 while a double-score power used by
    // that team is in effect, else 1.
    virtual int GoalPoints(int team) { return 1; }
    virtual bool DoubleScoreActive() { return false; }

    // The person's controls (Joystick): button B pressed this frame (switch player without
    // the ball); the technique button and the two captions the team keeps in step.
    virtual bool SwitchButtonPressed() { return false; }
    virtual void SetTechniqueButton(bool shown, float fill) {}
    virtual void SetButtonCaptions(bool attacking) {}

    // Two-device mode: game messages ("eg0", "eg2") and the team position text.
    virtual void SendGameMessage(const std::string& message) {}
    virtual void SendPositions(const std::string& text) {}

    // The current implementation; the defaults when none is installed.
    static SoccerHooks& Get();
    static void Set(SoccerHooks* hooks);
    // Removes `hooks` if it is still the installed one.
    static void Clear(SoccerHooks* hooks);
};

// Whatever writes a person-controlled player's inputs each frame. The human control
// component registered as "PlayerControl" derives from this; a team creates one per player.
class SoccerInputDriver : public Component {
public:
    SoccerPlayer* m_TargetPlayer = nullptr;
    virtual void UpdateControl() {}
};

struct SoccerEvent {
    enum class Kind { Goal, Kick, Pickup, End };
    Kind kind = Kind::Goal;
    float t = 0;       // match seconds (SoccerGameControl::m_MatchTime)
    int team = -1;     // scoring / kicking / taking team; for End the winner or -1 on a draw
    int player = -1;   // index in SoccerGameControl::m_Players, -1 when none
    int result = -1;   // End: the result as written to GameplayData (0, 1 or 2)
    bool shot = false; // Kick: a shot rather than a pass
    int score0 = 0, score1 = 0;
};

class SoccerEvents {
public:
    using Listener = std::function<void(const SoccerEvent&)>;
    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static void Emit(const SoccerEvent& event);
};

}  // namespace tv
