#pragma once
// Named fields of components and content records. A component lists its fields once in
// Reflect(); the template loader, the catalogue loader and the content checker are visitors.
// Field names are the names in code ("m_Speed"), so content files read like the code.
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tv {

class GameObject;
class Component;

// A picture by its path under assets/art ("battle/arrow.svg"); resolved by the renderer.
struct SpriteRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SpriteRef&) const = default;
};

// A template by its name ("Arrow"): a content field the checks resolve against the loaded
// templates. Passes for the name wherever a name is taken.
struct TemplateRef {
    std::string name;
    TemplateRef() = default;
    TemplateRef(std::string n) : name(std::move(n)) {}
    TemplateRef(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    operator const std::string&() const { return name; }
    operator std::string_view() const { return name; }
    bool operator==(const TemplateRef&) const = default;
};

class FieldVisitor;
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vec2& value) = 0;
    virtual void Field(std::string_view name, Vec3& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void Field(std::string_view name, SpriteRef& value) = 0;
    virtual void Field(std::string_view name, std::vector<int>& value) = 0;
    virtual void Field(std::string_view name, std::vector<float>& value) = 0;
    virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void Field(std::string_view name, std::vector<SpriteRef>& value) = 0;
    // Visitors that do not tell templates from other names see them as text.
    virtual void Field(std::string_view name, TemplateRef& value) { Field(name, value.name); }
    virtual void Field(std::string_view name, std::vector<TemplateRef>& value) {
        std::vector<std::string> names;
        for (auto& t : value) names.push_back(t.name);
        Field(name, names);
        value.assign(names.begin(), names.end());
    }

    // A reference to another object, written as its name; resolved once the whole hierarchy
    // (or scene) exists, before any Awake. The callback may receive nullptr.
    virtual void ObjectRef(std::string_view name, std::function<void(GameObject*)> assign) = 0;
    virtual void ObjectRefList(std::string_view name, std::function<void(std::vector<GameObject*>)> assign) = 0;

    // A nested record and a list of nested records.
    virtual void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) = 0;
    virtual void RecordList(std::string_view name, size_t currentSize, const std::function<void(size_t)>& resize,
                            const std::function<void(size_t, FieldVisitor&)>& visit) = 0;

    // Enumerations are stored as their integer values.
    template <class E>
        requires std::is_enum_v<E>
    void Field(std::string_view name, E& value) {
        int v = static_cast<int>(value);
        Field(name, v);
        value = static_cast<E>(v);
    }

    void Field(std::string_view name, GameObject*& ref) {
        ObjectRef(name, [&ref](GameObject* g) { ref = g; });
    }
    void Field(std::string_view name, std::vector<GameObject*>& refs) {
        ObjectRefList(name, [&refs](std::vector<GameObject*> v) { refs = std::move(v); });
    }
    // A component on the named object (the first of its type there).
    template <class T>
        requires std::derived_from<T, Component>
    void Field(std::string_view name, T*& ref);
    template <class T>
        requires std::derived_from<T, Component>
    void Field(std::string_view name, std::vector<T*>& refs);

    template <Reflectable R>
    void Field(std::string_view name, R& record) {
        Record(name, [&record](FieldVisitor& v) { record.Reflect(v); });
    }
    template <Reflectable R>
    void Field(std::string_view name, std::vector<R>& list) {
        RecordList(name, list.size(), [&list](size_t n) { list.resize(n); },
                   [&list](size_t i, FieldVisitor& v) { list[i].Reflect(v); });
    }
};

}  // namespace tv
