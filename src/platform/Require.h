#pragma once
// Parts of a screen (or any hierarchy made from a template) that code needs by name:
//
//   m_Background = Require<Image>(&gameObject(), "img-background");
//
// The root and its descendants are searched, inactive ones included. A missing part is an
// error line naming the screen, its template file and the part, so a renamed element in a
// layout shows where it broke instead of leaving a button that silently does nothing.
#include <string_view>
#include <typeinfo>

#include "platform/GameObject.h"

namespace tv {

namespace detail {
void ReportMissingPart(const GameObject* root, std::string_view name, const std::type_info& type);
}

template <class T>
T* Require(GameObject* root, std::string_view name) {
    if (root)
        for (T* t : root->GetComponentsInChildren<T>(true))
            if (t->gameObject().name == name) return t;
    detail::ReportMissingPart(root, name, typeid(T));
    return nullptr;
}

// An object by name, whatever its components.
GameObject* RequireObject(GameObject* root, std::string_view name);

}  // namespace tv
