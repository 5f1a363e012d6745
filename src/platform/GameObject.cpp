/*
 * Carries position, activation and component callbacks through a tree of objects. World transforms
 * are computed on demand by recursing through the parents, while the active state is stored per
 * object and pushed down by RefreshActive. SetActive and SetParent first settle those flags for
 * the subtree, then let CollectActive deliver OnEnable or OnDisable, so a callback sees the final
 * state. SetEnabled and CollectActive share m_EnabledCalled, which stops either from repeating a
 * callback the other has delivered.
 */
#include "platform/GameObject.h"

#include <typeinfo>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace tv {

// ---- Component -------------------------------------------------------------------------

Scene& Component::scene() const { return m_Object->scene(); }

bool Component::isActiveAndEnabled() const { return m_Enabled && !m_Destroyed && m_Object->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (!m_Awoken || m_Destroyed || !m_Object->activeInHierarchy()) return;
    if (enabled && !m_EnabledCalled) {
        // Set before the callback, so an OnEnable that disables its own component finds the flag
        // up and gets its OnDisable.
        m_EnabledCalled = true;
        scene().m_CheckUnstarted = true;
        OnEnable();
    } else if (!enabled && m_EnabledCalled) {
        m_EnabledCalled = false;
        OnDisable();
    }
}

Vec3 Component::position() const { return m_Object->Position(); }
void Component::SetPosition(Vec3 p) { m_Object->SetPosition(p); }

SequenceId Component::StartSequence(Sequence sequence) {
    if (m_Destroyed) return 0;
    return scene().Sequences().Start(this, std::move(sequence));
}
void Component::StopSequence(SequenceId id) { scene().Sequences().Stop(id); }
void Component::StopAllSequences() { scene().Sequences().StopAll(this); }

namespace {
// Both parameters are taken by value: they live in the coroutine's frame across the wait, where a
// reference to Invoke's argument would dangle.
Sequence InvokeAfter(std::function<void()> fn, float seconds) {
    co_await WaitSeconds{seconds};
    fn();
}
}  // namespace

// The wait belongs to this component, so StopAllSequences, which CollectActive calls when the
// object goes inactive, cancels pending calls too.
void Component::Invoke(std::function<void()> fn, float seconds) { StartSequence(InvokeAfter(std::move(fn), seconds)); }

// ---- GameObject transform ---------------------------------------------------------------

// Transforms compose level by level (scale, then rotation, then translation), so a child of a
// mirrored parent (scale.x = -1, a fighter facing left) is mirrored with it, rotations included.
Vec3 GameObject::TransformPoint(Vec3 local) const {
    // With localScale (-1, 1), localRotation 90 and localPosition (5, 0), the local point (1, 0)
    // scales to (-1, 0), turns to (0, -1) and lands at (5, -1). Depth is only added, neither
    // scaled nor turned.
    Vec2 p = Vec2{local.x * localScale.x, local.y * localScale.y}.Rotated(localRotation);
    Vec3 inParent{localPosition.x + p.x, localPosition.y + p.y, localPosition.z + local.z};
    return m_Parent ? m_Parent->TransformPoint(inParent) : inParent;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 q = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    Vec2 d = Vec2{q.x - localPosition.x, q.y - localPosition.y}.Rotated(-localRotation);
    // An axis scaled to zero has no inverse; it yields 0, so SetPosition under a collapsed parent
    // stores no infinity.
    auto safeDiv = [](float v, float s) { return std::fabs(s) < 1e-6f ? 0.0f : v / s; };
    return {safeDiv(d.x, localScale.x), safeDiv(d.y, localScale.y), q.z - localPosition.z};
}

Vec3 GameObject::Position() const { return m_Parent ? m_Parent->TransformPoint(localPosition) : localPosition; }

void GameObject::SetPosition(Vec3 world) { localPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world; }

namespace {
// One negative axis reverses the sense of rotation; two amount to a half turn, so (-1, -1) is not
// mirrored.
bool Mirrored(Vec2 scale) { return scale.x * scale.y < 0; }
}  // namespace

float GameObject::Rotation() const {
    if (!m_Parent) return localRotation;
    // Under a mirrored parent at 30 degrees, a local rotation of 20 gives 10; SetRotation(10)
    // finds -20 relative to the parent and negates it back to 20.
    return m_Parent->Rotation() + (Mirrored(m_Parent->LossyScale()) ? -localRotation : localRotation);
}

void GameObject::SetRotation(float worldDegrees) {
    if (!m_Parent) {
        localRotation = worldDegrees;
        return;
    }
    float relative = worldDegrees - m_Parent->Rotation();
    localRotation = Mirrored(m_Parent->LossyScale()) ? -relative : relative;
}

Vec2 GameObject::LossyScale() const {
    if (!m_Parent) return localScale;
    Vec2 p = m_Parent->LossyScale();
    return {p.x * localScale.x, p.y * localScale.y};
}

// ---- GameObject hierarchy ----------------------------------------------------------------

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == m_Parent || parent == this) return;
    // Meeting this object above the new parent would close a loop, and the recursive walks through
    // the tree would not end.
    for (GameObject* p = parent; p; p = p->m_Parent)
        if (p == this) {
            Log::Errorf("Error: {} cannot become a child of its own descendant", name);
            return;
        }
    // Read while the old parent is still set, since these values are computed through it.
    Vec3 world = Position();
    float worldRotation = Rotation();
    Vec2 worldScale = LossyScale();
    if (m_Parent) std::erase(m_Parent->m_Children, this);
    m_Parent = parent;
    ++s_HierarchyVersion;
    if (parent) parent->m_Children.push_back(this);
    if (keepWorldPosition) {
        SetPosition(world);
        SetRotation(worldRotation);
        Vec2 ps = parent ? parent->LossyScale() : Vec2{1, 1};
        // A world scale of 2 under a parent scaled by 4 becomes 0.5. Where the parent's axis is
        // near zero, the world scale is kept undivided.
        localScale = {std::fabs(ps.x) < 1e-6f ? worldScale.x : worldScale.x / ps.x,
                      std::fabs(ps.y) < 1e-6f ? worldScale.y : worldScale.y / ps.y};
    }
    bool wasActive = m_ActiveInHierarchy;
    RefreshActive(parent ? parent->m_ActiveInHierarchy : true);
    if (wasActive != m_ActiveInHierarchy) CollectActive(wasActive);
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->m_Parent) g = g->m_Parent;
    return g;
}

namespace {
GameObject* FindDescendant(const GameObject& from, std::string_view name) {
    // Checks the whole level before going deeper, so a direct child wins over a deeper match under
    // an earlier sibling.
    for (auto* child : from.Children()) {
        if (child->IsDestroyed()) continue;
        if (child->name == name) return child;
    }
    for (auto* child : from.Children()) {
        if (child->IsDestroyed()) continue;
        if (auto* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) return FindDescendant(*this, nameOrPath);
    std::string_view head = nameOrPath.substr(0, slash);
    // Same-named siblings are tried in turn: for "a/b", a second "a" is searched when the first
    // has no "b". The head must be a direct child, but the last part may lie at any depth below
    // it.
    for (auto* child : m_Children)
        if (!child->IsDestroyed() && child->name == head)
            if (auto* found = slash + 1 == nameOrPath.size() ? child : child->Find(nameOrPath.substr(slash + 1)))
                return found;
    return nullptr;
}

void GameObject::FindAll(std::string_view wanted, std::vector<GameObject*>& out) const {
    for (auto* child : m_Children) {
        if (child->IsDestroyed()) continue;
        if (child->name == wanted) out.push_back(child);
        child->FindAll(wanted, out);
    }
}

// ---- activation ----------------------------------------------------------------------------

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    bool wasActive = m_ActiveInHierarchy;
    RefreshActive(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
    if (wasActive != m_ActiveInHierarchy) CollectActive(wasActive);
}

void GameObject::RefreshActive(bool parentActive) {
    m_ActiveInHierarchy = parentActive && m_ActiveSelf;
    for (auto* child : m_Children) child->RefreshActive(m_ActiveInHierarchy);
}

// Delivers OnEnable / OnDisable to the subtree whose activeInHierarchy just flipped.
void GameObject::CollectActive(bool wasActive) {
    if (m_Building || m_PendingDestroy) return;
    bool nowActive = m_ActiveInHierarchy;
    for (auto& c : m_Components) {
        if (!c->m_Awoken || c->m_Destroyed || !c->m_Enabled) continue;
        if (nowActive && !c->m_EnabledCalled) {
            c->m_EnabledCalled = true;
            m_Scene->m_CheckUnstarted = true;
            c->OnEnable();
        } else if (!nowActive && c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            c->StopAllSequences();  // an inactive object runs no sequences
            c->OnDisable();
        }
    }
    // A child switched off by its own flag was inactive before and still is, so nothing flipped in
    // its subtree.
    for (auto* child : m_Children)
        if (child->m_ActiveSelf) child->CollectActive(wasActive);
}

// ---- components --------------------------------------------------------------------------

Component* GameObject::Attach(std::unique_ptr<Component> c, std::string typeName) {
    Component* raw = c.get();
    raw->m_Object = this;
    raw->m_Serial = Scene::s_NextSerial++;
    m_Scene->m_Live.emplace(raw->m_Serial, raw);
    raw->m_TypeName = typeName.empty() ? ComponentRegistry::NameOf(typeid(*raw)) : std::move(typeName);
    m_Components.push_back(std::move(c));
    ++s_HierarchyVersion;
    m_Scene->m_Joining.push_back(raw);
    if (!m_Building) {
        raw->m_Awoken = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component or deactivated the object, so the
        // conditions are read only after it.
        if (m_ActiveInHierarchy && raw->m_Enabled && !raw->m_Destroyed) {
            raw->m_EnabledCalled = true;
            raw->OnEnable();
        }
    }
    return raw;
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        Log::Errorf("Error: unknown component type {}", typeName);
        return nullptr;
    }
    return Attach(std::move(c), std::string(typeName));
}

void GameObject::SendAnimationEvent(std::string_view event) {
    // Goes by index because a handler may add a component, and the vector's growth would
    // invalidate iterators. A component added this way is reached by the same event.
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        if (c->isActiveAndEnabled()) c->OnAnimationEvent(event);
    }
}

}  // namespace tv
