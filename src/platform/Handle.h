#pragma once
// A reference to an object or component that a component keeps across frames. It holds the
// pointer and the target's serial (unique in the process, never reused); only the scene
// hands the pointer back (Scene::Resolve), and only while the target lives. Once the target
// is destroyed (or marked for destruction) the handle resolves to nullptr, even if another
// object later takes the same address.
//
//   Handle<Pawn> m_Selected = pawn;
//   if (Pawn* p = scene().Resolve(m_Selected)) p->Highlight();
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/GameObject.h"

namespace tv {

template <class T>
class Handle {
    using Base = std::conditional_t<std::same_as<T, GameObject>, GameObject, Component>;

public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : m_Target(target), m_Serial(target ? target->Serial() : 0) {
        static_assert(std::derived_from<T, Component> || std::same_as<T, GameObject>);
    }

    void Reset() { *this = Handle(); }
    // Whether a target was set (it may be gone by now: resolve it to know).
    bool IsSet() const { return m_Serial != 0; }
    uint64_t Serial() const { return m_Serial; }
    bool operator==(const Handle& other) const { return m_Serial == other.m_Serial; }

private:
    friend class Scene;
    Base* m_Target = nullptr;  // never dereferenced before the scene confirms it
    uint64_t m_Serial = 0;
};

}  // namespace tv
