/*
 * Animates interface objects by writing their position, scale, rotation or alpha. Entrances and
 * fades advance a progress value, either in Update or in a sequence that resumes each frame; loops
 * follow an accumulated phase or the game clock; and BaseScriptAnim runs one-off tweens through a
 * runner component placed on the target. Most capture the resting pose before moving anything, so
 * Start must run before a replay. Where scale is animated, restScale holds the settled size
 * meanwhile and is emptied when an entrance ends.
 */
#include "ui/UIAnimation.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIData.h"

namespace tv {

// A curve without keys means linear motion.
float UIAnim::Ease(const AnimationCurve& curve, float t) { return curve.m_Keys.empty() ? t : curve.Evaluate(t); }

// ---- UIAnimation ----

void UIAnimation::Reflect(FieldVisitor& v) {
    v.Field("AnimType", AnimType);
    v.Field("AutoPlay", AutoPlay);
    v.Field("Delay", Delay);
    v.Field("Speed", Speed);
    v.Field("AnimCurve", AnimCurve);
}

void UIAnimation::Start() {
    Timer = 0;
    // The rest pose has to be read before StartPose displaces the object, since every later pose
    // is computed from it.
    InitPosition = gameObject().localPosition;
    InitScale = gameObject().localScale;
    if (!AutoPlay) return;
    // Posed before the delay starts, so the object does not show at its resting place and then
    // jump away.
    StartPose();
    Invoke([this] { StartAnimation(); }, Delay);
}

void UIAnimation::StartPose() {
    GameObject& g = gameObject();
    switch (AnimType) {
        case AnimationTypes::SlideInRight: g.localPosition = InitPosition + Vec3(UIAnim::kSlideDistance, 0, 0); break;
        case AnimationTypes::SlideInLeft: g.localPosition = InitPosition - Vec3(UIAnim::kSlideDistance, 0, 0); break;
        case AnimationTypes::Grow:
            g.localScale = {0, 0};
            g.restScale = InitScale;
            break;
        case AnimationTypes::Spin:
            g.localScale = {0, InitScale.y};  // edge-on
            g.restScale = InitScale;
            break;
        default: break;
    }
}

// Replays from the beginning even in mid-run, because the pose is built from the stored rest and
// not from where the object is now.
void UIAnimation::StartAnimation() {
    Play = true;
    Timer = 0;
    StartPose();
}

void UIAnimation::Update() {
    if (!Play) return;
    // Advances a fixed amount per Update, not per second: a run takes 1 / (Speed * kFrameStep)
    // updates, rounded up, whatever the frame time.
    Timer += Speed * UIAnim::kFrameStep;
    if (Timer >= 1) {
        // Held at exactly 1: the last Apply lands on the end of the curve, and UIAnimationLoop
        // reads Timer to learn that the entrance is over.
        Timer = 1;
        Play = false;
    }
    Apply(UIAnim::Ease(AnimCurve, Timer));
    // Cleared only after the last pose has been applied, when localScale itself is the settled
    // size.
    if (!Play) gameObject().restScale = {};
}

// Here e is the eased progress: at 0.25 a slide still has three quarters of its distance to go. A
// curve that rises above 1 carries the slide past its rest, or the growth beyond full size, before
// settling.
void UIAnimation::Apply(float e) {
    GameObject& g = gameObject();
    const float d = UIAnim::kSlideDistance;
    switch (AnimType) {
        case AnimationTypes::SlideInRight: g.localPosition = InitPosition + Vec3(d - d * e, 0, 0); break;
        case AnimationTypes::SlideInLeft: g.localPosition = InitPosition + Vec3(-d + d * e, 0, 0); break;
        case AnimationTypes::Grow: g.localScale = InitScale * e; break;
        case AnimationTypes::Spin: {
            // A turn about the vertical axis, seen from the front: the width follows cos.
            float degrees = 90 - 90 * e;
            // At e = 0 the angle is 90 degrees and the width 0; at 0.5 it is 45 degrees and about
            // 0.71 of the width; at 1 the full width is back.
            g.localScale = {InitScale.x * std::cos(degrees * kDeg2Rad), InitScale.y};
            break;
        }
        default: break;
    }
}

// ---- UIAnimationLoop ----

void UIAnimationLoop::Reflect(FieldVisitor& v) {
    v.Field("AnimType", AnimType);
    v.Field("Speed", Speed);
    v.Field("Radius", Radius);
    v.Field("AnimEnable", AnimEnable);
    v.Field("StartAnim", StartAnim);
    v.Field("UIImage", UIImage);
    v.Field("UIText", UIText_);
}

void UIAnimationLoop::Start() {
    // References set beforehand win; only missing ones are looked up on this object.
    if (!StartAnim) StartAnim = GetComponent<UIAnimation>();
    if (!UIImage) UIImage = GetComponent<Image>();
    if (!UIText_) UIText_ = GetComponent<UIText>();
}

void UIAnimationLoop::TakeRest() {
    // Taken once the entrance is over, so a grow-in's zero scale is never the rest.
    InitScale = gameObject().localScale;
    InitRotation = gameObject().localRotation;
    if (UIImage) InitColor = UIImage->m_Color;
    m_HasRest = true;
}

void UIAnimationLoop::Update() {
    // An entrance that does not play by itself holds the loop back until it has been started and
    // has finished.
    if (StartAnim && StartAnim->Timer < 1) return;
    if (!AnimEnable) return;
    if (!m_HasRest) TakeRest();
    // The phase is in radians, so a full cycle takes pi / Speed seconds, about 3.1 at Speed 1. It
    // stands still while AnimEnable is off and picks up from the same point.
    timer += Speed * 2 * Time::deltaTime;
    float s = std::sin(timer);
    switch (AnimType) {
        case UIAnimationLoopTypes::Scale:
            gameObject().localScale = InitScale * (1 + Radius * s);
            gameObject().restScale = InitScale;
            break;
        case UIAnimationLoopTypes::Alpha:
            if (UIImage) {
                Color c = InitColor;
                // The image's own alpha is the peak, not the middle: with alpha 1 and Radius 0.25
                // it swings between 0.5 and 1.
                c.a = InitColor.a + (s - 1) * Radius;
                UIImage->m_Color = c;
            }
            break;
        case UIAnimationLoopTypes::Rotate: gameObject().localRotation = InitRotation + Radius * s; break;
        default: break;
    }
}

// Does nothing before the first animated frame, when no rest has been taken. The phase is kept,
// and a loop still enabled moves the object again on its next Update.
void UIAnimationLoop::ResetUIAnim() {
    if (!m_HasRest) return;
    gameObject().localScale = InitScale;
    gameObject().restScale = {};
    gameObject().localRotation = InitRotation;
    if (UIImage) UIImage->m_Color = InitColor;
}

// ---- entrances on game time ----

void UIAnimation_FadeIn::Reflect(FieldVisitor& v) { v.Field("m_AnimSpeed", m_AnimSpeed); }
void UIAnimation_FadeIn::Start() { StartSequence(Co_Fade()); }

Sequence UIAnimation_FadeIn::Co_Fade() {
    auto* image = GetComponent<Image>();
    if (!image) co_return;
    // The image's own alpha is the target, so it must be read before it is zeroed. From alpha 0.5
    // at speed 2 the fade lasts a quarter of a second; an image already at 0 skips the loop.
    Color start = image->m_Color;
    float a = 0;
    image->SetAlpha(0);
    while (a < start.a) {
        co_await NextFrame();
        a += m_AnimSpeed * Time::deltaTime;
        image->SetAlpha(std::min(a, start.a));
    }
    image->m_Color = start;
}

void UIAnimation_GrowIn::Reflect(FieldVisitor& v) { v.Field("m_AnimSpeed", m_AnimSpeed); }
void UIAnimation_GrowIn::Start() {
    if (!m_UIData) m_UIData = &UIData::Get();
    StartSequence(Co_Grow());
}

Sequence UIAnimation_GrowIn::Co_Grow() {
    float p = 0;
    gameObject().localScale = {0, 0};
    // Tells the settled size while localScale is still zero; the entrance always ends at scale 1,
    // whatever the object had before.
    gameObject().restScale = {1, 1};
    while (p < 1) {
        float s = UIAnim::Ease(m_UIData->m_AnimInCurve_2, p);
        gameObject().localScale = {s, s};
        co_await NextFrame();
        p += m_AnimSpeed * Time::deltaTime;
    }
    // Set outright, because the loop ends without drawing p = 1 and the curve need not end at 1.
    gameObject().localScale = {1, 1};
    gameObject().restScale = {};
}

void UIAnimation_MoveIn::Reflect(FieldVisitor& v) {
    v.Field("m_Offset", m_Offset);
    v.Field("m_Time", m_Time);
    v.Field("m_AutoStart", m_AutoStart);
}

void UIAnimation_MoveIn::Start() {
    if (!m_UIData) m_UIData = &UIData::Get();
    m_Rest = gameObject().localPosition;
    // Displaced even without m_AutoStart, so the object waits at its offset until StartMove is
    // called.
    gameObject().localPosition = m_Rest + Vec3(m_Offset);
    if (m_AutoStart) StartMove();
}

void UIAnimation_MoveIn::StartMove() {
    // Ends a move in progress, so that two sequences never write the position in turn.
    StopAllSequences();
    StartSequence(Co_Move());
}

Sequence UIAnimation_MoveIn::Co_Move() {
    Vec3 from = m_Rest + Vec3(m_Offset);
    float t = 0;
    // An m_Time of 0 skips the loop and with it the division; the object goes straight to its
    // rest.
    while (t < m_Time) {
        float e = Mathf::Clamp01(UIAnim::Ease(m_UIData->m_AnimInCurve_1, t / m_Time));
        gameObject().localPosition = Vec3::Lerp(from, m_Rest, e);
        co_await NextFrame();
        t += Time::deltaTime;
    }
    gameObject().localPosition = m_Rest;
}

void UIAnim_Start::Reflect(FieldVisitor& v) {
    v.Field("m_StartOffset", m_StartOffset);
    v.Field("m_Delay", m_Delay);
    v.Field("m_Speed", m_Speed);
}

void UIAnim_Start::Start() {
    m_Origin = gameObject().localPosition;
    gameObject().localPosition = m_Origin + Vec3(m_StartOffset);
    StartSequence(Co_Move());
}

Sequence UIAnim_Start::Co_Move() {
    if (m_Delay > 0) co_await WaitSeconds(m_Delay);
    Vec3 from = m_Origin + Vec3(m_StartOffset);
    float p = 0;
    for (;;) {
        co_await NextFrame();
        // The distance left to 1.1 shrinks by the same share each moment, so 1 is reached after
        // about ln(11) / m_Speed seconds: 1.2 at speed 2.
        p += (1.1f - p) * m_Speed * Time::deltaTime;  // eases out, and the 0.1 makes it arrive
        if (p >= 1) break;
        gameObject().localPosition = Vec3::Lerp(from, m_Origin, p);
    }
    gameObject().localPosition = m_Origin;
}

void UIAnim_StartGrow::Start() { StartGrow(); }

void UIAnim_StartGrow::StartGrow() {
    StopAllSequences();
    StartSequence(Co_Grow());
}

Sequence UIAnim_StartGrow::Co_Grow() {
    float p = 0;
    gameObject().localScale = {0, 0};
    gameObject().restScale = {1, 1};
    while (p < 1) {
        co_await NextFrame();
        p += kRate * Time::deltaTime;
        // Progress may pass 1 on a long frame; the cap keeps the object from showing larger than
        // its final size.
        float s = std::min(p, 1.0f);
        gameObject().localScale = {s, s};
    }
    gameObject().localScale = {1, 1};
    gameObject().restScale = {};
}

// ---- timed loops ----

void LoopSequenceAnim::Reflect(FieldVisitor& v) {
    v.Field("m_Type", m_Type);
    v.Field("m_StartDelay", m_StartDelay);
    v.Field("m_Duration", m_Duration);
    v.Field("m_LoopDelay", m_LoopDelay);
}

void LoopSequenceAnim::OnEnable() {
    m_P = 0;
    StartSequence(Co_Loop());
}

// The sequence only computes m_P; the pose is drawn here every frame, so during both delays the
// object holds its p = 0 pose.
void LoopSequenceAnim::Update() { Apply(m_P); }

Sequence LoopSequenceAnim::Co_Loop() {
    m_P = 0;
    co_await WaitSeconds(m_StartDelay);
    for (;;) {
        float t = 0;
        // Progress runs from 0 to just under 1 and then drops back to 0, so a subclass needs equal
        // poses at 0 and 1 to loop without a jump.
        while (t < m_Duration) {
            m_P = m_Duration > 0 ? t / m_Duration : 1;
            co_await NextFrame();
            t += Time::deltaTime;
        }
        m_P = 0;
        co_await WaitSeconds(m_LoopDelay);
    }
}

void UiAnim_Loop_ScaleA::Reflect(FieldVisitor& v) {
    LoopSequenceAnim::Reflect(v);
    v.Field("m_Radius", m_Radius);
}

void UiAnim_Loop_ScaleA::Apply(float p) {
    // Two full waves per run, so p = 0 and p = 1 match. With type 2 the axes are a quarter wave
    // apart: at p = 0 the height is at its peak, at p = 0.125 the width is, which reads as a
    // wobble.
    float a = 4 * kPi * p;
    Vec2 s{1, 1};
    if (m_Type == 0 || m_Type == 2) s.x += m_Radius * std::sin(a);
    if (m_Type == 1 || m_Type == 2) s.y += m_Radius * std::cos(a);
    gameObject().localScale = s;
    gameObject().restScale = {1, 1};
}

void UIAnimLoop_RotateA::Apply(float p) {
    float r = 0;
    // Types 0 and 1 swing 10 degrees either way, twice per run. Type 2 makes one whole turn, whose
    // end at 360 looks the same as 0.
    if (m_Type == 0 || m_Type == 1) r = 10 * std::sin(4 * kPi * p);
    else if (m_Type == 2) r = 360 * p;
    gameObject().localRotation = r;
}

// ---- loops on the game clock ----

void UIAnimation_Shake_A::Reflect(FieldVisitor& v) {
    v.Field("m_Radius", m_Radius);
    v.Field("m_Speed", m_Speed);
}
// Replaces the rotation instead of adding to it, so the swing is centred on 0. Objects of equal
// speed move in step, as they share the game clock.
void UIAnimation_Shake_A::Update() { gameObject().localRotation = m_Radius * std::sin(m_Speed * Time::time); }

void UIAnimation_Shake_B::Reflect(FieldVisitor& v) {
    v.Field("m_Radius", m_Radius);
    v.Field("m_Speed", m_Speed);
}
void UIAnimation_Shake_B::Update() {
    float s = 1 + m_Radius * std::sin(m_Speed * Time::time);
    gameObject().localScale = {s, s};
    gameObject().restScale = {1, 1};
}

void UIAnimation_Spin::Reflect(FieldVisitor& v) { v.Field("m_Speed", m_Speed); }
// Keeps the angle within one turn as time grows: 90 degrees per second after 5 seconds gives 450,
// stored as 90.
void UIAnimation_Spin::Update() { gameObject().localRotation = std::fmod(m_Speed * Time::time, 360.0f); }

void RandomShake::Reflect(FieldVisitor& v) {
    v.Field("m_Radius", m_Radius);
    v.Field("m_Speed", m_Speed);
}
void RandomShake::Update() {
    float t = Time::time;
    // The x wave runs at twice the rate of the y wave, giving a repeating path around the parent's
    // origin; the object's own x and y are overwritten and only z is kept.
    gameObject().localPosition = {m_Radius * std::cos(10 * m_Speed * t), m_Radius * std::sin(5 * m_Speed * t),
                                  gameObject().localPosition.z};
}

void SwingAngle::Reflect(FieldVisitor& v) {
    v.Field("m_Speed", m_Speed);
    v.Field("m_Range", m_Range);
}
void SwingAngle::Start() { m_Rest = gameObject().localRotation; }
// Swings around the rotation found in Start, unlike UIAnimation_Shake_A, which swings around 0.
void SwingAngle::Update() { gameObject().localRotation = m_Rest + m_Range * std::sin(m_Speed * Time::time); }

void SwingLinear::Reflect(FieldVisitor& v) {
    v.Field("m_Speed", m_Speed);
    v.Field("m_Radius", m_Radius);
    v.Field("m_Axis", m_Axis);
}
void SwingLinear::Start() { m_Rest = gameObject().localPosition; }
void SwingLinear::Update() {
    // The axis is not normalised, so its length scales the reach: axis (2, 0, 0) with radius 5
    // moves 10 units each way.
    gameObject().localPosition = m_Rest + m_Axis * (m_Radius * std::sin(m_Speed * Time::time));
}

void Swing_A::Reflect(FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("Radius", Radius);
    v.Field("Axis", Axis);
}
void Swing_A::Start() { m_Rest = gameObject().Position(); }
void Swing_A::Update() {
    m_Progress += Speed * Time::deltaTime;
    if (m_Progress >= 1) {
        // Swapping the ends and restarting at 0 describes the same point, so the turn shows no
        // jump. Each leg takes about 1 / Speed seconds.
        m_Progress = 0;
        m_Forward = !m_Forward;
    }
    // Radius is the whole travel here: 10 means 5 units to either side of the rest along a unit
    // axis.
    Vec3 a = m_Rest - Axis * (Radius / 2), b = m_Rest + Axis * (Radius / 2);
    gameObject().SetPosition(m_Forward ? Vec3::Lerp(a, b, m_Progress) : Vec3::Lerp(b, a, m_Progress));
}

// ---- on demand ----

void AlphaAnim::Reflect(FieldVisitor& v) {
    v.Field("m_CanvasGroup", m_CanvasGroup);
    v.Field("m_ChangeActiveOnEnd", m_ChangeActiveOnEnd);
}

void AlphaAnim::Awake() {
    if (!m_CanvasGroup) m_CanvasGroup = GetComponent<CanvasGroup>();
    // The fades use the group without a null check, so one is added when the object has none.
    // Awake must have run before a fade is started.
    if (!m_CanvasGroup) m_CanvasGroup = gameObject().AddComponent<CanvasGroup>();
}

void AlphaAnim::StartFadeOut(bool changeActive) {
    m_ChangeActive = changeActive;
    m_Direction = -1;
    // Starts from full alpha whatever the current value, so a fade-out begun during a fade-in
    // jumps to opaque first.
    m_CanvasGroup->m_Alpha = 1;
}

void AlphaAnim::StartFadeIn(bool changeActive) {
    m_ChangeActive = changeActive;
    m_Direction = 1;
    m_CanvasGroup->m_Alpha = 0;
    // Alpha is already 0 at this point, so the object does not appear at full strength when it is
    // switched on.
    if (changeActive) gameObject().SetActive(true);
}

void AlphaAnim::Update() {
    if (m_Direction == 0) return;
    float& a = m_CanvasGroup->m_Alpha;
    a += kStep * float(m_Direction);
    // Repeated float steps may stop a hair short of 0 or 1. The margin ends the fade on that step
    // and the exact value is then written.
    if (m_Direction < 0 && a <= 0.0001f) {
        a = 0;
        m_Direction = 0;
        if (m_ChangeActive) gameObject().SetActive(false);
    } else if (m_Direction > 0 && a >= 0.9999f) {
        a = 1;
        m_Direction = 0;
    }
}

void FadeControl::Reflect(FieldVisitor& v) { v.Field("m_FadeImage", m_FadeImage); }
void FadeControl::Awake() { m_Current = this; }
void FadeControl::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}
void FadeControl::Start() {
    if (m_FadeImage) m_FadeImage->gameObject().SetActive(false);
    StartFadeIn();
}

void FadeControl::StartFadeIn() {
    StopAllSequences();
    // Fading in the scene means fading out the image that covers it, hence alpha from 1 to 0; the
    // image is switched off afterwards. StartFadeOut leaves it on and opaque.
    StartSequence(Co_Fade(1, 0, kFadeInRate, true));
}

void FadeControl::StartFadeOut() {
    StopAllSequences();
    StartSequence(Co_Fade(0, 1, kFadeOutRate, false));
}

Sequence FadeControl::Co_Fade(float from, float to, float rate, bool hideAtEnd) {
    if (!m_FadeImage) co_return;
    m_FadeImage->gameObject().SetActive(true);
    float a = from;
    m_FadeImage->SetAlpha(a);
    // The exact comparison can end because min and max cut the last step off at the target value
    // itself.
    while (a != to) {
        co_await NextFrame();
        float step = rate * Time::deltaTime;
        a = to > from ? std::min(to, a + step) : std::max(to, a - step);
        m_FadeImage->SetAlpha(a);
    }
    if (hideAtEnd) m_FadeImage->gameObject().SetActive(false);
}

void ScreenLightEffect::Reflect(FieldVisitor& v) { v.Field("m_ScreenImage", m_ScreenImage); }
void ScreenLightEffect::Awake() { m_Main = this; }
void ScreenLightEffect::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void ScreenLightEffect::StartEffect() {
    StopAllSequences();
    StartSequence(Co_Flash());
}

void ScreenLightEffect::SetColor(Color c) {
    if (!m_ScreenImage) return;
    // Stored fully transparent, so setting a colour shows nothing until the flash raises the
    // alpha.
    c.a = 0;
    m_ScreenImage->m_Color = c;
}

Sequence ScreenLightEffect::Co_Flash() {
    if (!m_ScreenImage) co_return;
    float p = 0;
    while (p <= 1) {
        // Half a sine wave: 0 at the start, kPeak at p = 0.5 and back to 0 at p = 1. Only alpha
        // changes, so a colour given by SetColor holds for the flash.
        m_ScreenImage->SetAlpha(kPeak * std::sin(kPi * p));
        co_await NextFrame();
        p += kRate * Time::deltaTime;
    }
    // Goes back to white, so a colour must be set again before each tinted flash.
    m_ScreenImage->m_Color = Color{1, 1, 1, 0};
}

// ---- BaseScriptAnim ----

namespace {

// Runs the tweens of one target, one per kind, and dies with it.
class TweenRunner : public Component {
public:
    enum Kind { Position, Anchored, Alpha, Scale, ShakeX, kKinds };

    // apply(p) with p from 0 to 1 over `time`, counting the frame it starts in.
    void Run(Kind kind, float time, std::function<void(float)> apply, std::function<void()> finish = {}) {
        if (m_Running[kind]) StopSequence(m_Running[kind]);
        m_Running[kind] = 0;
        SequenceId id = StartSequence(Co_Tween(kind, time, std::move(apply), std::move(finish)));
        // A tween of zero time can finish inside StartSequence and clear its slot before the id is
        // known. Storing that id unchecked would mark the slot busy with a finished tween.
        m_Running[kind] = scene().Sequences().IsRunning(id) ? id : 0;
    }

private:
    Sequence Co_Tween(Kind kind, float time, std::function<void(float)> apply, std::function<void()> finish) {
        // With a time of 0.5 and frames of 0.25 the first call gets 0.5 and the next frame gets 1.
        // A time of 0 or less goes straight to apply(1).
        float elapsed = Time::deltaTime;
        while (time > 0 && elapsed < time) {
            apply(elapsed / time);
            co_await NextFrame();
            elapsed += Time::deltaTime;
        }
        apply(1);
        // Reached only by a tween that runs to its end; one that is replaced never calls its
        // finish.
        if (finish) finish();
        m_Running[kind] = 0;
    }
    SequenceId m_Running[kKinds] = {};

public:
    bool IsRunning(Kind kind) const { return m_Running[kind] != 0; }
    float m_ShakeRest = 0;  // a shake started during a shake keeps the first rest
};

TweenRunner* RunnerOf(GameObject& target) {
    if (auto* r = target.GetComponent<TweenRunner>()) return r;
    return target.AddComponent<TweenRunner>();
}

}  // namespace

void BaseScriptAnim::Awake() { m_Main = this; }
void BaseScriptAnim::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void BaseScriptAnim::MoveFromTo(GameObject* t, Vec3 start, Vec3 end, float time) {
    if (!t) return;
    // The callback holds a bare pointer to the target, which works because the runner sits on that
    // same object.
    RunnerOf(*t)->Run(TweenRunner::Position, time, [t, start, end](float p) { t->localPosition = Vec3::Lerp(start, end, p); });
}

void BaseScriptAnim::MoveUIFromTo(RectTransform* r, Vec2 start, Vec2 end, float time) {
    if (!r) return;
    RunnerOf(r->gameObject())->Run(TweenRunner::Anchored, time,
                                   [r, start, end](float p) { r->m_AnchoredPosition = Vec2::Lerp(start, end, p); });
}

void BaseScriptAnim::FadeImageFromTo(Image* image, float start, float end, float time) {
    if (!image) return;
    RunnerOf(image->gameObject())->Run(TweenRunner::Alpha, time,
                                       [image, start, end](float p) { image->SetAlpha(start + (end - start) * p); });
}

void BaseScriptAnim::Resize(GameObject* t, float startSize, float endSize, float time) {
    if (!t) return;
    RunnerOf(*t)->Run(TweenRunner::Scale, time, [t, startSize, endSize](float p) {
        float s = startSize + (endSize - startSize) * p;
        t->localScale = {s, s};
        // Shrinking away, the start is the size worth rasterising texts for.
        const float rest = endSize != 0 ? endSize : startSize;
        // Growing from 0 to 1 reports 1 throughout, and shrinking from 1 to 0 also reports 1. At p
        // = 1 the value is emptied, as localScale is final.
        t->restScale = p < 1 ? Vec2{rest, rest} : Vec2{};
    });
}

// Shares the Scale slot with Grow, so whichever is called last takes over.
void BaseScriptAnim::Shrink(GameObject* t, float time) { Resize(t, 1, 0, time); }
void BaseScriptAnim::Grow(GameObject* t, float time) { Resize(t, 0, 1, time); }

void BaseScriptAnim::Shake(GameObject* t, float time) {
    if (!t) return;
    TweenRunner* runner = RunnerOf(*t);
    // Must come before Run, which fills the slot. If the rest is 100 and a second shake starts
    // while x is 108, 100 is kept and the object does not creep sideways.
    if (!runner->IsRunning(TweenRunner::ShakeX)) runner->m_ShakeRest = t->localPosition.x;
    float restX = runner->m_ShakeRest;
    runner->Run(
        TweenRunner::ShakeX, time,
        [t, restX, time](float p) {
            // Back to seconds, so a longer shake has more swings, not slower ones.
            float secs = p * time;
            t->localPosition.x = restX + kShakeAmplitude * std::sin(kShakeFrequency * secs);
        },
        [t, restX] { t->localPosition.x = restX; });
}

TV_COMPONENT(UIAnimation);
TV_COMPONENT(UIAnimationLoop);
TV_COMPONENT(UIAnimation_FadeIn);
TV_COMPONENT(UIAnimation_GrowIn);
TV_COMPONENT(UIAnimation_MoveIn);
TV_COMPONENT(UIAnim_Start);
TV_COMPONENT(UIAnim_StartGrow);
TV_COMPONENT(UiAnim_Loop_ScaleA);
TV_COMPONENT(UIAnimLoop_RotateA);
TV_COMPONENT(UIAnimation_Shake_A);
TV_COMPONENT(UIAnimation_Shake_B);
TV_COMPONENT(UIAnimation_Spin);
TV_COMPONENT(RandomShake);
TV_COMPONENT(SwingAngle);
TV_COMPONENT(SwingLinear);
TV_COMPONENT(Swing_A);
TV_COMPONENT(AlphaAnim);
TV_COMPONENT(FadeControl);
TV_COMPONENT(ScreenLightEffect);
TV_COMPONENT(BaseScriptAnim);

}  // namespace tv
