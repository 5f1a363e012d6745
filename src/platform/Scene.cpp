/*
 * Owns the objects of a scene and drives their components from creation to release. A tree built
 * with CreateUnawake is brought to life by Awaken; new components wait in m_Joining, get a join
 * number and move to m_Unstarted, and enter the three update lists when BeginFrame starts them.
 * FixedStep and Update run those lists. Destroy only marks and queues, so raw pointers stay valid
 * during a pass; EndStep then runs the closing callbacks and frees the memory. Without BeginFrame
 * nothing starts, and without EndStep nothing destroyed is released before the scene itself ends.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/Templates.h"
#include "platform/Time.h"

namespace tv {

Scene::Scene(std::string name) : m_Name(std::move(name)) {}

Scene::~Scene() {
    // Set first, so Destroy calls made by the callbacks below return at once instead of queueing.
    m_Unloading = true;
    // Sequence frames may point at objects: they go first, then components are told, then
    // objects are freed, and only then the services (physics world) they were registered with.
    m_Sequences.StopEverything();
    m_Live.clear();  // nothing resolves while the scene is torn down
    for (auto& object : m_Objects)
        for (auto& c : object->m_Components) {
            if (c->m_Destroyed) continue;
            if (c->m_EnabledCalled) {
                c->m_EnabledCalled = false;
                c->OnDisable();
            }
            c->m_Destroyed = true;
            if (c->m_Awoken) c->OnDestroy();
        }
    // Stopped again because OnDisable and OnDestroy above may have started new sequences.
    m_Sequences.StopEverything();
    m_FixedList.clear();
    m_UpdateList.clear();
    m_LateList.clear();
    m_Joining.clear();
    m_Unstarted.clear();
    m_Objects.clear();
    m_ServiceOrder.clear();
    m_Services.clear();
}

// Links the object to its parent directly and leaves m_Building set. The caller clears it, either
// through Awaken for a whole tree or at once as CreateObject does.
GameObject* Scene::CreateUnawake(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(this));
    GameObject* raw = object.get();
    raw->name = std::move(name);
    raw->m_Serial = s_NextSerial++;
    m_Live.emplace(raw->m_Serial, raw);
    raw->m_Building = true;
    m_Objects.push_back(std::move(object));
    if (parent) {
        raw->m_Parent = parent;
        ++GameObject::s_HierarchyVersion;
        parent->m_Children.push_back(raw);
        raw->m_ActiveInHierarchy = parent->m_ActiveInHierarchy && raw->m_ActiveSelf;
    }
    return raw;
}

// Works breadth first, so parents come before their children, and in three full passes: activity,
// Awake, OnEnable. Every OnEnable called here can therefore rely on the whole tree having had its
// Awake. Awake runs on inactive objects too, OnEnable does not.
void Scene::Awaken(GameObject* root) {
    std::vector<GameObject*> order{root};
    for (size_t i = 0; i < order.size(); ++i)
        for (auto* child : order[i]->m_Children) order.push_back(child);
    for (auto* g : order) {
        g->m_Building = false;
        // The parent's state is already final here, since it stands earlier in the order.
        g->RefreshActive(g->m_Parent ? g->m_Parent->m_ActiveInHierarchy : true);
    }
    for (auto* g : order)
        for (size_t i = 0; i < g->m_Components.size(); ++i) {
            Component* c = g->m_Components[i].get();
            if (c->m_Awoken || c->m_Destroyed) continue;
            c->m_Awoken = true;
            c->Awake();
        }
    for (auto* g : order)
        for (size_t i = 0; i < g->m_Components.size(); ++i) {
            Component* c = g->m_Components[i].get();
            if (!c->m_Destroyed && c->m_Enabled && g->m_ActiveInHierarchy && !c->m_EnabledCalled &&
                !g->m_PendingDestroy) {
                c->m_EnabledCalled = true;
                c->OnEnable();
            }
        }
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    GameObject* g = CreateUnawake(std::move(name), parent);
    g->m_Building = false;
    return g;
}

GameObject* Scene::Instantiate(std::string_view templateName, GameObject* parent) {
    return Templates::Instantiate(*this, templateName, parent);
}

GameObject* Scene::Instantiate(std::string_view templateName, Vec3 position, GameObject* parent) {
    GameObject* g = Templates::Instantiate(*this, templateName, parent);
    if (g) g->SetPosition(position);
    return g;
}

// Marks the object and its whole subtree at once, which hides them from searches and update
// passes, but leaves callbacks and freeing to EndStep. Null, already marked objects and a scene
// being torn down are ignored.
void Scene::Destroy(GameObject* object, float delay) {
    if (!object || object->m_PendingDestroy || m_Unloading) return;
    if (delay > 0) {
        // Owned by the scene's scheduler under no component: ends with the scene.
        // The timer belongs to no component and ends with the scene; it finds its object by
        // serial, so an object destroyed earlier is simply not found.
        struct Timer {
            static Sequence Run(Scene* scene, std::pair<GameObject*, uint64_t> target, float seconds) {
                co_await WaitSeconds{seconds};
                auto& targets = scene->m_DelayedTargets;
                // The pointer may be stale by now, so it is only compared, and used only if the
                // pair is still listed. With two timers on one object, the first to fire leads
                // RemoveNow to drop both entries, and the second does nothing.
                if (std::find(targets.begin(), targets.end(), target) != targets.end()) scene->Destroy(target.first);
            }
        };
        std::pair<GameObject*, uint64_t> target{object, object->m_Serial};
        m_DelayedTargets.push_back(target);
        m_Sequences.Start(nullptr, Timer::Run(this, target, delay));
        return;
    }
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Destroyed earlier on its own, so its subtree is already queued.
        if (g->m_PendingDestroy) continue;
        g->m_PendingDestroy = true;
        m_DestroyQueue.push_back(g);
        for (auto* child : g->m_Children) stack.push_back(child);
    }
    m_Dirty = true;
}

void Scene::Destroy(Component* component) {
    if (!component || component->m_Destroyed || m_Unloading) return;
    m_ComponentDestroyQueue.push_back(component);
    m_Dirty = true;
}

GameObject* Scene::FindObject(std::string_view name, bool includeInactive) const {
    // With duplicate names the object created first wins.
    for (auto& o : m_Objects)
        if (!o->m_PendingDestroy && o->name == name && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : m_Objects)
        if (!o->m_PendingDestroy && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (auto& o : m_Objects)
        if (!o->m_Parent && !o->m_PendingDestroy) out.push_back(o.get());
    return out;
}

// Calls one update method on each started, enabled component whose object is active. Components
// whose m_UnusedHooks has the hook's bit are skipped and then dropped from this list only; the
// erase waits until after the loop so the indices stay valid.
void Scene::ForEachLive(std::vector<Component*>& list, void (Component::*method)(), uint8_t hook) {
    // Components created during the pass wait in m_Joining until EndStep.
    bool unused = false;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c->m_UnusedHooks & hook) {
            unused = true;
            continue;
        }
        if (!c->m_Started || c->m_Destroyed || !c->m_Enabled) continue;
        const GameObject& g = *c->m_Object;
        if (!g.m_ActiveInHierarchy || g.m_PendingDestroy) continue;
        (c->*method)();
    }
    if (unused) std::erase_if(list, [hook](Component* c) { return (c->m_UnusedHooks & hook) != 0; });
}

void Scene::JoinNewcomers() {
    for (Component* c : m_Joining) {
        if (c->m_Destroyed) continue;
        // Numbers only grow, so they keep creation order even for components that start much
        // later.
        c->m_JoinOrder = m_NextJoinOrder++;
        m_Unstarted.push_back(c);
        m_CheckUnstarted = true;
    }
    m_Joining.clear();
}

// Puts a starting component into the update lists at its join position, so the passes run in
// the order the components joined, whenever each of them started.
void Scene::Enlist(Component* c) {
    auto insert = [c](std::vector<Component*>& list) {
        if (list.empty() || list.back()->m_JoinOrder < c->m_JoinOrder) {
            list.push_back(c);
            return;
        }
        // With 1, 2 and 5 in the list, a component numbered 3 lands before 5. The check above
        // spares the search in the usual case of the newest joining last.
        auto at = std::upper_bound(list.begin(), list.end(), c->m_JoinOrder,
                                   [](uint64_t order, const Component* other) { return order < other->m_JoinOrder; });
        list.insert(at, c);
    };
    insert(m_FixedList);
    insert(m_UpdateList);
    insert(m_LateList);
}

void Scene::BeginFrame() {
    m_Sequences.BeginFrame(Time::frameCount, Time::time, Time::unscaledTime);
    JoinNewcomers();  // created between frames (by the program or a test): they start now
    // Components left waiting are disabled or inactive; only an enabling can change that.
    if (m_Unstarted.empty() || !m_CheckUnstarted) return;
    // Cleared before the Start calls, so a request made during one of them is kept for the next
    // frame.
    m_CheckUnstarted = false;
    std::vector<Component*> pending;
    // Swapped out because the loop puts waiting components back into m_Unstarted.
    pending.swap(m_Unstarted);
    for (Component* c : pending) {
        if (c->m_Destroyed) continue;
        if (c->isActiveAndEnabled() && !c->m_Object->m_PendingDestroy) {
            // Marked and enlisted before Start, so the passes that follow already include it.
            c->m_Started = true;
            Enlist(c);
            c->Start();
        } else {
            m_Unstarted.push_back(c);  // starts when first enabled
        }
    }
}

void Scene::FixedStep(float dt) {
    // Components go before the services, so what FixedUpdate changes is in place when the services
    // step.
    ForEachLive(m_FixedList, &Component::FixedUpdate, Component::kFixedHook);
    for (size_t i = 0; i < m_ServiceOrder.size(); ++i) m_ServiceOrder[i]->FixedStep(dt);
}

void Scene::Update() {
    ForEachLive(m_UpdateList, &Component::Update, Component::kUpdateHook);
    // Sequences resume between the two passes, so LateUpdate sees the results of both Update and
    // the sequences.
    m_Sequences.ResumePass();
    ForEachLive(m_LateList, &Component::LateUpdate, Component::kLateHook);
}

// Runs the closing callbacks but frees nothing. OnDisable is paired with an earlier OnEnable and
// OnDestroy with an earlier Awake; m_EnabledCalled is cleared before the call so it cannot run
// twice.
void Scene::RemoveNow(GameObject* g) {
    for (auto& c : g->m_Components) {
        if (c->m_Destroyed) continue;
        if (c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            c->OnDisable();
        }
        c->StopAllSequences();
        c->m_Destroyed = true;
        if (c->m_Awoken) c->OnDestroy();
    }
    // The object is freed later in EndStep, so its timers must no longer find it.
    std::erase_if(m_DelayedTargets, [g](auto& t) { return t.first == g; });
}

void Scene::LanguageChanged() {
    // Taken first: a component may create objects while it writes its texts again.
    std::vector<Component*> started;
    for (auto& g : m_Objects)
        for (auto& c : g->m_Components)
            if (c->m_Started) started.push_back(c.get());
    // Pointers stay valid as freeing waits for EndStep, but an earlier callback may have destroyed
    // a later component, hence the check.
    for (Component* c : started)
        if (!c->m_Destroyed && !c->m_Object->m_PendingDestroy) c->OnLanguageChanged();
}

void Scene::EndStep() {
    // Destruction first: callbacks may queue more, so drain until quiet.
    while (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) {
        std::vector<Component*> components;
        // Callbacks then queue into an empty vector, not the one being walked. A component queued
        // twice is caught by m_Destroyed.
        components.swap(m_ComponentDestroyQueue);
        for (Component* c : components) {
            if (c->m_Destroyed) continue;
            if (c->m_EnabledCalled) {
                c->m_EnabledCalled = false;
                c->OnDisable();
            }
            c->StopAllSequences();
            c->m_Destroyed = true;
            if (c->m_Awoken) c->OnDestroy();
        }
        std::vector<GameObject*> objects;
        objects.swap(m_DestroyQueue);
        for (GameObject* g : objects) RemoveNow(g);
    }
    // Set by both Destroy overloads, so a step without destruction skips the sweep.
    if (m_Dirty) {
        m_Dirty = false;
        ++GameObject::s_HierarchyVersion;  // components and objects leave below
        auto dead = [](Component* c) { return c->m_Destroyed; };
        // These lists hold raw pointers and must be purged before the components are freed below.
        std::erase_if(m_FixedList, dead);
        std::erase_if(m_UpdateList, dead);
        std::erase_if(m_LateList, dead);
        std::erase_if(m_Joining, dead);
        std::erase_if(m_Unstarted, dead);
        for (auto& o : m_Objects) {
            if (o->m_PendingDestroy) {
                m_Live.erase(o->m_Serial);
                for (auto& c : o->m_Components) m_Live.erase(c->m_Serial);
                continue;
            }
            std::erase_if(o->m_Components, [this](auto& c) {
                if (c->m_Destroyed) m_Live.erase(c->m_Serial);
                return c->m_Destroyed;
            });
            // Reads the children, so it has to come before m_Objects releases them.
            std::erase_if(o->m_Children, [](GameObject* child) { return child->m_PendingDestroy; });
        }
        std::erase_if(m_Objects, [](auto& o) { return o->m_PendingDestroy; });
    }
    // Last, so components created by the callbacks above also get their number now and can start
    // in the next BeginFrame.
    JoinNewcomers();
}

}  // namespace tv
