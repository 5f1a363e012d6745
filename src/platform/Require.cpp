/*
 * Finds a named object in a hierarchy and reports parts that were not found. The report names the
 * template the hierarchy came from, or just the root when there is none.
 */
#include "platform/Require.h"

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Templates.h"

namespace tv {

namespace detail {
void ReportMissingPart(const GameObject* root, std::string_view name, const std::type_info& type) {
    const std::string& typeName = ComponentRegistry::NameOf(type);
    // A type without a registered name is reported as "object".
    std::string what = typeName.empty() ? std::string("object") : typeName;
    if (!root) {
        Log::Errorf("Error: no screen to find the {} named \"{}\" in", what, name);
        return;
    }
    // The screen is the nearest object made from a template: the root or one of its parents.
    const GameObject* screen = root;
    while (screen->templateName.empty() && screen->Parent()) screen = screen->Parent();
    // The walk stopped at the topmost parent without meeting a template, so there is no screen or
    // file to name.
    if (screen->templateName.empty()) {
        Log::Errorf("Error: \"{}\" has no {} named \"{}\"", root->name, what, name);
        return;
    }
    std::string file = Templates::SourceOf(screen->templateName);
    Log::Errorf("Error: screen \"{}\" ({}) has no {} named \"{}\"{}", screen->templateName,
                file.empty() ? std::string("no template file") : file, what, name,
                screen == root ? std::string() : " under \"" + root->name + "\"");
}
}  // namespace detail

GameObject* RequireObject(GameObject* root, std::string_view name) {
    if (root) {
        // The root itself is tried first; a null root goes straight to the report and gives null.
        if (root->name == name) return root;
        if (GameObject* g = root->Find(name)) return g;
    }
    detail::ReportMissingPart(root, name, typeid(GameObject));
    return nullptr;
}

}  // namespace tv
