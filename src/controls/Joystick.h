#pragma once
// The on-screen controls a scene shares between its walkers and players: a floating stick on
// the left of the screen and up to five buttons. One control set per scene, reached through
// Joystick::GeneralJoystick; the readers (the map's leader, the soccer match's player control)
// take the stick's direction and the buttons' states once a frame.
//
// Touch points: on Android every current touch; elsewhere the mouse (the stick sees it only
// while the left button is held, the buttons see the mouse position and the point (0, 0)).
// Screen positions are pixels with the origin bottom-left; images are placed in canvas units.
//
// Kept in this header (with inline registrations) so every scene that includes it links it.
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tv {

namespace Controls {
#ifdef __ANDROID__
inline constexpr bool kTouchPoints = true;
#else
inline constexpr bool kTouchPoints = false;
#endif
// Only touches left of this fraction of the width and below this fraction of the height
// reach the stick, so the buttons on the right and the bar at the top stay free.
inline constexpr float kStickAreaWidth = 0.6f;
inline constexpr float kStickAreaHeight = 0.9f;
// Where the mouse stands for the stick while its button is up: off every screen.
inline constexpr Vec2 kNoPoint{3000, -1000};

// Screen pixels into a canvas rectangle of that size.
inline Vec2 ScreenToRect(Vec2 pixels, Vec2 rectSize) {
    float w = Screen::width > 0 ? float(Screen::width) : 1, h = Screen::height > 0 ? float(Screen::height) : 1;
    return {pixels.x / w * rectSize.x, pixels.y / h * rectSize.y};
}
inline void PlaceAt(GameObject* image, Vec2 canvasPoint) {
    if (!image) return;
    if (auto* rt = image->GetComponent<RectTransform>()) {
        rt->m_AnchorMin = rt->m_AnchorMax = {0, 0};
        rt->m_AnchoredPosition = canvasPoint;
    }
}
}  // namespace Controls

class Joystick_Stick : public Component {
public:
    GameObject* Back = nullptr;   // the base ring
    GameObject* Stick = nullptr;  // the knob
    bool Hold = false;
    Vec2 StickDirection;
    Vec2 m_OriginPosition;        // screen pixels of the base
    bool m_PrevTouch = false;
    Vec2 m_MainRect{0, 0};        // canvas size the images live in; (0, 0): the current canvas
    Vec2 HitPosition;
    Vec2 m_RestPosition{300, 230};  // canvas units of the base while nobody holds it

    void Reflect(FieldVisitor& v) override {
        v.Field("Back", Back);
        v.Field("Stick", Stick);
        v.Field("m_MainRect", m_MainRect);
        v.Field("m_RestPosition", m_RestPosition);
    }

    void Start() override { Release(); }

    void Update() override {
        HitPosition = {};
        Hold = false;
        Vec2 touch;
        if (!FindTouch(touch)) {
            Release();
            return;
        }
        Hold = true;
        if (!m_PrevTouch) m_OriginPosition = touch;
        m_PrevTouch = true;
        Vec2 rect = RectSize();
        Controls::PlaceAt(Back, Controls::ScreenToRect(m_OriginPosition, rect));
        Controls::PlaceAt(Stick, Controls::ScreenToRect(touch, rect));
        if (Stick) Stick->SetActive(true);
        float h = Screen::height > 0 ? float(Screen::height) : 1;
        Vec2 offset = (touch - m_OriginPosition) / h;
        StickDirection = offset.Length() < 0.00001f ? Vec2{} : offset.Normalized();
        if (Vec2::Distance(touch, m_OriginPosition) > h / 5) {
            float t = Mathf::Clamp(5 * Time::deltaTime, 0, 1);
            m_OriginPosition = Vec2::Lerp(m_OriginPosition, touch, t);
        }
    }

    // The first touch point inside the stick's area.
    static bool FindTouch(Vec2& out) {
        auto inside = [](Vec2 p) {
            return p.x < Controls::kStickAreaWidth * float(Screen::width) &&
                   p.y < Controls::kStickAreaHeight * float(Screen::height);
        };
        if constexpr (Controls::kTouchPoints) {
            for (const Touch& t : Input::touches())
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && inside(t.position)) {
                    out = t.position;
                    return true;
                }
            return false;
        } else {
            Vec2 p = Input::GetMouseButton(0) ? Input::mousePosition() : Controls::kNoPoint;
            if (!inside(p)) return false;
            out = p;
            return true;
        }
    }

private:
    Vec2 RectSize() const { return m_MainRect.x > 0 && m_MainRect.y > 0 ? m_MainRect : UI::CanvasSize(); }
    void Release() {
        m_PrevTouch = false;
        StickDirection = {};
        Controls::PlaceAt(Back, m_RestPosition);
        Controls::PlaceAt(Stick, m_RestPosition);
        if (Stick) Stick->SetActive(false);
    }
};

class Joystick;

class JoystickButton : public Component {
public:
    bool Hold = false;
    bool PreHold = false;
    bool Pressed = false;
    Joystick* MyJoystick = nullptr;
    GameObject* ButtonShape = nullptr;  // drawn smaller while held; none: the button itself
    Vec2 HitPosition;                   // canvas units of the hit this frame

    void Reflect(FieldVisitor& v) override { v.Field("ButtonShape", ButtonShape); }
    void Start() override;

    void Update() override {
        Hold = Pressed = false;
        HitPosition = {};
        std::vector<Vec2> points = TouchPoints();
        if (points.empty()) {
            PreHold = false;
            Shape();
            return;
        }
        bool hit = false;
        UIElement element = UI::ComputeElement(gameObject());
        for (Vec2 p : points) {
            Vec2 canvas = UI::ScreenToCanvas(p);
            if (element.Contains(canvas)) {
                HitPosition = canvas;
                hit = true;
                break;
            }
        }
        if (hit) {
            if constexpr (Controls::kTouchPoints) {
                Pressed = !PreHold;
                Hold = PreHold = true;
            } else {
                Pressed = Input::GetMouseButtonDown(0);
                Hold = Input::GetMouseButton(0);
            }
            if (Pressed) Log::Info(gameObject().name + "- Pressed");
            if (Hold) Log::Info(gameObject().name + "- Hold");
        } else {
            Hold = PreHold = false;
        }
        Shape();
    }

    static std::vector<Vec2> TouchPoints() {
        std::vector<Vec2> points;
        if constexpr (Controls::kTouchPoints) {
            for (const Touch& t : Input::touches())
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) points.push_back(t.position);
        } else {
            points = {Input::mousePosition(), Vec2{0, 0}};
        }
        return points;
    }

private:
    void Shape() {
        GameObject* shape = ButtonShape ? ButtonShape : &gameObject();
        float s = Hold ? 0.9f : 1.0f;
        shape->localScale = {s, s};
    }
};

class Joystick : public Component {
public:
    static inline Joystick* GeneralJoystick = nullptr;

    Joystick_Stick* LeftStick = nullptr;
    JoystickButton* ButtonA = nullptr;
    JoystickButton* ButtonB = nullptr;
    JoystickButton* ButtonC = nullptr;
    JoystickButton* ButtonD = nullptr;
    JoystickButton* ButtonE = nullptr;
    GameObject* m_TechniqueFill = nullptr;
    GameObject* m_TechniqueLight = nullptr;
    std::vector<GameObject*> JoyButtonTexts;
    std::vector<std::string> JoyButtonStrings;

    void Reflect(FieldVisitor& v) override {
        v.Field("LeftStick", LeftStick);
        v.Field("ButtonA", ButtonA);
        v.Field("ButtonB", ButtonB);
        v.Field("ButtonC", ButtonC);
        v.Field("ButtonD", ButtonD);
        v.Field("ButtonE", ButtonE);
        v.Field("m_TechniqueFill", m_TechniqueFill);
        v.Field("m_TechniqueLight", m_TechniqueLight);
        v.Field("JoyButtonTexts", JoyButtonTexts);
        v.Field("JoyButtonStrings", JoyButtonStrings);
    }
    // Registered as soon as it exists, so walkers starting in the same frame find it.
    void Awake() override { GeneralJoystick = this; }
    void OnDestroy() override {
        if (GeneralJoystick == this) GeneralJoystick = nullptr;
    }

    // The stick's direction of the scene's control set, zero when there is none.
    static Vec2 StickDirection() {
        return GeneralJoystick && GeneralJoystick->LeftStick ? GeneralJoystick->LeftStick->StickDirection : Vec2{};
    }
    static bool StickHeld() { return GeneralJoystick && GeneralJoystick->LeftStick && GeneralJoystick->LeftStick->Hold; }
};

inline void JoystickButton::Start() { MyJoystick = Joystick::GeneralJoystick; }

namespace Controls {
template <class T>
std::unique_ptr<Component> Make() { return std::make_unique<T>(); }
inline const bool kRegistered [[maybe_unused]] =
    ComponentRegistry::Register("Joystick", typeid(Joystick), &Make<Joystick>) &&
    ComponentRegistry::Register("Joystick_Stick", typeid(Joystick_Stick), &Make<Joystick_Stick>) &&
    ComponentRegistry::Register("JoystickButton", typeid(JoystickButton), &Make<JoystickButton>);
}  // namespace Controls

}  // namespace tv
