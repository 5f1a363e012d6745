#pragma once
// Game objects and their components.
//
// Lifecycle of a component (all calls on the main thread, timed by game time):
//   Awake      once, when it is created (after a template set its fields and references)
//   OnEnable   after Awake and whenever it or its object becomes active again
//   Start      once, before its first Update, on the first frame after it was created
//   FixedUpdate every fixed physics step, before the physics world steps
//   Update     every frame;  LateUpdate every frame after Update and the sequences
//   OnDisable  when it or its object becomes inactive, and before OnDestroy
//   OnDestroy  when the scene removes it: at the end of the step Destroy() was called in,
//              or when the scene is unloaded
//   OnLanguageChanged  at once when the shown language changes, once it has started (also
//              on an inactive object): what it wrote from code it writes again
// Contacts arrive after the physics step as OnCollision*/OnTrigger* with the other object.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Sequence.h"

namespace tv {

class Scene;
class GameObject;
class Collider2D;

struct Collision {
    GameObject* other = nullptr;
    Collider2D* otherCollider = nullptr;
    Collider2D* collider = nullptr;  // ours
    Vec2 point;
    Vec2 normal;                     // pointing from the other object to ours
    Vec2 relativeVelocity;
};

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the component so the scene stops calling a hook it does not use.
    virtual void FixedUpdate() { m_UnusedHooks |= kFixedHook; }
    virtual void Update() { m_UnusedHooks |= kUpdateHook; }
    virtual void LateUpdate() { m_UnusedHooks |= kLateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(const Collision&) {}
    virtual void OnTriggerExit(const Collision&) {}
    // A key-frame event of an animator on this object ("Shoot", "hit1").
    virtual void OnAnimationEvent(std::string_view event) {}
    // The language of the texts changed (Scene::LanguageChanged): texts and numbers this
    // component wrote itself are written again in it. Keyed labels follow on their own.
    virtual void OnLanguageChanged() {}
    // The fields content files may set.
    virtual void Reflect(FieldVisitor&) {}

    GameObject& gameObject() const { return *m_Object; }
    Scene& scene() const;
    const std::string& TypeName() const { return m_TypeName; }

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Transform shortcuts of the owning object.
    Vec3 position() const;
    void SetPosition(Vec3 p);

    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    // Calls fn after `seconds` of game time, unless the component goes first.
    void Invoke(std::function<void()> fn, float seconds);

    template <class T> T* GetComponent() const;

    // Unique in the process and never reused (see Handle.h).
    uint64_t Serial() const { return m_Serial; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_Object = nullptr;
    uint64_t m_Serial = 0;
    std::string m_TypeName;
    bool m_Enabled = true;
    bool m_Started = false;
    bool m_Awoken = false;
    bool m_Destroyed = false;
    bool m_EnabledCalled = false;  // OnEnable delivered and OnDisable still owed
    static constexpr uint8_t kFixedHook = 1, kUpdateHook = 2, kLateHook = 4;
    uint8_t m_UnusedHooks = 0;
    uint64_t m_JoinOrder = 0;      // when it joined the scene: the update lists keep this order
};

class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    std::string templateName;  // the template this object's hierarchy was made from ("" none)

    // Local transform. z is depth: smaller z is nearer the viewer and drawn later.
    Vec3 localPosition;
    float localRotation = 0;  // degrees, counter-clockwise
    Vec2 localScale{1, 1};
    // While a tween animates localScale: the scale it settles at, so texts are rasterised
    // once for that size and drawn scaled meanwhile. (0, 0) when nothing animates it.
    Vec2 restScale{0, 0};

    Scene& scene() const { return *m_Scene; }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vec2 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    GameObject* Parent() const { return m_Parent; }
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    const std::vector<GameObject*>& Children() const { return m_Children; }
    GameObject* Root();

    // The first descendant (not this object) with that name, depth first, inactive included.
    // A path "a/b" descends through named children.
    GameObject* Find(std::string_view nameOrPath) const;
    void FindAll(std::string_view name, std::vector<GameObject*>& out) const;

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_PendingDestroy; }
    // Unique in the process and never reused (see Handle.h).
    uint64_t Serial() const { return m_Serial; }

    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponentByName(std::string_view typeName);
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    void SendAnimationEvent(std::string_view event);

    // Changes whenever any object's parent or component list changes, so per-step code can
    // keep what it found up the hierarchy (the physics world's nearest body) until then.
    static uint64_t HierarchyVersion() { return s_HierarchyVersion; }

private:
    friend class Scene;
    friend class Component;
    inline static uint64_t s_HierarchyVersion = 0;
    explicit GameObject(Scene* scene) : m_Scene(scene) {}
    Component* Attach(std::unique_ptr<Component> c, std::string typeName);
    void RefreshActive(bool parentActive);
    void CollectActive(bool wasActive);

    Scene* m_Scene;
    GameObject* m_Parent = nullptr;
    std::vector<GameObject*> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_PendingDestroy = false;
    bool m_Live = false;  // joined the scene's update lists
    bool m_Building = false;  // being filled by a template; Awake waits
    uint64_t m_Serial = 0;    // unique in the process, never reused
};


template <class T>
T* Component::GetComponent() const { return m_Object->GetComponent<T>(); }

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ""));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : m_Components)
        if (!c->m_Destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : m_Children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        if (!includeInactive && !g->m_ActiveInHierarchy) continue;
        for (auto& c : g->m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroyed) out.push_back(t);
        for (auto it = g->m_Children.rbegin(); it != g->m_Children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->m_Parent)
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
    requires std::derived_from<T, Component>
void FieldVisitor::Field(std::string_view name, T*& ref) {
    ObjectRef(name, [&ref](GameObject* g) { ref = g ? g->GetComponent<T>() : nullptr; });
}

template <class T>
    requires std::derived_from<T, Component>
void FieldVisitor::Field(std::string_view name, std::vector<T*>& refs) {
    ObjectRefList(name, [&refs](std::vector<GameObject*> objects) {
        refs.clear();
        for (auto* g : objects) refs.push_back(g ? g->GetComponent<T>() : nullptr);
    });
}

}  // namespace tv
