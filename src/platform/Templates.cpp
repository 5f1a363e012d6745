#include "platform/Templates.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "platform/Assets.h"
#include "platform/ComponentRegistry.h"
#include "platform/JsonFields.h"
#include "platform/JsonText.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace tv::Templates {
using nlohmann::json;

namespace {

struct Entry {
    json object;
    std::string origin;
};

std::map<std::string, Entry, std::less<>>& library() {
    static std::map<std::string, Entry, std::less<>> lib;
    return lib;
}

// Component entries (of templates and cached scenes) whose unknown members were reported
// already: a repeated instance reads only the members its fields ask for. Forgotten whenever
// the parsed documents change, since the addresses then name other entries.
std::unordered_set<const json*>& checkedEntries() {
    static std::unordered_set<const json*> set;
    return set;
}

// Scene files parsed once per process; a file whose text changed is parsed again.
struct CachedScene {
    std::string text;
    json doc;
};
std::map<std::string, CachedScene, std::less<>>& sceneCache() {
    static std::map<std::string, CachedScene, std::less<>> cache;
    return cache;
}

constexpr int kMaxNesting = 16;

// One instantiation: the objects it built and the references waiting for them.
struct Build {
    Scene& scene;
    std::vector<std::string>& problems;
    std::string origin;
    std::vector<PendingRef> refs;
    std::vector<GameObject*> roots;
    bool checkSprites = false;
    bool reportEveryTime = false;  // the content check: every instance reports everything
    // The root of the template instance being read: names written inside a template find
    // that instance's own objects first, so repeated instances do not share parts.
    GameObject* scope = nullptr;

    void Problem(const std::string& where, const std::string& what) {
        problems.push_back(origin + ": " + where + ": " + what);
    }
};

Vec3 ReadVec3(const json& v, Vec3 fallback) {
    if (!v.is_array() || v.size() < 2) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

void ApplyComponentFields(Build& b, Component& c, const json& fields, const std::string& where) {
    size_t firstNew = b.refs.size();
    JsonFieldReader reader(fields, b.refs, &b.problems, b.origin + ": " + where + "/" + c.TypeName());
    reader.checkSprites = b.checkSprites;
    reader.trackUnknown = b.reportEveryTime || checkedEntries().insert(&fields).second;
    c.Reflect(reader);
    reader.ReportUnknown({"type", "enabled", "add"});
    for (size_t i = firstNew; i < b.refs.size(); ++i) b.refs[i].scope = b.scope;
}

GameObject* BuildObject(Build& b, const json& obj, GameObject* parent, int depth);

void ApplyObject(Build& b, GameObject& g, const json& obj, int depth) {
    const std::string where = g.name;
    if (auto it = obj.find("tag"); it != obj.end() && it->is_string()) g.tag = it->get<std::string>();
    if (auto it = obj.find("layer"); it != obj.end()) {
        if (it->is_string()) g.layer = std::max(0, Layers::NameToLayer(it->get<std::string>()));
        else if (it->is_number_integer()) g.layer = it->get<int>();
    }
    if (auto it = obj.find("position"); it != obj.end()) g.localPosition = ReadVec3(*it, g.localPosition);
    if (auto it = obj.find("rotation"); it != obj.end() && it->is_number()) g.localRotation = it->get<float>();
    if (auto it = obj.find("scale"); it != obj.end()) {
        if (it->is_number()) g.localScale = {it->get<float>(), it->get<float>()};
        else g.localScale = ReadVec3(*it, Vec3(g.localScale, 0)).xy();
    }
    if (auto it = obj.find("active"); it != obj.end() && it->is_boolean()) g.SetActive(it->get<bool>());
    if (auto it = obj.find("components"); it != obj.end() && it->is_array()) {
        for (const json& cj : *it) {
            auto type = cj.value("type", std::string());
            if (type.empty()) {
                b.Problem(where, "a component without \"type\"");
                continue;
            }
            // A nested template's component of the same type is overridden, not doubled.
            Component* target = nullptr;
            if (!cj.value("add", false))
                for (auto& c : g.Components())
                    if (c->TypeName() == type) { target = c.get(); break; }
            if (!target) {
                if (!ComponentRegistry::Has(type)) {
                    b.Problem(where, "unknown component type " + type);
                    continue;
                }
                target = g.AddComponentByName(type);
            }
            if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean()) target->SetEnabled(en->get<bool>());
            ApplyComponentFields(b, *target, cj, where);
        }
    }
    if (auto it = obj.find("children"); it != obj.end() && it->is_array())
        for (const json& child : *it) BuildObject(b, child, &g, depth + 1);
    // "set": {"child/path": {member overrides}} reaches into nested templates.
    if (auto it = obj.find("set"); it != obj.end() && it->is_object())
        for (auto& [path, overrides] : it->items()) {
            GameObject* inner = g.Find(path);
            if (!inner) {
                b.Problem(where, "no child " + path + " to set");
                continue;
            }
            ApplyObject(b, *inner, overrides, depth + 1);
        }
}

GameObject* BuildObject(Build& b, const json& obj, GameObject* parent, int depth) {
    if (!obj.is_object()) {
        b.Problem(parent ? parent->name : "(root)", "an object entry that is not an object");
        return nullptr;
    }
    if (depth > kMaxNesting) {
        b.Problem(parent ? parent->name : "(root)", "templates nested too deep (a template including itself?)");
        return nullptr;
    }
    GameObject* g = nullptr;
    if (auto it = obj.find("template"); it != obj.end() && it->is_string()) {
        auto name = it->get<std::string>();
        auto& lib = library();
        auto found = lib.find(name);
        if (found == lib.end()) {
            b.Problem(parent ? parent->name : "(root)", "unknown template " + name);
            return nullptr;
        }
        GameObject* outer = b.scope;
        b.scope = nullptr;  // the nested template's root is its own scope
        g = BuildObject(b, found->second.object, parent, depth + 1);
        b.scope = outer;
        if (!g) return nullptr;
        g->templateName = found->first;
        if (auto it = obj.find("name"); it != obj.end() && it->is_string()) g->name = it->get<std::string>();
        // Overrides written here belong to the enclosing template (or to this instance at the top).
        b.scope = outer ? outer : g;
        ApplyObject(b, *g, obj, depth);
        b.scope = outer;
        return g;
    }
    g = b.scene.CreateUnawake(obj.value("name", std::string("GameObject")), parent);
    GameObject* outer = b.scope;
    if (!b.scope) b.scope = g;
    ApplyObject(b, *g, obj, depth);
    b.scope = outer;
    return g;
}

GameObject* FindRef(Scene& scene, const std::vector<GameObject*>& roots, GameObject* scope, std::string_view name) {
    if (scope) {
        if (scope->name == name) return scope;
        if (auto* g = scope->Find(name)) return g;
    }
    for (auto* root : roots) {
        if (root->name == name) return root;
        if (auto* g = root->Find(name)) return g;
    }
    return scene.FindObject(name, true);
}

void Resolve(Build& b) {
    for (auto& ref : b.refs) {
        std::vector<GameObject*> found;
        bool missing = false;
        for (auto& name : ref.names) {
            if (name.empty()) {
                found.push_back(nullptr);
                continue;
            }
            GameObject* g = FindRef(b.scene, b.roots, ref.scope, name);
            if (!g) missing = true;
            found.push_back(g);
        }
        if (missing) b.problems.push_back(ref.where + ": no object named in " + ref.field);
        ref.assign(std::move(found));
    }
    b.refs.clear();
}

std::vector<std::string> AddFromJson(const json& doc, const std::string& origin) {
    std::vector<std::string> problems;
    auto add = [&](const json& obj) {
        if (!obj.is_object() || !obj.contains("name") || !obj["name"].is_string()) {
            problems.push_back(origin + ": a template without a \"name\"");
            return;
        }
        library()[obj["name"].get<std::string>()] = Entry{obj, origin};
        checkedEntries().clear();
    };
    if (doc.is_object() && doc.contains("templates")) {
        for (const json& obj : doc["templates"]) add(obj);
    } else {
        add(doc);
    }
    return problems;
}

}  // namespace

std::vector<std::string> LoadText(std::string_view text, const std::string& origin) {
    json doc;
    std::string error;
    if (!ParseJsonText(text, origin, doc, error)) return {error};
    return AddFromJson(doc, origin);
}

std::vector<std::string> LoadFolder(const std::string& folder) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return {folder + ": no such folder"};
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order on every machine
    for (auto& path : files) {
        std::string text;
        if (!Assets::ReadText(path.string(), text)) {
            problems.push_back(path.string() + ": cannot read");
            continue;
        }
        auto p = LoadText(text, path.string());
        problems.insert(problems.end(), p.begin(), p.end());
    }
    return problems;
}

void Clear() {
    library().clear();
    checkedEntries().clear();
}
bool Has(std::string_view name) { return library().contains(name); }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [name, e] : library()) out.push_back(name);
    return out;
}

std::string SourceOf(std::string_view name) {
    auto it = library().find(name);
    return it == library().end() ? std::string() : it->second.origin;
}

GameObject* Instantiate(Scene& scene, std::string_view name, GameObject* parent) {
    auto& lib = library();
    auto it = lib.find(name);
    if (it == lib.end()) {
        Log::Errorf("Error: no template named {}", name);
        return nullptr;
    }
    std::vector<std::string> problems;
    Build b{scene, problems, it->second.origin};
    GameObject* root = BuildObject(b, it->second.object, parent, 0);
    if (root) {
        root->templateName = it->first;
        b.roots.push_back(root);
        Resolve(b);
        scene.Awaken(root);
    }
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    return root;
}

namespace {
bool BuildSceneFromDoc(Scene& scene, const json& doc, const std::string& origin) {
    if (!doc.is_object()) {
        Log::Errorf("Error: {}: not a valid scene file (expected an object)", origin);
        return false;
    }
    std::vector<std::string> problems;
    Build b{scene, problems, origin};
    for (const json& obj : doc.value("objects", json::array()))
        if (auto* g = BuildObject(b, obj, nullptr, 0)) b.roots.push_back(g);
    Resolve(b);
    for (auto* root : b.roots) scene.Awaken(root);
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    return true;
}
}  // namespace

bool BuildSceneFromText(Scene& scene, std::string_view text, const std::string& origin) {
    json doc;
    std::string error;
    if (!ParseJsonText(text, origin, doc, error)) {
        Log::Errorf("Error: {}", error);
        return false;
    }
    // Not cached: the parsed text lives only for this call, so no entry may be remembered.
    bool built = BuildSceneFromDoc(scene, doc, origin);
    checkedEntries().clear();
    return built;
}

bool BuildScene(Scene& scene, const std::string& path) {
    std::string text;
    if (!Assets::ReadText(path, text)) {
        Log::Errorf("Error: no scene file {}", path);
        return false;
    }
    auto& cache = sceneCache();
    auto it = cache.find(path);
    if (it == cache.end() || it->second.text != text) {
        json doc;
        std::string error;
        if (!ParseJsonText(text, path, doc, error)) {
            Log::Errorf("Error: {}", error);
            return false;
        }
        checkedEntries().clear();  // the old document's entries go
        it = cache.insert_or_assign(path, CachedScene{std::move(text), std::move(doc)}).first;
    }
    return BuildSceneFromDoc(scene, it->second.doc, path);
}

std::vector<std::string> Check() {
    std::vector<std::string> problems;
    for (auto& [name, entry] : library()) {
        Scene scratch("template-check");
        Build b{scratch, problems, entry.origin};
        b.checkSprites = true;
        b.reportEveryTime = true;
        GameObject* root = BuildObject(b, entry.object, nullptr, 0);
        if (root) {
            b.roots.push_back(root);
            Resolve(b);
        }
    }
    return problems;
}

}  // namespace tv::Templates
