/*
 * Turns touch or mouse input into presses, scroll drags, clicks and focus changes for one scene's
 * UI. Tick follows a single pointer at a time: Begin hit-tests and records what was pressed and
 * which scroll area surrounds it, Move may turn the press into a drag, and End clears the pointer
 * before it clicks. The free functions find a target from the topmost canvas down, then climb its
 * parents for a handler. m_Pointer and m_Focused hold raw pointers, so Forget has to be told of a
 * component before it goes away.
 */
#include "platform/ui/UIEvents.h"

#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"

namespace tv {
namespace {

// An enabled scroll area counts as a target even without a graphic, so a drag can start on its
// empty space.
bool IsTarget(const UIElement& e) {
    if (!e.blocksRaycasts) return false;
    for (auto& c : e.object->Components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->IsRaycastTarget()) return true;
        if (dynamic_cast<ScrollRect*>(c.get())) return true;
    }
    return false;
}

ScrollRect* ScrollFor(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->Parent()) {
        if (auto* s = g->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
        // The canvas's own object is checked before the climb stops, so a hit never scrolls an
        // area outside its canvas.
        if (g->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

namespace UI {

std::optional<UIHit> Raycast(Scene& scene, Vec2 p) {
    Vec2 size = CanvasSize();
    for (Canvas* canvas : CanvasesTopFirst(scene)) {
        auto elements = canvas->Elements(size, false);
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            if (IsTarget(*it) && it->Contains(p)) return UIHit{it->object, *it};
    }
    return std::nullopt;
}

// Being enabled is the only condition: a Selectable that is not interactable still ends the climb,
// and Begin then presses nothing instead of an ancestor behind it.
Selectable* SelectableFor(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->Parent()) {
        if (auto* s = g->GetComponent<Selectable>(); s && s->enabled()) return s;
        if (g->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool IsPointerOverUI(Scene& scene) {
    // Asked first because a press that began over UI counts even after the pointer has left it.
    if (auto* events = scene.FindService<UIEventSystem>(); events && events->PressIsOverUI()) return true;
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches())
            if (Raycast(scene, ScreenToCanvas(t.position))) return true;
        return false;
    }
    return Raycast(scene, ScreenToCanvas(Input::mousePosition())).has_value();
}

bool IsPointerOverUI() {
    Scene* scene = SceneManager::Active();
    return scene && IsPointerOverUI(*scene);
}

}  // namespace UI

bool UIEventSystem::PressIsOverUI() const {
    return (m_Pointer.active && m_Pointer.overUI) || m_ReleasedOverUIFrame == Time::frameCount;
}

void UIEventSystem::Focus(InputField* field) {
    if (m_Focused == field) return;
    m_Focused = field;
    InputField::NotifyKeyboard(field != nullptr);
}

void UIEventSystem::Forget(Component* component) {
    if (m_Pointer.pressed == component) m_Pointer.pressed = nullptr;
    if (m_Pointer.scroll == component) {
        // Move calls through scroll whenever dragging is set, so the two are cleared together.
        m_Pointer.scroll = nullptr;
        m_Pointer.dragging = false;
    }
    if (m_Focused == component) Focus(nullptr);
}

void UIEventSystem::Tick() {
    if (m_LastFrame == Time::frameCount) return;
    m_LastFrame = Time::frameCount;

    // A touch in progress, or any touch at all, takes precedence over the mouse.
    if ((m_Pointer.active && m_Pointer.fingerId >= 0) || (!m_Pointer.active && Input::touchCount() > 0)) {
        if (m_Pointer.active) {
            const Touch* touch = nullptr;
            for (const Touch& t : Input::touches())
                if (t.fingerId == m_Pointer.fingerId) touch = &t;
            // The finger vanished without an Ended phase: release at its last known point, which
            // may still click.
            if (!touch) {
                End(m_Pointer.last, false);
            } else {
                Vec2 p = UI::ScreenToCanvas(touch->position);
                if (touch->phase == TouchPhase::Canceled) {
                    End(p, true);
                } else {
                    Move(p);
                    if (touch->phase == TouchPhase::Ended) End(p, false);
                }
            }
        } else {
            for (const Touch& t : Input::touches()) {
                // A finger already resting on the screen is not adopted when the followed one
                // lifts; only a new touch starts a press.
                if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Ended) continue;
                Begin(t.fingerId, UI::ScreenToCanvas(t.position));
                break;
            }
            // A touch that began and ended within one frame.
            for (const Touch& t : Input::touches())
                if (m_Pointer.active && t.fingerId == m_Pointer.fingerId && t.phase == TouchPhase::Ended)
                    End(UI::ScreenToCanvas(t.position), false);
        }
        return;
    }

    bool held = Input::GetMouseButton(0);
    Vec2 p = UI::ScreenToCanvas(Input::mousePosition());
    if (Vec2 wheel = Input::mouseScrollDelta(); (wheel.x != 0 || wheel.y != 0) && !m_Pointer.dragging)
        if (auto hit = UI::Raycast(m_Scene, p))
            if (ScrollRect* scroll = ScrollFor(hit->object)) scroll->Scroll(wheel);
    if (!m_Pointer.active) {
        if (held || Input::GetMouseButtonDown(0)) {
            Begin(-1, p);
            if (!held) End(p, false);  // pressed and released between two frames
        }
    } else if (held) {
        Move(p);
    } else {
        // Moving first lets a quick release count as a drag: pressed at (100, 100) and released at
        // (100, 113), the distance 13 exceeds kDragThreshold, so inside a scroll area nothing is
        // clicked.
        Move(p);
        End(p, false);
    }
}

void UIEventSystem::Begin(int fingerId, Vec2 p) {
    m_Pointer = Pointer{};
    m_Pointer.active = true;
    m_Pointer.fingerId = fingerId;
    m_Pointer.start = m_Pointer.last = p;
    auto hit = UI::Raycast(m_Scene, p);
    m_Pointer.overUI = hit.has_value();
    if (hit) {
        Selectable* s = UI::SelectableFor(hit->object);
        if (s && s->IsInteractable()) {
            m_Pointer.pressed = s;
            s->SetPressed(true);
        }
        m_Pointer.scroll = ScrollFor(hit->object);
    }
    // A tap anywhere but on the focused field takes the focus away.
    if (m_Focused && m_Pointer.pressed != static_cast<Selectable*>(m_Focused)) m_Focused->Unfocus();
}

void UIEventSystem::Move(Vec2 p) {
    m_Pointer.last = p;
    if (!m_Pointer.dragging && m_Pointer.scroll && Vec2::Distance(p, m_Pointer.start) > kDragThreshold) {
        m_Pointer.dragging = true;
        if (m_Pointer.pressed) {
            m_Pointer.pressed->SetPressed(false);
            m_Pointer.pressed = nullptr;
        }
        // Starts from the press point, and Drag(p) follows at once, so the distance covered before
        // the threshold is passed on too.
        m_Pointer.scroll->BeginDrag(m_Pointer.start);
    }
    if (m_Pointer.dragging) {
        m_Pointer.scroll->Drag(p);
        return;
    }
    if (m_Pointer.pressed) {
        auto hit = UI::Raycast(m_Scene, p);
        m_Pointer.pressed->SetPressed(hit && UI::SelectableFor(hit->object) == m_Pointer.pressed);
    }
}

void UIEventSystem::End(Vec2 p, bool canceled) {
    Pointer was = m_Pointer;
    // Reset before the callbacks below, so that code they run finds no press in progress; the rest
    // works from the copy.
    m_Pointer = Pointer{};
    // Keeps PressIsOverUI true until the frame ends, so game code running later in it does not
    // take the release as its own tap.
    if (was.overUI) m_ReleasedOverUIFrame = Time::frameCount;
    if (was.dragging) {
        if (was.scroll) was.scroll->EndDrag();
        return;
    }
    if (!was.pressed) return;
    was.pressed->SetPressed(false);
    if (canceled) return;
    auto hit = UI::Raycast(m_Scene, p);
    // Interactability is tested again because it may have changed while the press was held.
    if (hit && UI::SelectableFor(hit->object) == was.pressed && was.pressed->IsInteractable()) was.pressed->OnClick();
}

}  // namespace tv
