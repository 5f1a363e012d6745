/*
 * Plays a shared controller's states on one game object. EnsureController loads the named
 * controller on first need, binds the parts its clips animate and enters the default state. From
 * then on LateUpdate calls Advance, which moves time on, sends the clip events passed, tries one
 * transition and writes the pose, in that order. Parameter values sit in m_Values in the
 * controller's parameter order, the playing state in m_Current and, during a cross-fade, the
 * outgoing one in m_Previous. The counters m_Entries and m_Loads let code notice that a handler
 * entered a state or that the controller was loaded again.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
using namespace anim;

TV_COMPONENT(Animator);

namespace {

// Bounds the passes FireEvents walks through in one step, so a long step over a very short loop
// cannot send an unlimited run of events.
constexpr int kMaxWrapsPerFrame = 64;

// "body.svg" + "_flash" -> "body_flash.svg"
std::string Variant(const std::string& rest, std::string_view suffix) {
    // A dot counts as the start of an extension when no slash follows it: "a.b/body" with "_flash"
    // gives "a.b/body_flash" and the folder name stays whole.
    auto dot = rest.find_last_of('.');
    auto slash = rest.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return rest + std::string(suffix);
    return rest.substr(0, dot) + std::string(suffix) + rest.substr(dot);
}

// Serves to undo a multiplication. A factor this close to zero has wiped out the original value,
// so the fallback is returned instead of a huge quotient.
float SafeDiv(float v, float by, float fallback) { return std::fabs(by) < 1e-6f ? fallback : v / by; }

}  // namespace

void Animator::Reflect(FieldVisitor& v) {
    v.Field("m_Controller", m_Controller);
    v.Field("m_Speed", m_Speed);
    v.Field("m_ApplyOnAwake", m_ApplyOnAwake);
}

// Loading this early lets the default state's first pose show before the first LateUpdate.
void Animator::Awake() {
    if (m_Controller.empty()) return;  // may be set by code before Start
    if (EnsureController() && m_ApplyOnAwake) ApplyPose();
}

void Animator::Start() {
    if (m_Controller.empty()) {
        Report("no-controller", Who() + ": no controller set");
        return;
    }
    EnsureController();
}

void Animator::LateUpdate() {
    // A name that failed to load is tried again on each call. The line after this one catches
    // m_Controller being changed directly, which leaves m_Loaded with the old name.
    if (!m_Data && (m_Controller.empty() || !EnsureController())) return;
    if (m_Loaded != m_Controller && !EnsureController()) return;
    Advance(Time::deltaTime * std::max(0.0f, m_Speed));
}

// ---- controller and parts ----------------------------------------------------------------

bool Animator::EnsureController() {
    if (m_Data && m_Loaded == m_Controller) return true;
    return Load();
}

// Clears what depended on the old controller before asking for the new one, so after a failed load
// there is neither data nor a part list to work on.
bool Animator::Load() {
    // Counted even when the load fails, so that a ParameterSlot resolved earlier no longer matches
    // and looks its name up again.
    ++m_Loads;
    m_Data = nullptr;
    // These are indexes into the old controller's parameters, and Param uses them without a range
    // check.
    m_RecentParams.fill(-1);
    m_Loaded = m_Controller;
    m_Parts.clear();
    m_Bound = false;
    m_Current = m_Previous = {};
    m_FadeDuration = 0;
    if (m_Controller.empty()) {
        Report("no-controller", Who() + ": no controller set");
        return false;
    }
    m_Data = Animations::Get(m_Controller);  // a missing or broken one is logged there
    if (!m_Data) return false;
    // The values and the parts must be ready before Enter, because it calls OnStateEnter and a
    // handler may use parameters at once.
    m_Values.clear();
    for (auto& p : m_Data->parameters) m_Values.push_back(p.defaultValue);
    Bind();
    Enter(m_Data->defaultState, 0, 0);
    return true;
}

// Loads even when the name is unchanged, so calling it again also resets the parameters and
// restarts the default state.
void Animator::SetController(std::string_view name) {
    m_Controller = std::string(name);
    Load();
}

// Parts, both pose buffers and the controller's bindings share one index, the one Track::binding
// holds. The look of a part at this moment becomes its rest pose, to which clips add offsets or
// apply factors.
void Animator::Bind() {
    m_Parts.assign(m_Data->bindings.size(), Part{});
    m_Pose.assign(m_Parts.size(), PartPose{});
    m_FadePose.assign(m_Parts.size(), PartPose{});
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        const Binding& b = m_Data->bindings[i];
        Part& p = m_Parts[i];
        p.channels = b.channels;
        p.object = b.path.empty() ? &gameObject() : gameObject().Find(b.path);
        // A missing part keeps its place with a null object, so the indexes stay aligned;
        // ApplyPose passes over it and the other parts still animate.
        if (!p.object) {
            Report("part:" + b.path, Who() + ": controller " + m_Data->name + " animates part \"" + b.path +
                                         "\", which this object does not have");
            continue;
        }
        p.renderer = p.object->GetComponent<SpriteRenderer>();
        if (!p.renderer && (b.channels & (kColor | kSprite)))
            Report("renderer:" + b.path, Who() + ": part \"" + b.path + "\" has colour or picture keys but no SpriteRenderer");
        p.restPosition = p.wrotePosition = p.object->localPosition.xy();
        p.restRotation = p.wroteRotation = p.object->localRotation;
        p.restScale = p.wroteScale = p.object->localScale;
        p.restActive = p.wroteActive = p.object->activeSelf();
        if (p.renderer) {
            p.restColor = p.wroteColor = p.renderer->m_Color;
            p.restSprite = p.wroteSprite = p.renderer->m_Sprite.name;
        }
        // The "wrote" fields hold what was last put into the part, the "last" fields the offset or
        // factor contained in it. ApplyPose needs both to find the new rest value when other code
        // changes the part. Nothing is applied yet, hence zero offsets and factors of one.
        p.lastPosition = {0, 0};
        p.lastRotation = 0;
        p.lastScale = {1, 1};
        p.lastColor = Color::White();
    }
    m_Bound = true;
}

// Looks the parts up again and takes their present look as rest, while the state, its time and the
// parameters carry on.
void Animator::Rebind() {
    if (!EnsureController()) return;
    Bind();
}

// ---- reporting -----------------------------------------------------------------------------

std::string Animator::Who() const {
    std::string who = "Animator on \"" + gameObject().name + "\"";
    if (!m_Loaded.empty()) who += " (" + m_Loaded + ")";
    return who;
}

// The key decides whether a line was logged before, so a bad call repeated every frame logs once.
// When the set holds more than 256 keys nothing further is logged, which also bounds its size.
void Animator::Report(const std::string& key, const std::string& line) const {
    if (m_Reported.size() > 256 || !m_Reported.insert(key).second) return;
    Log::Error(line);
}

// Turns a name into an index into m_Values, or reports the problem and returns -1, which callers
// must check. It is const for the getters, yet may load the controller. Recently found indexes are
// compared first, so repeated use of a few names avoids FindParameter.
int Animator::Param(std::string_view name, ParamType wanted, const char* use) const {
    if (!const_cast<Animator*>(this)->EnsureController()) return -1;
    int i = -1;
    for (int recent : m_RecentParams)
        if (recent >= 0 && m_Data->parameters[recent].name == name) {
            i = recent;
            break;
        }
    if (i < 0 && (i = m_Data->FindParameter(name)) >= 0) {
        // Moves the entries back one place, dropping the last, to make room in front. A hit does
        // not reorder them, so the order follows lookups rather than use.
        std::copy_backward(m_RecentParams.begin(), m_RecentParams.end() - 1, m_RecentParams.end());
        m_RecentParams[0] = i;
    }
    if (i < 0) {
        Report("param:" + std::string(name), Who() + ": no parameter \"" + std::string(name) + "\" (" + use + ")");
        return -1;
    }
    ParamType type = m_Data->parameters[i].type;
    // Int and float stand in for each other, as both are stored as floats. A trigger can be read
    // as a bool but not set as one; the test compares the text of use, so GetBool must go on
    // passing exactly that string.
    bool fits = type == wanted || (wanted == ParamType::Float && type == ParamType::Int) ||
                (wanted == ParamType::Int && type == ParamType::Float) ||
                (wanted == ParamType::Bool && type == ParamType::Trigger && std::string_view(use) == "GetBool");
    if (!fits) {
        Report("type:" + std::string(name), Who() + ": parameter \"" + std::string(name) + "\" is a " + ParamTypeName(type) +
                                                ", not a " + ParamTypeName(wanted) + " (" + use + ")");
        return -1;
    }
    return i;
}

// ---- parameters ----------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger, "SetTrigger"); i >= 0) m_Values[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger, "ResetTrigger"); i >= 0) m_Values[i] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, ParamType::Bool, "SetBool"); i >= 0) m_Values[i] = value ? 1.0f : 0.0f;
}
// Resolves the name once per load and keeps the index in the caller's slot, -1 included, so a bad
// name is not searched for again until the next load. While the counts match the name is ignored,
// so a slot must stay with one animator and one name.
void Animator::SetBool(ParameterSlot& slot, std::string_view name, bool value) {
    if (!EnsureController()) return;
    if (slot.loads != m_Loads) slot = {Param(name, ParamType::Bool, "SetBool"), m_Loads};
    if (slot.index >= 0) m_Values[slot.index] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(ParameterSlot& slot, std::string_view name, float value) {
    if (!EnsureController()) return;
    if (slot.loads != m_Loads) slot = {Param(name, ParamType::Float, "SetFloat"), m_Loads};
    // Rounding keeps an int parameter whole, so exact Equals conditions can match: 1.6 is stored
    // as 2.
    if (slot.index >= 0) m_Values[slot.index] = m_Data->parameters[slot.index].type == ParamType::Int ? std::round(value) : value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, ParamType::Float, "SetFloat"); i >= 0)
        m_Values[i] = m_Data->parameters[i].type == ParamType::Int ? std::round(value) : value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, ParamType::Int, "SetInteger"); i >= 0) m_Values[i] = float(value);
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, ParamType::Bool, "GetBool");
    return i >= 0 && m_Values[i] != 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, ParamType::Float, "GetFloat");
    return i >= 0 ? m_Values[i] : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, ParamType::Int, "GetInteger");
    return i >= 0 ? int(std::lround(m_Values[i])) : 0;
}

// ---- states --------------------------------------------------------------------------------

const std::string& Animator::CurrentStateName() const {
    // Gives the returned reference something lasting to refer to when no state is playing.
    static const std::string none;
    return m_Data && m_Current.state >= 0 ? m_Data->states[m_Current.state].name : none;
}

bool Animator::IsInState(std::string_view state) const {
    if (!const_cast<Animator*>(this)->EnsureController()) return false;
    if (m_Data->FindState(state) < 0)
        Report("state:" + std::string(state), Who() + ": no state \"" + std::string(state) + "\" (IsInState)");
    return CurrentStateName() == state;
}

// Counts passes instead of staying within 0 to 1: 2.5 is halfway through the third pass of a loop.
// A state that does not loop also runs on past 1 while its pose holds.
float Animator::NormalizedTime() const { return m_Current.time; }

void Animator::Play(std::string_view state, float normalizedTime) { CrossFade(state, 0, normalizedTime); }

// Enters the state regardless of transitions and conditions, and restarts it if it is already
// playing. The parts change at the next ApplyPose, not here.
void Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
    if (!EnsureController()) return;
    int i = m_Data->FindState(state);
    if (i < 0) {
        Report("state:" + std::string(state), Who() + ": no state \"" + std::string(state) + "\"");
        return;
    }
    Enter(i, std::max(0.0f, normalizedTime), std::max(0.0f, seconds));
}

void Animator::ResetToDefault() {
    if (!EnsureController()) return;
    // Done before Enter so that an OnStateEnter handler already sees the default values.
    for (size_t i = 0; i < m_Values.size(); ++i) m_Values[i] = m_Data->parameters[i].defaultValue;
    Enter(m_Data->defaultState, 0, 0);
}

// Loading, Play, CrossFade, resets and transitions all change state here. With a fade the old
// state moves to m_Previous and plays on beneath the new one; a fade already running is cut short,
// since one previous state is kept. The callback comes last, after the entry is counted, so a
// handler may itself enter another state.
void Animator::Enter(int state, float normalizedTime, float fade) {
    if (fade > 0 && m_Current.state >= 0) {
        m_Previous = m_Current;
        m_FadeTime = 0;
        m_FadeDuration = fade;
    } else {
        m_FadeDuration = 0;
    }
    m_Current = {state, normalizedTime};
    // FireEvents leaves out the start of its range, so without this flag an event at the entry
    // time would be missed.
    m_IncludeStart = true;
    ++m_Entries;
    if (OnStateEnter) OnStateEnter(m_Data->states[state].name);
}

float Animator::StateDuration(const State& s) const {
    if (s.clip) return s.clip->duration;
    // A blend lasts as long as its mix of the two clips around the parameter.
    float v = m_Values[s.blendParameter];
    if (v <= s.blend.front().at) return s.blend.front().clip->duration;
    if (v >= s.blend.back().at) return s.blend.back().clip->duration;
    for (size_t i = 0; i + 1 < s.blend.size(); ++i)
        if (v <= s.blend[i + 1].at) {
            // With a 0.8 s clip at 0 and a 0.4 s clip at 1, a parameter of 0.25 gives a duration
            // of 0.7 s.
            float w = Mathf::InverseLerp(s.blend[i].at, s.blend[i + 1].at, v);
            return Mathf::Lerp(s.blend[i].clip->duration, s.blend[i + 1].clip->duration, w);
        }
    return s.blend.back().clip->duration;
}

// The result is normalised time per second: a 0.8 s clip at speed 1.2 gives 1.5, so a 0.1 s frame
// adds 0.15. A negative speed parameter counts as zero and freezes the state, and the lower bound
// on the duration prevents a division by zero.
float Animator::StateRate(const State& s) const {
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= std::max(0.0f, m_Values[s.speedParameter]);
    return speed / std::max(1e-4f, StateDuration(s));
}

const Clip* Animator::EventClip(const State& s) const {
    if (s.clip) return s.clip;
    // The heaviest clip of the blend speaks for it.
    float v = m_Values[s.blendParameter];
    // The clip nearest the parameter has the largest weight. On a tie the earlier one stays,
    // because the comparison is strict.
    const BlendPoint* best = &s.blend.front();
    for (auto& b : s.blend)
        if (std::fabs(b.at - v) < std::fabs(best->at - v)) best = &b;
    return best->clip;
}

// ---- stepping ------------------------------------------------------------------------------

void Animator::Advance(float seconds) {
    if (!m_Data || m_Current.state < 0) return;
    seconds = std::max(0.0f, seconds);
    if (m_FadeDuration > 0) {
        // The outgoing state keeps moving during the fade instead of freezing, but its events are
        // no longer sent.
        m_Previous.time += seconds * StateRate(m_Data->states[m_Previous.state]);
        m_FadeTime += seconds;
        if (m_FadeTime >= m_FadeDuration) m_FadeDuration = 0;
    }
    const State& s = m_Data->states[m_Current.state];
    const float from = m_Current.time;
    m_Current.time += seconds * StateRate(s);
    const bool includeStart = std::exchange(m_IncludeStart, false);
    // Comparing the count rather than the state also catches a handler that restarts the same
    // state.
    const unsigned entries = m_Entries;
    FireEvents(s, from, m_Current.time, includeStart);
    // A handler that played another state has decided this frame; its start events come next frame.
    if (m_Entries == entries && TryTransition(from)) {
        // Events at the start of the new state belong to this frame.
        m_IncludeStart = false;
        // The range has no length, so just the events exactly at the entry time go out. The flag
        // is cleared before this call, not after, so that a handler entering another state here
        // leaves that state's own flag set for the next frame.
        FireEvents(m_Data->states[m_Current.state], m_Current.time, m_Current.time, true);
    }
    // With poses off, time, events and transitions still run.
    if (!s_PosesOff) ApplyPose();
}

void Animator::FireEvents(const State& s, float from, float to, bool includeStart) {
    const Clip* clip = EventClip(s);
    if (!clip || clip->events.empty() || to < from) return;
    const unsigned entries = m_Entries;
    // The range is open at its start and closed at its end, so an event exactly on the border of
    // two steps is sent once, by the earlier step.
    auto passes = [&](float x) { return (x > from || (includeStart && x >= from)) && x <= to; };
    if (!s.loop) {
        // Past the end both limits become 1 and nothing passes any more, so an event at the very
        // end is sent once although time runs on.
        from = std::min(from, 1.0f);
        to = std::min(to, 1.0f);
        for (auto& e : clip->events) {
            if (!passes(e.time / clip->duration)) continue;
            gameObject().SendAnimationEvent(e.name);
            if (m_Entries != entries) return;
        }
        return;
    }
    // Events are repeated at whole-number offsets, one per pass. For a step from 0.9 to 2.1, an
    // event at 0 is sent at 1 and 2, and one halfway through the clip at 1.5. Going pass by pass
    // keeps them in time order.
    int first = int(std::floor(from));
    int last = std::min(int(std::floor(to)), first + kMaxWrapsPerFrame);
    for (int k = first; k <= last; ++k)
        for (auto& e : clip->events) {
            float x = float(k) + e.time / clip->duration;
            if (!passes(x)) continue;
            gameObject().SendAnimationEvent(e.name);
            // The old state is over once a handler has entered another, so its remaining events
            // are dropped.
            if (m_Entries != entries) return;
        }
}

// An empty list holds, which lets a transition depend on its exit time alone.
bool Animator::ConditionsHold(const Transition& t) const {
    for (auto& c : t.conditions) {
        float v = m_Values[c.parameter];
        bool ok = false;
        switch (c.op) {
            case Condition::Op::Set: ok = v != 0; break;
            case Condition::Op::Equals: ok = v == c.value; break;
            case Condition::Op::NotEquals: ok = v != c.value; break;
            case Condition::Op::Greater: ok = v > c.value; break;
            case Condition::Op::Less: ok = v < c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes the first transition that fits, so the list order is the priority. The argument is the
// state's time before this step.
bool Animator::TryTransition(float previousTime) {
    const State& s = m_Data->states[m_Current.state];
    const float now = m_Current.time;
    for (int index : s.transitions) {
        const Transition& t = m_Data->transitions[size_t(index)];
        if (t.hasExitTime) {
            bool reached;
            // A step can jump over the stretch between the exit point and the end of a pass. With
            // exit time 0.8, going from 0.75 to 1.05 ends at 0.05 of the next pass, but
            // floor(0.25) = 0 is above floor(-0.05) = -1, so the exit still counts.
            if (s.loop && t.exitTime < 1) {
                // Once per pass: past the exit point of this pass, or a pass wrapped over it.
                reached = now - std::floor(now) >= t.exitTime ||
                          std::floor(now - t.exitTime) > std::floor(previousTime - t.exitTime);
            } else {
                // Time is compared uncut here: 2 on a looping state means after two passes, and
                // 1.5 on one that does not loop waits half its length beyond the end.
                reached = now >= t.exitTime;
            }
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Reached once the whole transition is accepted, so a trigger whose companion conditions
        // fail stays set for a later step. Clearing before Enter preserves a trigger that an
        // OnStateEnter handler sets.
        for (auto& c : t.conditions)
            if (m_Data->parameters[c.parameter].type == ParamType::Trigger) m_Values[c.parameter] = 0;
        Enter(t.to, 0, t.fade);
        return true;
    }
    return false;
}

// ---- pose ----------------------------------------------------------------------------------

void Animator::AddClip(const Clip& clip, float seconds, float weight, std::vector<PartPose>& pose) const {
    for (auto& track : clip.tracks) {
        PartPose& p = pose[track.binding];
        if (!track.position.empty()) {
            auto v = track.position.Sample(seconds);
            p.position += Vec2{v[0], v[1]} * weight;
        }
        if (!track.rotation.empty()) p.rotation += track.rotation.Sample(seconds)[0] * weight;
        if (!track.scale.empty()) {
            auto v = track.scale.Sample(seconds);
            p.scale += Vec2{v[0] - 1, v[1] - 1} * weight;
        }
        if (!track.color.empty()) {
            auto v = track.color.Sample(seconds);
            p.color = {p.color.r + (v[0] - 1) * weight, p.color.g + (v[1] - 1) * weight, p.color.b + (v[2] - 1) * weight,
                       p.color.a + (v[3] - 1) * weight};
        }
        // Pictures cannot be mixed, so the clip with the larger weight supplies them, and the
        // first one added wins a tie. The last key not later than the time applies, or the first
        // key before that.
        if (!track.sprite.empty() && weight > p.spriteWeight) {
            const SpriteKey* k = &track.sprite.front();
            for (auto& key : track.sprite)
                if (key.time <= seconds) k = &key;
            // Points into the controller's clip data, so a pose must not be used after its
            // controller is gone.
            p.sprite = &k->sprite;
            p.spriteWeight = weight;
        }
        if (!track.active.empty() && weight > p.activeWeight) {
            const ActiveKey* k = &track.active.front();
            for (auto& key : track.active)
                if (key.time <= seconds) k = &key;
            p.active = k->active ? 1 : 0;
            p.activeWeight = weight;
        }
    }
}

// Starts from the neutral pose, so nothing from the previous frame remains. Blended clips share
// one normalised time, and each is sampled at that share of its own duration, which keeps clips of
// different lengths in step.
void Animator::SampleState(const Playing& playing, std::vector<PartPose>& pose) const {
    std::fill(pose.begin(), pose.end(), PartPose{});
    const State& s = m_Data->states[playing.state];
    float t = s.loop ? playing.time - std::floor(playing.time) : std::min(playing.time, 1.0f);
    auto add = [&](const Clip& clip, float weight) { AddClip(clip, t * clip.duration, weight, pose); };
    if (s.clip) {
        add(*s.clip, 1);
        return;
    }
    float v = m_Values[s.blendParameter];
    if (v <= s.blend.front().at) return add(*s.blend.front().clip, 1);
    if (v >= s.blend.back().at) return add(*s.blend.back().clip, 1);
    for (size_t i = 0; i + 1 < s.blend.size(); ++i)
        if (v <= s.blend[i + 1].at) {
            float w = Mathf::InverseLerp(s.blend[i].at, s.blend[i + 1].at, v);
            add(*s.blend[i].clip, 1 - w);
            add(*s.blend[i + 1].clip, w);
            return;
        }
}

void Animator::ApplyPose() {
    if (!m_Data || m_Current.state < 0 || !m_Bound) return;
    SampleState(m_Current, m_Pose);
    if (m_FadeDuration > 0) {
        SampleState(m_Previous, m_FadePose);
        // Runs from 0, the old state alone, to 1, the new state alone.
        float w = Mathf::Clamp01(m_FadeTime / m_FadeDuration);
        for (size_t i = 0; i < m_Pose.size(); ++i) {
            PartPose& a = m_Pose[i];
            const PartPose& b = m_FadePose[i];
            a.position = Vec2::Lerp(b.position, a.position, w);
            // Angles are mixed as plain numbers, not by the shorter way round: halfway from 350 to
            // 0 is 175.
            a.rotation = Mathf::LerpUnclamped(b.rotation, a.rotation, w);
            a.scale = Vec2::Lerp(b.scale, a.scale, w);
            a.color = Color::Lerp(b.color, a.color, w);
            // Picture and active flag cannot be mixed, so they switch over at the middle of the
            // fade.
            if (w < 0.5f) {
                a.sprite = b.sprite;
                a.active = b.active;
            }
        }
    }
    for (size_t i = 0; i < m_Parts.size(); ++i) {
        Part& part = m_Parts[i];
        if (!part.object) continue;
        const PartPose& pose = m_Pose[i];
        GameObject& g = *part.object;
        // The channel bits cover what any of the controller's clips writes, not just the playing
        // one, so a part returns to rest in a state that has no keys for it.
        if (part.channels & kPosition) {
            // A value other than the one written last means other code moved the part, and the
            // rest position follows. With rest 10 and offset 6 the part was put at 16; if it is
            // now 20, the rest becomes 14. Testing the axes separately leaves the untouched one
            // exact.
            if (g.localPosition.x != part.wrotePosition.x) part.restPosition.x = g.localPosition.x - part.lastPosition.x;
            if (g.localPosition.y != part.wrotePosition.y) part.restPosition.y = g.localPosition.y - part.lastPosition.y;
            Vec2 out = part.restPosition + pose.position;
            g.localPosition.x = out.x;
            g.localPosition.y = out.y;
            part.wrotePosition = out;
            part.lastPosition = pose.position;
        }
        if (part.channels & kRotation) {
            if (g.localRotation != part.wroteRotation) part.restRotation = g.localRotation - part.lastRotation;
            g.localRotation = part.wroteRotation = part.restRotation + pose.rotation;
            part.lastRotation = pose.rotation;
        }
        if (part.channels & kScale) {
            // The same idea with division: rest 1 and factor 2 wrote 2, so finding -2, a mirrored
            // part, makes the rest -1.
            if (g.localScale.x != part.wroteScale.x)
                part.restScale.x = SafeDiv(g.localScale.x, part.lastScale.x, part.restScale.x);
            if (g.localScale.y != part.wroteScale.y)
                part.restScale.y = SafeDiv(g.localScale.y, part.lastScale.y, part.restScale.y);
            g.localScale = part.wroteScale = {part.restScale.x * pose.scale.x, part.restScale.y * pose.scale.y};
            part.lastScale = pose.scale;
        }
        if (part.renderer && (part.channels & kColor)) {
            Color& c = part.renderer->m_Color;
            auto rebase = [](float now, float wrote, float last, float& rest) {
                // While the last factor is about zero, as at the end of a fade-out, the rest value
                // cannot be worked back, so the old one stays.
                if (now != wrote) rest = SafeDiv(now, last, rest);
            };
            rebase(c.r, part.wroteColor.r, part.lastColor.r, part.restColor.r);
            rebase(c.g, part.wroteColor.g, part.lastColor.g, part.restColor.g);
            rebase(c.b, part.wroteColor.b, part.lastColor.b, part.restColor.b);
            rebase(c.a, part.wroteColor.a, part.lastColor.a, part.restColor.a);
            const Color& r = part.restColor;
            c = part.wroteColor = {r.r * pose.color.r, r.g * pose.color.g, r.b * pose.color.b, r.a * pose.color.a};
            part.lastColor = pose.color;
        }
        if (part.renderer && (part.channels & kSprite)) {
            std::string& name = part.renderer->m_Sprite.name;
            // A picture set by other code becomes the new rest picture, and variants are then
            // built from it.
            if (name != part.wroteSprite) part.restSprite = name;
            const std::string* want = pose.sprite;
            if (!want || want->empty()) name = part.restSprite;
            else if ((*want)[0] == '+') name = Variant(part.restSprite, std::string_view(*want).substr(1));
            else name = *want;
            part.wroteSprite = name;
        }
        if (part.channels & kActive) {
            if (g.activeSelf() != part.wroteActive) part.restActive = g.activeSelf();
            // A negative value means that no sampled clip has active keys for the part, so its
            // rest flag applies.
            bool want = pose.active < 0 ? part.restActive : pose.active == 1;
            if (g.activeSelf() != want) g.SetActive(want);
            part.wroteActive = want;
        }
    }
}

}  // namespace tv
