#pragma once
// Component types by the names content files use. Each component's .cpp registers itself:
//
//   TV_COMPONENT(Arrow);
//
// The program links the game libraries as whole archives so these registrations survive.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tv {

class Component;

namespace ComponentRegistry {
using Factory = std::unique_ptr<Component> (*)();
bool Register(std::string_view name, std::type_index type, Factory factory);
// nullptr for an unknown name.
std::unique_ptr<Component> Create(std::string_view name);
bool Has(std::string_view name);
// "" for a type that never registered.
const std::string& NameOf(std::type_index type);
std::vector<std::string> Names();
}  // namespace ComponentRegistry

}  // namespace tv

#define TV_COMPONENT_NAMED(Type, Name)                                                            \
    static const bool tv_registered_##Type [[maybe_unused]] = ::tv::ComponentRegistry::Register( \
        Name, typeid(Type), []() -> std::unique_ptr<::tv::Component> { return std::make_unique<Type>(); })
#define TV_COMPONENT(Type) TV_COMPONENT_NAMED(Type, #Type)
