#pragma once
// Plays an animator controller (AnimationData.h) on an object and its named parts.
//
// Time: in LateUpdate, after the components' Update and the sequences, the current state
// advances by Time::deltaTime × m_Speed × the state's speed (game time: a time scale of 0 or
// a speed of 0 freezes it). Then one transition may fire, then the pose is written. So a
// trigger set or a state played during Update shows in the same frame.
//
// Events fire exactly once each time the play head passes them: with a long frame that
// skips several key frames, across the wraps of a looping state (at most 64 wraps per
// frame), and an event at the very start of a state fires when the state is entered. They go
// to the animator's object through GameObject::SendAnimationEvent. A handler may Play another
// state; the rest of the old state's events in that frame are then dropped.
//
// Parts are written relative to their rest pose: the local position, rotation, scale and
// SpriteRenderer colour each part had when the animator bound it (Awake) are the pose a key
// value of 0 (position, rotation) or 1 (scale, colour) stands for. Every channel that any
// clip of the controller animates is written every frame, so a state that leaves a channel
// alone puts it back to rest. When game code changes an animated value itself (a facing
// flip of the scale, a new weapon picture), the animator notices the value is not what it
// wrote and takes it as the new rest, so the two do not fight. Positions keep their z.
//
// Unknown controller, state and parameter names (and a parameter used as the wrong type)
// are logged, once per name and animator.
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/anim/AnimationData.h"
#include "platform/anim/ParameterSlot.h"

namespace tv {

class SpriteRenderer;

class Animator : public Component {
public:
    // Headless simulators turn pose writing off: states, transitions, triggers and events run as
    // usual, only the parts are not moved.
    static inline bool s_PosesOff = false;

    std::string m_Controller;   // name under assets/animations
    float m_Speed = 1;          // 0 freezes; negative counts as 0
    bool m_ApplyOnAwake = true; // write the default state's first pose in Awake

    // Called whenever a state is entered (by Play, CrossFade, a transition or a reset).
    std::function<void(const std::string& state)> OnStateEnter;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // Switches to a state at once, from `normalizedTime` (0 start, 1 end of its clip).
    void Play(std::string_view state, float normalizedTime = 0);
    // Switches to a state, mixing from the current pose over `seconds`.
    void CrossFade(std::string_view state, float seconds, float normalizedTime = 0);

    using ParameterSlot = AnimatorParameterSlot;
    void SetBool(ParameterSlot& slot, std::string_view name, bool value);
    void SetFloat(ParameterSlot& slot, std::string_view name, float value);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name) const;  // also tells whether a trigger is waiting
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // "" before a controller is loaded.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    // Of the current state: 0 at its start, 1 at its end; a looping state keeps counting
    // (2.25 is a quarter into its third pass).
    float NormalizedTime() const;
    bool IsInTransition() const { return m_FadeDuration > 0; }

    // Parameters back to their defaults and the default state from its start.
    void ResetToDefault();
    // Loads another controller (parameters and state start over).
    void SetController(std::string_view name);
    // Finds the parts again and takes their current pose as rest (after parts were rebuilt).
    void Rebind();
    // Moves the animator on by `seconds` of its own time and writes the pose; LateUpdate
    // calls it with the scaled frame time. Tools use it to pose a figure.
    void Advance(float seconds);

    const anim::Controller* Controller() const { return m_Data; }

private:
    struct Part {
        GameObject* object = nullptr;
        SpriteRenderer* renderer = nullptr;
        unsigned channels = 0;
        // Rest pose, and what was last written with the offset it carried.
        Vec2 restPosition, wrotePosition, lastPosition;
        float restRotation = 0, wroteRotation = 0, lastRotation = 0;
        Vec2 restScale{1, 1}, wroteScale{1, 1}, lastScale{1, 1};
        Color restColor, wroteColor, lastColor;
        std::string restSprite, wroteSprite;
        bool restActive = true, wroteActive = true;
    };
    // One part's sampled values; identity means "at rest".
    struct PartPose {
        Vec2 position;
        float rotation = 0;
        Vec2 scale{1, 1};
        Color color = Color::White();
        const std::string* sprite = nullptr;
        float spriteWeight = 0;
        int active = -1;  // -1 rest, else 0 / 1
        float activeWeight = 0;
    };
    struct Playing {
        int state = -1;
        float time = 0;  // normalised, unbounded
    };

    bool EnsureController();
    bool Load();
    void Bind();
    void Enter(int state, float normalizedTime, float fade);
    float StateDuration(const anim::State& s) const;
    float StateRate(const anim::State& s) const;  // normalised time per second of animator time
    const anim::Clip* EventClip(const anim::State& s) const;
    void FireEvents(const anim::State& s, float from, float to, bool includeStart);
    bool TryTransition(float previousTime);
    bool ConditionsHold(const anim::Transition& t) const;
    void SampleState(const Playing& p, std::vector<PartPose>& pose) const;
    void AddClip(const anim::Clip& clip, float seconds, float weight, std::vector<PartPose>& pose) const;
    void ApplyPose();
    int Param(std::string_view name, anim::ParamType wanted, const char* use) const;
    void Report(const std::string& key, const std::string& line) const;
    std::string Who() const;

    const anim::Controller* m_Data = nullptr;
    std::string m_Loaded;  // the controller name m_Data came from ("" none)
    unsigned m_Loads = 0;  // counts Load(), so parameter slots know when to look again
    std::vector<float> m_Values;
    std::vector<Part> m_Parts;  // by binding
    std::vector<PartPose> m_Pose, m_FadePose;
    Playing m_Current, m_Previous;
    float m_FadeTime = 0, m_FadeDuration = 0;
    bool m_IncludeStart = false;  // the next event window starts inclusive (state just entered)
    unsigned m_Entries = 0;       // counts state entries, to notice a Play from an event handler
    bool m_Bound = false;
    mutable std::set<std::string, std::less<>> m_Reported;
    // Parameter indices found lately (first matches, most recent first): code sets the same few
    // parameters every frame, and a name compare here saves the search through the list.
    mutable std::array<int, 4> m_RecentParams{-1, -1, -1, -1};
};

}  // namespace tv
