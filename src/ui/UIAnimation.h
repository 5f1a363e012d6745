#pragma once
// Animation components of UI elements, set up in screen templates. They move the element's
// localPosition, localScale and localRotation (which the layout adds on top of the rect
// transform), or the alpha of its image or canvas group.
//
//  entrances  UIAnimation (slide, grow, spin; per frame), UIAnimation_FadeIn, _GrowIn,
//             _MoveIn, UIAnim_Start, UIAnim_StartGrow
//  loops      UIAnimationLoop, UiAnim_Loop_ScaleA, UIAnimLoop_RotateA, UIAnimation_Shake_A,
//             _Shake_B, _Spin, RandomShake, SwingAngle, SwingLinear, Swing_A
//  on demand  AlphaAnim (per frame), FadeControl, ScreenLightEffect, BaseScriptAnim
//
// Everything runs on game time (a pause freezes it) except UIAnimation and AlphaAnim, which
// step once per frame. Curves without keys ease linearly.
#include "data/AnimationCurve.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class CanvasGroup;
class RectTransform;
struct UIData;

enum class AnimationTypes { SlideInRight = 0, SlideInLeft = 1, SlideOut = 2, Grow = 3, Shrink = 4, Spin = 5 };
enum class UIAnimationLoopTypes { Scale = 0, Alpha = 1, Shake = 2, Rotate = 3, Spin = 4 };

namespace UIAnim {
constexpr float kSlideDistance = 400;
constexpr float kFrameStep = 0.04f;  // UIAnimation progress per frame at speed 1
// The curve at t, or t itself when the curve has no keys.
float Ease(const AnimationCurve& curve, float t);
}  // namespace UIAnim

class UIAnimation : public Component {
public:
    AnimationTypes AnimType = AnimationTypes::SlideInRight;
    bool AutoPlay = true;
    float Delay = 0;
    float Speed = 1;
    AnimationCurve AnimCurve;
    float Timer = 0;
    bool Play = false;
    Vec3 InitPosition;
    Vec2 InitScale{1, 1};

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void StartAnimation();

private:
    void StartPose();
    void Apply(float e);
};

class UIAnimationLoop : public Component {
public:
    UIAnimationLoopTypes AnimType = UIAnimationLoopTypes::Scale;
    float Speed = 1;
    float Radius = 0.1f;
    bool AnimEnable = true;
    float timer = 0;
    UIAnimation* StartAnim = nullptr;  // the element's entrance; found on the object if unset
    Image* UIImage = nullptr;
    UIText* UIText_ = nullptr;         // "UIText" in templates
    Vec2 InitScale{1, 1};
    float InitRotation = 0;
    Color InitColor = Color::White();

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    // Back to the resting scale, rotation and colour.
    void ResetUIAnim();

private:
    void TakeRest();
    bool m_HasRest = false;
};

class UIAnimation_FadeIn : public Component {
public:
    float m_AnimSpeed = 2;
    void Reflect(FieldVisitor& v) override;
    void Start() override;

private:
    Sequence Co_Fade();
};

class UIAnimation_GrowIn : public Component {
public:
    float m_AnimSpeed = 2;
    UIData* m_UIData = nullptr;  // the shared record unless set
    void Reflect(FieldVisitor& v) override;
    void Start() override;

private:
    Sequence Co_Grow();
};

class UIAnimation_MoveIn : public Component {
public:
    Vec2 m_Offset;
    float m_Time = 2;
    bool m_AutoStart = true;
    UIData* m_UIData = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void StartMove();

private:
    Sequence Co_Move();
    Vec3 m_Rest;
};

class UIAnim_Start : public Component {
public:
    Vec2 m_StartOffset;
    float m_Delay = 0;
    float m_Speed = 10;
    void Reflect(FieldVisitor& v) override;
    void Start() override;

private:
    Sequence Co_Move();
    Vec3 m_Origin;
};

class UIAnim_StartGrow : public Component {
public:
    static constexpr float kRate = 4;  // scale per second
    void Start() override;
    void StartGrow();

private:
    Sequence Co_Grow();
};

// Wait m_StartDelay, then repeat: progress 0 → 1 over m_Duration, back to 0, wait m_LoopDelay.
// A new round starts whenever the element is enabled.
class LoopSequenceAnim : public Component {
public:
    int m_Type = 0;
    float m_StartDelay = 1;
    float m_Duration = 1;
    float m_LoopDelay = 1;
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;
    float Progress() const { return m_P; }

protected:
    virtual void Apply(float p) = 0;

private:
    Sequence Co_Loop();
    float m_P = 0;
};

class UiAnim_Loop_ScaleA : public LoopSequenceAnim {
public:
    float m_Radius = 0.06f;
    void Reflect(FieldVisitor& v) override;

protected:
    void Apply(float p) override;
};

class UIAnimLoop_RotateA : public LoopSequenceAnim {
protected:
    void Apply(float p) override;
};

class UIAnimation_Shake_A : public Component {
public:
    float m_Radius = 10;
    float m_Speed = 10;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

class UIAnimation_Shake_B : public Component {
public:
    float m_Radius = 0.1f;
    float m_Speed = 10;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

class UIAnimation_Spin : public Component {
public:
    float m_Speed = 10;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

class RandomShake : public Component {
public:
    float m_Radius = 10;
    float m_Speed = 1;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

class SwingAngle : public Component {
public:
    float m_Speed = 10;
    float m_Range = 10;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    float m_Rest = 0;
};

class SwingLinear : public Component {
public:
    float m_Speed = 1;
    float m_Radius = 1;
    Vec3 m_Axis{0, 1, 0};
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    Vec3 m_Rest;
};

class Swing_A : public Component {
public:
    float Speed = 1;
    float Radius = 1;
    Vec3 Axis{0, 1, 0};
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    Vec3 m_Rest;
    float m_Progress = 0;
    bool m_Forward = true;
};

class AlphaAnim : public Component {
public:
    static constexpr float kStep = 0.1f;  // alpha per frame
    CanvasGroup* m_CanvasGroup = nullptr;  // the object's own unless set
    bool m_ChangeActiveOnEnd = false;
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    // Alpha 1 down to 0; with changeActive the element is switched off at the end.
    void StartFadeOut(bool changeActive);
    // Alpha 0 up to 1; with changeActive the element is switched on first.
    void StartFadeIn(bool changeActive);
    bool IsFading() const { return m_Direction != 0; }

private:
    int m_Direction = 0;  // -1 out, +1 in
    bool m_ChangeActive = false;
};

class FadeControl : public Component {
public:
    static inline FadeControl* m_Current = nullptr;
    static constexpr float kFadeInRate = 0.5f;   // alpha per second
    static constexpr float kFadeOutRate = 1.0f;
    Image* m_FadeImage = nullptr;  // a full-screen black image
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void StartFadeIn();
    // To black over a second.
    void StartFadeOut();

private:
    Sequence Co_Fade(float from, float to, float rate, bool hideAtEnd);
};

class ScreenLightEffect : public Component {
public:
    static inline ScreenLightEffect* m_Main = nullptr;
    static constexpr float kRate = 3;
    static constexpr float kPeak = 0.6f;
    Image* m_ScreenImage = nullptr;
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    // A flash: alpha 0.6·sin(πp), p from 0 at 3 per second, then clear white.
    void StartEffect();
    // The flash colour (kept transparent until the next flash).
    void SetColor(Color c);

private:
    Sequence Co_Flash();
};

// Tweens that code starts on a target: linear over `time` seconds of game time, ending
// exactly at the end value (in the first frame when time is shorter than that frame). Each
// runs on the target itself, so it ends with the target; a new tween of the same kind on the
// same target replaces the running one.
class BaseScriptAnim : public Component {
public:
    static inline BaseScriptAnim* m_Main = nullptr;
    static constexpr float kShakeAmplitude = 8;
    static constexpr float kShakeFrequency = 60;

    void Awake() override;
    void OnDestroy() override;

    static void MoveFromTo(GameObject* transform, Vec3 start, Vec3 end, float time);
    static void MoveUIFromTo(RectTransform* rectangle, Vec2 start, Vec2 end, float time);
    static void FadeImageFromTo(Image* image, float start, float end, float time);
    static void Resize(GameObject* transform, float startSize, float endSize, float time);
    static void Shrink(GameObject* transform, float time);
    static void Grow(GameObject* transform, float time);
    // local x = rest x + 8·sin(60·t) for `time` seconds, then back to rest.
    static void Shake(GameObject* transform, float time);
};

}  // namespace tv
