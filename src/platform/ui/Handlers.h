#pragma once
// Button handlers by name. A component lists the handlers its buttons may name, once, in
// its .cpp next to TV_COMPONENT:
//
//   TV_HANDLERS(GameControl, {"BtnPause", &GameControl::BtnPause},
//                            {"BtnSelectTab", &GameControl::BtnSelectTab});
//
// A handler takes nothing, a `const std::string&` / `std::string_view` (the button's
// m_Argument), or an `int` (m_Argument read as a number); any result is ignored.
// A button calls the handler on the first component of its target object that has it.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Scene;

namespace UI {

using HandlerCall = std::function<void(Component&, const std::string& argument)>;

struct HandlerTable {
    std::type_index type;
    bool (*matches)(const Component&);  // the component is of that type (or derived from it)
    std::vector<std::pair<std::string, HandlerCall>> handlers;
};
bool RegisterHandlerTable(HandlerTable table);

template <class T>
struct Handler {
    std::string name;
    std::function<void(T&, const std::string&)> call;

    template <class R>
    Handler(const char* n, R (T::*method)()) : name(n), call([method](T& t, const std::string&) { (t.*method)(); }) {}
    template <class R>
    Handler(const char* n, R (T::*method)(const std::string&))
        : name(n), call([method](T& t, const std::string& a) { (t.*method)(a); }) {}
    template <class R>
    Handler(const char* n, R (T::*method)(std::string_view))
        : name(n), call([method](T& t, const std::string& a) { (t.*method)(a); }) {}
    template <class R>
    Handler(const char* n, R (T::*method)(int))
        : name(n), call([method](T& t, const std::string& a) { (t.*method)(ArgumentAsInt(a)); }) {}

    static int ArgumentAsInt(const std::string& a) {
        try {
            return a.empty() ? 0 : std::stoi(a);
        } catch (...) {
            return 0;
        }
    }
};

template <class T>
bool RegisterHandlers(std::initializer_list<Handler<T>> list) {
    HandlerTable table{typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}};
    for (const auto& h : list) {
        auto call = h.call;
        table.handlers.emplace_back(h.name, [call](Component& c, const std::string& a) { call(static_cast<T&>(c), a); });
    }
    return RegisterHandlerTable(std::move(table));
}

// The first component of the object that has a handler of that name, or nullptr.
Component* FindHandlerOwner(const GameObject& object, std::string_view handler);
// Calls it; false when the component has no handler of that name.
bool CallHandler(Component& owner, std::string_view handler, const std::string& argument);
// Some component type registers a handler of that name.
bool IsKnownHandler(std::string_view handler);

// Problems of the buttons in a scene (inactive ones included): a handler that their target
// does not have. "object-path: ..." lines, empty when all is well.
std::vector<std::string> CheckHandlers(Scene& scene);
// The same for every loaded template, each built in a scratch scene. Buttons without a
// target look through their ancestors when pressed; inside a lone template those may be
// missing, so there only names that no component type registers are reported.
std::vector<std::string> CheckHandlers();
// "parent/child/object", for problem reports.
std::string PathOf(const GameObject& g);

}  // namespace UI
}  // namespace tv

#define TV_HANDLERS(Type, ...)                                  \
    static const bool tv_handlers_##Type [[maybe_unused]] = \
        ::tv::UI::RegisterHandlers<Type>({__VA_ARGS__})
