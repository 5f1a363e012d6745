#pragma once
// A scene owns its game objects and the per-scene services (physics world, draw lists).
// Creating and destroying objects during a step is deferred: new objects join the update
// lists, and destroyed ones leave them, at the end of the step.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Sequence.h"

namespace tv {

// Something a scene holds for its whole life, created on first use (physics world, draw lists).
class SceneService {
public:
    virtual ~SceneService() = default;
    virtual void FixedStep(float dt) {}  // after the components' FixedUpdate
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }

    // A new empty object; it is updated from the next frame on.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // A new object hierarchy from a named template (see Templates.h). Components are awake
    // and their fields set when this returns; Start runs on the next frame. nullptr (and a
    // log line) for an unknown name.
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);
    GameObject* Instantiate(std::string_view templateName, Vec3 position, GameObject* parent = nullptr);

    // Removes the object and its children at the end of this step (or after `delay` seconds
    // of game time).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component);

    // Objects by name: active ones only unless asked.
    GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindComponents(bool includeInactive = false) const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return m_Objects.size(); }

    // The handle's target while it lives in this scene, else nullptr (see Handle.h).
    template <class T> T* Resolve(const Handle<T>& handle) const;

    SequenceScheduler& Sequences() { return m_Sequences; }

    template <class S> S& Service();
    template <class S> S* FindService() const;

    // Steps of one frame, driven by the frame loop in this order.
    void BeginFrame();        // Start for components created before this frame
    void FixedStep(float dt); // FixedUpdate, then services (physics and its contacts)
    void Update();            // Update, sequences, LateUpdate
    void EndStep();           // applies deferred creation and destruction
    // OnLanguageChanged for every started component that is not going, in creation order.
    void LanguageChanged();

    // Builds an object hierarchy without waking it; used by the template loader.
    GameObject* CreateUnawake(std::string name, GameObject* parent);
    void Awaken(GameObject* root);  // Awake + OnEnable for a built hierarchy, depth first

private:
    friend class GameObject;
    friend class Component;
    void JoinNewcomers();
    void Enlist(Component* c);
    void RemoveNow(GameObject* object);
    void ForEachLive(std::vector<Component*>& list, void (Component::*method)(), uint8_t hook);

    std::string m_Name;
    std::vector<std::unique_ptr<GameObject>> m_Objects;
    // Started components in update (join) order, one list per hook; a component whose hook
    // turns out to be the base (empty) one leaves that list. Components join them only when
    // they start, so the per-frame passes do not walk the ones still waiting (inactive UI).
    std::vector<Component*> m_FixedList, m_UpdateList, m_LateList;
    std::vector<Component*> m_Joining;  // created this step
    std::vector<Component*> m_Unstarted;
    std::vector<GameObject*> m_DestroyQueue;
    std::vector<Component*> m_ComponentDestroyQueue;
    std::vector<std::pair<GameObject*, uint64_t>> m_DelayedTargets;  // (object, serial)
    inline static uint64_t s_NextSerial = 1;  // objects and components of every scene
    // What a handle may resolve to: serial -> the object or component, until it is freed.
    std::unordered_map<uint64_t, const void*> m_Live;
    uint64_t m_NextJoinOrder = 1;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> m_Services;
    std::vector<SceneService*> m_ServiceOrder;
    SequenceScheduler m_Sequences;
    bool m_Unloading = false;
    bool m_CheckUnstarted = false;  // something joined or was enabled since the last Start pass
    bool m_Dirty = false;
};

template <class T>
T* Scene::Resolve(const Handle<T>& handle) const {
    if (handle.m_Serial == 0) return nullptr;
    auto it = m_Live.find(handle.m_Serial);
    if (it == m_Live.end() || it->second != handle.m_Target) return nullptr;
    if constexpr (std::same_as<T, GameObject>) {
        return handle.m_Target->m_PendingDestroy ? nullptr : handle.m_Target;
    } else {
        const Component* c = handle.m_Target;
        if (c->m_Destroyed || c->m_Object->m_PendingDestroy) return nullptr;
        return static_cast<T*>(handle.m_Target);
    }
}

template <class S>
S& Scene::Service() {
    auto it = m_Services.find(typeid(S));
    if (it != m_Services.end()) return static_cast<S&>(*it->second);
    auto service = std::make_unique<S>(*this);
    S& ref = *service;
    m_ServiceOrder.push_back(service.get());
    m_Services.emplace(typeid(S), std::move(service));
    return ref;
}

template <class S>
S* Scene::FindService() const {
    auto it = m_Services.find(typeid(S));
    return it == m_Services.end() ? nullptr : static_cast<S*>(it->second.get());
}

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
    for (auto& o : m_Objects)
        if (!o->m_PendingDestroy && (includeInactive || o->activeInHierarchy()))
            if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : m_Objects)
        if (!o->m_PendingDestroy && (includeInactive || o->activeInHierarchy()))
            for (auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// A list of the scene's components of one kind (renderers, colliders), kept by the
// components themselves in OnEnable/OnDisable so systems need not search the scene.
template <class T>
class ComponentList : public SceneService {
public:
    explicit ComponentList(Scene&) {}
    void Add(T* item) { m_Items.push_back(item); }
    void Remove(T* item) { std::erase(m_Items, item); }
    const std::vector<T*>& Items() const { return m_Items; }

private:
    std::vector<T*> m_Items;
};

}  // namespace tv
