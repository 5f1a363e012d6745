/*
 * Maps component names to factories and component types back to names, in two tables that Register
 * fills and the other functions read. Nothing here locks, so registering must not overlap with
 * lookups on another thread.
 */
#include "platform/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "core/Log.h"
#include "platform/GameObject.h"

namespace tv::ComponentRegistry {
namespace {
struct Tables {
    // std::less<> lets a string_view be looked up without building a string, and the ordered map
    // makes Names come out sorted.
    std::map<std::string, Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameOf;
};
// Function-local so registrations from any static initialiser find it constructed.
Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

bool Register(std::string_view name, std::type_index type, Factory factory) {
    auto& t = tables();
    if (t.byName.contains(name)) Log::Errorf("Error: component type {} registered twice", name);
    // emplace keeps an existing entry, so after a duplicate name the first factory stays in use;
    // likewise a type registered under two names answers NameOf with the first.
    t.byName.emplace(std::string(name), factory);
    t.nameOf.emplace(type, std::string(name));
    return true;
}

std::unique_ptr<Component> Create(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second();
}

bool Has(std::string_view name) { return tables().byName.contains(name); }

const std::string& NameOf(std::type_index type) {
    static const std::string none;
    auto& t = tables();
    auto it = t.nameOf.find(type);
    return it == t.nameOf.end() ? none : it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [name, f] : tables().byName) out.push_back(name);
    return out;
}

}  // namespace tv::ComponentRegistry
