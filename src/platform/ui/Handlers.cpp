/*
 * Matches handler names stored on buttons to calls on components. Each registered table pairs a
 * type test with named calls, and Lookup searches this shared list for both finding an owner and
 * calling a handler. The two CheckHandlers run buttons through the same resolution, in a live
 * scene or in templates built for the purpose, and return one text line per unresolved handler.
 */
#include "platform/ui/Handlers.h"

#include "platform/Scene.h"
#include "platform/Templates.h"
#include "platform/ui/Button.h"

namespace tv::UI {
namespace {

// A function-local static is built on first use, so tables registered during static initialisation
// in other source files find the list ready whatever the order.
std::vector<HandlerTable>& Tables() {
    static std::vector<HandlerTable> tables;
    return tables;
}

// A derived component can match its own table and its base's. A matching table without the name
// doesn't end the search, and the earliest registered match wins.
const HandlerCall* Lookup(const Component& c, std::string_view handler) {
    for (const auto& table : Tables()) {
        if (!table.matches(c)) continue;
        for (const auto& [name, call] : table.handlers)
            if (name == handler) return &call;
    }
    return nullptr;
}

}  // namespace

std::string PathOf(const GameObject& g) {
    std::string path = g.name;
    for (const GameObject* p = g.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
    return path;
}

bool RegisterHandlerTable(HandlerTable table) {
    Tables().push_back(std::move(table));
    return true;
}

Component* FindHandlerOwner(const GameObject& object, std::string_view handler) {
    for (auto& c : object.Components())
        if (Lookup(*c, handler)) return c.get();
    return nullptr;
}

bool CallHandler(Component& owner, std::string_view handler, const std::string& argument) {
    const HandlerCall* call = Lookup(owner, handler);
    if (!call) return false;
    (*call)(owner, argument);
    return true;
}

bool IsKnownHandler(std::string_view handler) {
    for (const auto& table : Tables())
        for (const auto& entry : table.handlers)
            if (entry.first == handler) return true;
    return false;
}

namespace {
void CheckButtons(const std::vector<Button*>& buttons, bool loneTemplate, const std::string& origin,
                  std::vector<std::string>& problems) {
    for (Button* b : buttons) {
        if (b->m_Handler.empty() || b->HandlerOwner()) continue;
        // A button without a target may find its handler on an ancestor that a lone template
        // lacks, so a name registered anywhere passes here.
        if (loneTemplate && !b->m_Target && IsKnownHandler(b->m_Handler)) continue;
        std::string where = origin.empty() ? PathOf(b->gameObject()) : origin + ": " + PathOf(b->gameObject());
        std::string target = b->m_Target ? "'" + b->m_Target->name + "'" : "its object or ancestors";
        problems.push_back(where + ": button handler '" + b->m_Handler + "' not found on " + target);
    }
}
}  // namespace

std::vector<std::string> CheckHandlers(Scene& scene) {
    std::vector<std::string> problems;
    CheckButtons(scene.FindComponents<Button>(true), false, "", problems);
    return problems;
}

std::vector<std::string> CheckHandlers() {
    std::vector<std::string> problems;
    for (const auto& name : Templates::Names()) {
        // A fresh scene per template keeps one template's objects out of the next one's check.
        Scene scratch("handler-check");
        GameObject* root = Templates::Instantiate(scratch, name);
        if (!root) continue;
        CheckButtons(root->GetComponentsInChildren<Button>(true), true, Templates::SourceOf(name), problems);
    }
    return problems;
}

}  // namespace tv::UI
