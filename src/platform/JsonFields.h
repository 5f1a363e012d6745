#pragma once
// JSON readers and writers of reflected fields. Internal to the platform layer (it exposes
// nlohmann::json); game code uses RecordIO.h.
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/Fields.h"

namespace tv {

// A reference field waiting for its objects to exist.
struct PendingRef {
    std::vector<std::string> names;
    std::function<void(std::vector<GameObject*>)> assign;
    std::string where;
    std::string field;
    GameObject* scope = nullptr;  // the template instance the reference was written in
};

class JsonFieldReader : public FieldVisitor {
public:
    // Problems are appended as "where: message"; refs collects object references (may be
    // nullptr where records hold none).
    JsonFieldReader(const nlohmann::json& object, std::vector<PendingRef>& refs, std::vector<std::string>* problems,
                    std::string where);
    JsonFieldReader(const nlohmann::json& object, std::vector<std::string>* problems, std::string where);

    void Field(std::string_view name, int& value) override;
    void Field(std::string_view name, float& value) override;
    void Field(std::string_view name, bool& value) override;
    void Field(std::string_view name, std::string& value) override;
    void Field(std::string_view name, Vec2& value) override;
    void Field(std::string_view name, Vec3& value) override;
    void Field(std::string_view name, Color& value) override;
    void Field(std::string_view name, SpriteRef& value) override;
    void Field(std::string_view name, std::vector<int>& value) override;
    void Field(std::string_view name, std::vector<float>& value) override;
    void Field(std::string_view name, std::vector<std::string>& value) override;
    void Field(std::string_view name, std::vector<SpriteRef>& value) override;
    void Field(std::string_view name, TemplateRef& value) override;
    void Field(std::string_view name, std::vector<TemplateRef>& value) override;
    void ObjectRef(std::string_view name, std::function<void(GameObject*)> assign) override;
    void ObjectRefList(std::string_view name, std::function<void(std::vector<GameObject*>)> assign) override;
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) override;
    void RecordList(std::string_view name, size_t currentSize, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, FieldVisitor&)>& visit) override;
    using FieldVisitor::Field;

    // Members of the object that no field read, as problems; `ignored` are allowed extras.
    void ReportUnknown(std::initializer_list<const char*> ignored);
    bool checkSprites = false;  // report sprite files missing under assets/art and unknown templates
    // Off for an object already read once: its unknown members were reported then, and
    // keeping the names read costs an allocation per field.
    bool trackUnknown = true;

private:
    const nlohmann::json* Member(std::string_view name);
    void Problem(std::string_view name, const std::string& what);
    const nlohmann::json& m_Object;
    std::vector<PendingRef> m_OwnRefs;
    std::vector<PendingRef>& m_Refs;
    std::vector<std::string>* m_Problems;
    std::string m_Where;
    std::set<std::string, std::less<>> m_Seen;
};

// Writes every field to a JSON object (object references by name).
class JsonFieldWriter : public FieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::json& out) : m_Out(out) {}
    void Field(std::string_view name, int& value) override { m_Out[std::string(name)] = value; }
    void Field(std::string_view name, float& value) override { m_Out[std::string(name)] = value; }
    void Field(std::string_view name, bool& value) override { m_Out[std::string(name)] = value; }
    void Field(std::string_view name, std::string& value) override { m_Out[std::string(name)] = value; }
    void Field(std::string_view name, Vec2& v) override { m_Out[std::string(name)] = {v.x, v.y}; }
    void Field(std::string_view name, Vec3& v) override { m_Out[std::string(name)] = {v.x, v.y, v.z}; }
    void Field(std::string_view name, Color& c) override { m_Out[std::string(name)] = {c.r, c.g, c.b, c.a}; }
    void Field(std::string_view name, SpriteRef& s) override { m_Out[std::string(name)] = s.name; }
    void Field(std::string_view name, std::vector<int>& v) override { m_Out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<float>& v) override { m_Out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<std::string>& v) override { m_Out[std::string(name)] = v; }
    void Field(std::string_view name, std::vector<SpriteRef>& v) override;
    void Field(std::string_view name, TemplateRef& t) override { m_Out[std::string(name)] = t.name; }
    void Field(std::string_view name, std::vector<TemplateRef>& v) override {
        auto& list = m_Out[std::string(name)] = nlohmann::json::array();
        for (auto& t : v) list.push_back(t.name);
    }
    void ObjectRef(std::string_view name, std::function<void(GameObject*)>) override {}
    void ObjectRefList(std::string_view name, std::function<void(std::vector<GameObject*>)>) override {}
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) override;
    void RecordList(std::string_view name, size_t currentSize, const std::function<void(size_t)>& resize,
                    const std::function<void(size_t, FieldVisitor&)>& visit) override;
    using FieldVisitor::Field;

private:
    nlohmann::json& m_Out;
};

}  // namespace tv
