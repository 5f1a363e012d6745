/*
 * Turns JSON descriptions into game objects, for templates kept in a library by name and for scene
 * files cached by path. Loading stores parsed JSON; at first use an entry is read into a prepared
 * form that later instances are built from, and JSON that form cannot represent is built directly
 * through BuildObject and ApplyObject. Both ways fill one Build, which gathers problems and
 * references to objects by name. References are resolved once the objects exist and before they
 * are awakened. Prepared forms hold raw pointers into the library, so changing it requires
 * ForgetPrepared.
 */
#include "platform/Templates.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "core/Assets.h"
#include "core/JsonText.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/JsonFields.h"
#include "platform/Layers.h"
#include "platform/Scene.h"

namespace tv::Templates {
using nlohmann::json;

namespace {

struct PreparedObject;

struct Entry {
    json object;
    std::string origin;
    // The object read once into the form instantiation uses; built at the first instance.
    std::shared_ptr<const PreparedObject> prepared;
    // Set even when preparing fails, so a template without a prepared form is not tried again at
    // its next instance; ForgetPrepared resets it.
    bool triedPreparing = false;
};

// The prepared forms hold addresses of entries and keys in this map, and these stay put because a
// map does not move its nodes.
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
    std::shared_ptr<const std::vector<PreparedObject>> prepared;  // its "objects", once read
};
std::map<std::string, CachedScene, std::less<>>& sceneCache() {
    static std::map<std::string, CachedScene, std::less<>> cache;
    return cache;
}

// Children and template references both add a level, from 0 at the root, so level 16 is still
// built and level 17 is refused.
constexpr int kMaxNesting = 16;

// ---- the prepared form ----
// What instantiation reads of an object, found once: its members looked up, texts copied,
// nested templates resolved. Component members stay JSON; the components' fields read them.
// Anything the JSON path would read differently (a member of an unexpected type) leaves the
// whole template unprepared, and it is built from its JSON as before.

struct PreparedComponent {
    std::string type;
    bool known = false;  // a registered component type
    bool add = false;
    int enabled = -1;    // -1 not given
    const json* fields = nullptr;
};

// One object as read from JSON, valid while the document and library it points into stay
// unchanged. Members that are absent keep a marker (a false flag, -1 or a null pointer), so
// applying it leaves the game object's own value alone.
struct PreparedObject {
    bool isObject = false;
    bool isTemplateRef = false;
    std::string templateName;
    const Entry* nested = nullptr;     // the template it names; nullptr when unknown
    const std::string* nestedKey = nullptr;
    bool hasName = false;
    std::string name = "GameObject";
    bool hasTag = false;
    std::string tag;
    int layerKind = 0;  // 0 none, 1 by name, 2 by number
    std::string layerName;
    int layer = 0;
    const json* position = nullptr;
    bool hasRotation = false;
    float rotation = 0;
    const json* scale = nullptr;
    bool scaleIsNumber = false;
    float scaleNumber = 1;
    int active = -1;
    std::vector<PreparedComponent> components;
    std::vector<PreparedObject> children;
    bool hasSet = false;
    std::vector<std::pair<std::string, PreparedObject>> set;
};

// False when the JSON path would treat the object in a way this form does not keep.
bool Prepare(const json& obj, PreparedObject& out, bool asOverride) {
    // A child or template that is no object fails here instead, so that the JSON path can report
    // it.
    if (!obj.is_object()) return asOverride;  // an override that is no object changes nothing
    out.isObject = true;
    if (!asOverride)
        if (auto it = obj.find("template"); it != obj.end() && it->is_string()) {
            out.isTemplateRef = true;
            out.templateName = it->get<std::string>();
            auto& lib = library();
            // An unknown name leaves nested null and is reported by BuildPrepared for each
            // instance. Loading that template later drops this form, so the next use finds it.
            if (auto found = lib.find(out.templateName); found != lib.end()) {
                out.nested = &found->second;
                out.nestedKey = &found->first;
            }
        }
    if (auto it = obj.find("name"); it != obj.end()) {
        if (!it->is_string()) return false;  // the JSON path fails on it in its own way
        out.hasName = true;
        out.name = it->get<std::string>();
    }
    if (auto it = obj.find("tag"); it != obj.end() && it->is_string()) {
        out.hasTag = true;
        out.tag = it->get<std::string>();
    }
    if (auto it = obj.find("layer"); it != obj.end()) {
        if (it->is_string()) {
            out.layerKind = 1;
            out.layerName = it->get<std::string>();
        } else if (it->is_number_integer()) {
            out.layerKind = 2;
            out.layer = it->get<int>();
        }
    }
    if (auto it = obj.find("position"); it != obj.end()) out.position = &*it;
    if (auto it = obj.find("rotation"); it != obj.end() && it->is_number()) {
        out.hasRotation = true;
        out.rotation = it->get<float>();
    }
    if (auto it = obj.find("scale"); it != obj.end()) {
        out.scale = &*it;
        if (it->is_number()) {
            out.scaleIsNumber = true;
            out.scaleNumber = it->get<float>();
        }
    }
    if (auto it = obj.find("active"); it != obj.end() && it->is_boolean()) out.active = it->get<bool>() ? 1 : 0;
    if (auto it = obj.find("components"); it != obj.end() && it->is_array()) {
        for (const json& cj : *it) {
            // Here and for a wrongly typed "type" or "add", the JSON path's value() throws. This
            // form has no way to repeat that, so the whole template is left unprepared.
            if (!cj.is_object()) return false;
            PreparedComponent pc;
            if (auto t = cj.find("type"); t != cj.end()) {
                if (!t->is_string()) return false;
                pc.type = t->get<std::string>();
            }
            if (auto a = cj.find("add"); a != cj.end()) {
                if (!a->is_boolean()) return false;
                pc.add = a->get<bool>();
            }
            if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean()) pc.enabled = en->get<bool>() ? 1 : 0;
            pc.known = !pc.type.empty() && ComponentRegistry::Has(pc.type);
            pc.fields = &cj;
            out.components.push_back(std::move(pc));
        }
    }
    if (auto it = obj.find("children"); it != obj.end() && it->is_array())
        for (const json& child : *it) {
            out.children.emplace_back();
            if (!Prepare(child, out.children.back(), false)) return false;
        }
    if (auto it = obj.find("set"); it != obj.end() && it->is_object()) {
        out.hasSet = true;
        for (auto& [path, overrides] : it->items()) {
            out.set.emplace_back(path, PreparedObject{});
            if (!Prepare(overrides, out.set.back().second, true)) return false;
        }
    }
    return true;
}

// The prepared form of a library entry, made at its first use; nullptr when it has none.
const PreparedObject* PreparedOf(Entry& e) {
    if (!e.triedPreparing) {
        e.triedPreparing = true;
        auto p = std::make_shared<PreparedObject>();
        if (Prepare(e.object, *p, false)) e.prepared = std::move(p);
    }
    return e.prepared.get();
}

// Every prepared form points into the library: any change to it forgets them all.
void ForgetPrepared() {
    for (auto& [name, e] : library()) {
        e.prepared.reset();
        e.triedPreparing = false;
    }
    for (auto& [path, s] : sceneCache()) s.prepared.reset();
}

// One instantiation: the objects it built and the references waiting for them.
struct Build {
    Scene& scene;
    std::vector<std::string>& problems;
    std::string origin;
    // Object names met in component fields, looked up after building so that a reference may point
    // to an object further down the document.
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

// A missing third number becomes 0, not the fallback's: [3, 4] over (1, 2, 5) gives (3, 4, 0).
// Something that is no array, or has fewer than two elements, yields the fallback whole.
Vec3 ReadVec3(const json& v, Vec3 fallback) {
    if (!v.is_array() || v.size() < 2) return fallback;
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

void ApplyComponentFields(Build& b, Component& c, const json& fields, const std::string& where) {
    // References the reader appends from this index on belong to this component. With 4 already
    // waiting and 2 added, the loop below gives entries 4 and 5 the current scope.
    size_t firstNew = b.refs.size();
    JsonFieldReader reader(fields, b.refs, &b.problems, b.origin + ": " + where + "/" + c.TypeName());
    reader.checkSprites = b.checkSprites;
    // insert reports true the first time this entry's address is seen, so later instances skip the
    // tracking. The content check short-circuits it and leaves the set untouched.
    reader.trackUnknown = b.reportEveryTime || checkedEntries().insert(&fields).second;
    c.Reflect(reader);
    // These three are read by the code that calls this function, so no field claims them and they
    // would otherwise be reported.
    reader.ReportUnknown({"type", "enabled", "add"});
    for (size_t i = firstNew; i < b.refs.size(); ++i) b.refs[i].scope = b.scope;
}

GameObject* BuildObject(Build& b, const json& obj, GameObject* parent, int depth);

// Writes the members of obj over g, whether g was just created, came from a template or is reached
// through "set". Members not given leave g as it is. "name" is not read here, so an override under
// "set" cannot rename a child. Components come before children, and "set" last, since it may
// address children added just above. ApplyPrepared repeats these steps, and a change to one must
// be made in the other.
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
        // One number scales both axes, so 2 gives (2, 2); an array goes through ReadVec3 and its
        // third element is dropped.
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
            // Matches the first component of that type. "add": true skips the search and forces
            // another one, for objects that carry two of a kind.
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

// Creates the object obj describes, or builds the template it names and applies obj on top.
// Failures are added to the problems and give nullptr; the siblings are still built. The scope is
// saved and restored around each step, so the caller finds it as it left it.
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
        // Set after the recursion, so the outermost name wins: if A is merely a reference to B,
        // the inner call writes B and this one then writes A.
        g->templateName = found->first;
        if (auto it = obj.find("name"); it != obj.end() && it->is_string()) g->name = it->get<std::string>();
        // Overrides written here belong to the enclosing template (or to this instance at the top).
        b.scope = outer ? outer : g;
        ApplyObject(b, *g, obj, depth);
        b.scope = outer;
        return g;
    }
    // Left unawake, so components can receive their fields and references before Awake runs.
    g = b.scene.CreateUnawake(obj.value("name", std::string("GameObject")), parent);
    GameObject* outer = b.scope;
    // The outermost plain object becomes the scope for itself and its children; deeper ones find
    // it set and keep it.
    if (!b.scope) b.scope = g;
    ApplyObject(b, *g, obj, depth);
    b.scope = outer;
    return g;
}

// The same steps as ApplyObject and BuildObject, from the prepared form.
GameObject* BuildPrepared(Build& b, const PreparedObject& obj, GameObject* parent, int depth);

void ApplyPrepared(Build& b, GameObject& g, const PreparedObject& obj, int depth) {
    if (!obj.isObject) return;
    const std::string where = g.name;
    if (obj.hasTag) g.tag = obj.tag;
    if (obj.layerKind == 1) g.layer = std::max(0, Layers::NameToLayer(obj.layerName));
    else if (obj.layerKind == 2) g.layer = obj.layer;
    if (obj.position) g.localPosition = ReadVec3(*obj.position, g.localPosition);
    if (obj.hasRotation) g.localRotation = obj.rotation;
    if (obj.scale) {
        if (obj.scaleIsNumber) g.localScale = {obj.scaleNumber, obj.scaleNumber};
        else g.localScale = ReadVec3(*obj.scale, Vec3(g.localScale, 0)).xy();
    }
    if (obj.active >= 0) g.SetActive(obj.active == 1);
    for (const PreparedComponent& pc : obj.components) {
        if (pc.type.empty()) {
            b.Problem(where, "a component without \"type\"");
            continue;
        }
        Component* target = nullptr;
        if (!pc.add)
            for (auto& c : g.Components())
                if (c->TypeName() == pc.type) { target = c.get(); break; }
        if (!target) {
            if (!pc.known) {
                b.Problem(where, "unknown component type " + pc.type);
                continue;
            }
            target = g.AddComponentByName(pc.type);
        }
        if (pc.enabled >= 0) target->SetEnabled(pc.enabled == 1);
        ApplyComponentFields(b, *target, *pc.fields, where);
    }
    for (const PreparedObject& child : obj.children) BuildPrepared(b, child, &g, depth + 1);
    for (const auto& [path, overrides] : obj.set) {
        GameObject* inner = g.Find(path);
        if (!inner) {
            b.Problem(where, "no child " + path + " to set");
            continue;
        }
        ApplyPrepared(b, *inner, overrides, depth + 1);
    }
}

GameObject* BuildPrepared(Build& b, const PreparedObject& obj, GameObject* parent, int depth) {
    if (!obj.isObject) {
        b.Problem(parent ? parent->name : "(root)", "an object entry that is not an object");
        return nullptr;
    }
    if (depth > kMaxNesting) {
        b.Problem(parent ? parent->name : "(root)", "templates nested too deep (a template including itself?)");
        return nullptr;
    }
    GameObject* g = nullptr;
    if (obj.isTemplateRef) {
        if (!obj.nested) {
            b.Problem(parent ? parent->name : "(root)", "unknown template " + obj.templateName);
            return nullptr;
        }
        GameObject* outer = b.scope;
        b.scope = nullptr;  // the nested template's root is its own scope
        // obj.nested points at the library's own entry, which is not const, and PreparedOf must
        // store its result there. Nested templates are prepared here and not inside Prepare, so
        // one that includes itself ends at the depth limit during building and not in endless
        // preparation.
        Entry& nested = const_cast<Entry&>(*obj.nested);
        const PreparedObject* inner = PreparedOf(nested);
        g = inner ? BuildPrepared(b, *inner, parent, depth + 1) : BuildObject(b, nested.object, parent, depth + 1);
        b.scope = outer;
        if (!g) return nullptr;
        g->templateName = *obj.nestedKey;
        if (obj.hasName) g->name = obj.name;
        b.scope = outer ? outer : g;
        ApplyPrepared(b, *g, obj, depth);
        b.scope = outer;
        return g;
    }
    g = b.scene.CreateUnawake(obj.name, parent);
    GameObject* outer = b.scope;
    if (!b.scope) b.scope = g;
    ApplyPrepared(b, *g, obj, depth);
    b.scope = outer;
    return g;
}

// Looks in the nearest place first: the reference's own instance, then the roots of this build,
// then the whole scene, inactive objects included. With two instances of a template that each hold
// a "Muzzle", a reference inside the second finds the second one's part. A root's own name is
// compared before Find is asked.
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

// Hands each waiting field its objects, in the order of its names. Empty and missing names both
// give nullptr, so positions are kept: for "A", "" and an absent "B" the field receives A,
// nullptr, nullptr, and the absent one alone counts as a problem. Must run after building, when
// the objects exist.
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
        // A repeated name replaces the earlier template, so with LoadFolder the file sorted last
        // wins. The assignment may overwrite JSON that prepared forms and checked entries point
        // into, hence the two calls after it.
        library()[obj["name"].get<std::string>()] = Entry{obj, origin, nullptr, false};
        checkedEntries().clear();
        ForgetPrepared();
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
    // First, while the entries still exist: forms of cached scenes point to them too. The parsed
    // scene documents stay, since they own their JSON.
    ForgetPrepared();
    library().clear();
    checkedEntries().clear();
}
bool Has(std::string_view name) { return library().contains(name); }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [name, e] : library()) out.push_back(name);
    return out;
}

namespace {
// Walks the whole tree and appends numbers stored under the key field, at whatever depth. Values
// are compared as float and a repeat is skipped, so 1 and 1.0 give one entry, in order of first
// appearance.
void CollectNumbers(const json& node, std::string_view field, std::vector<float>& out) {
    if (node.is_object()) {
        for (auto& [key, value] : node.items()) {
            if (key == field && value.is_number() && std::find(out.begin(), out.end(), value.get<float>()) == out.end())
                out.push_back(value.get<float>());
            CollectNumbers(value, field, out);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectNumbers(value, field, out);
    }
}
}  // namespace

std::vector<float> NumbersOf(std::string_view field) {
    std::vector<float> out;
    for (const auto& [name, entry] : library()) CollectNumbers(entry.object, field, out);
    return out;
}

std::string SourceOf(std::string_view name) {
    auto it = library().find(name);
    return it == library().end() ? std::string() : it->second.origin;
}

// Builds, resolves and then awakens one template. Problems found on the way are logged and do not
// stop the instance from being returned; an unknown name or a root that could not be built gives
// nullptr.
GameObject* Instantiate(Scene& scene, std::string_view name, GameObject* parent) {
    auto& lib = library();
    auto it = lib.find(name);
    if (it == lib.end()) {
        Log::Errorf("Error: no template named {}", name);
        return nullptr;
    }
    std::vector<std::string> problems;
    Build b{scene, problems, it->second.origin};
    const PreparedObject* prepared = PreparedOf(it->second);
    GameObject* root = prepared ? BuildPrepared(b, *prepared, parent, 0) : BuildObject(b, it->second.object, parent, 0);
    if (root) {
        root->templateName = it->first;
        b.roots.push_back(root);
        // References are filled in before Awaken, so an Awake can already use them.
        Resolve(b);
        scene.Awaken(root);
    }
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    return root;
}

namespace {
// The scene's objects in the prepared form; nullptr when some object has none.
std::shared_ptr<const std::vector<PreparedObject>> PrepareScene(const json& doc) {
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) return nullptr;
    auto objects = std::make_shared<std::vector<PreparedObject>>(it->size());
    // One object that cannot be prepared sends the whole scene down the JSON path; a form is not
    // kept for part of it.
    for (size_t i = 0; i < it->size(); ++i)
        if (!Prepare((*it)[i], (*objects)[i], false)) return nullptr;
    return objects;
}

// Builds the objects of the file, resolves, then awakens. Awakening waits for the last root, so an
// Awake can use objects that stand further down the file. An object entry that cannot be built is
// logged and left out; false is returned only for a document that is no object.
bool BuildSceneFromDoc(Scene& scene, const json& doc, const std::string& origin,
                       const std::vector<PreparedObject>* prepared = nullptr) {
    if (!doc.is_object()) {
        Log::Errorf("Error: {}: not a valid scene file (expected an object)", origin);
        return false;
    }
    std::vector<std::string> problems;
    Build b{scene, problems, origin};
    if (prepared) {
        for (const PreparedObject& obj : *prepared)
            if (auto* g = BuildPrepared(b, obj, nullptr, 0)) b.roots.push_back(g);
    } else {
        for (const json& obj : doc.value("objects", json::array()))
            if (auto* g = BuildObject(b, obj, nullptr, 0)) b.roots.push_back(g);
    }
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
    // The file is read at each load and its text compared, so an edited scene shows up while an
    // unchanged one skips parsing.
    if (it == cache.end() || it->second.text != text) {
        json doc;
        std::string error;
        if (!ParseJsonText(text, path, doc, error)) {
            Log::Errorf("Error: {}", error);
            return false;
        }
        checkedEntries().clear();  // the old document's entries go
        // The old entry is replaced together with its prepared form, which pointed into the
        // document being dropped.
        it = cache.insert_or_assign(path, CachedScene{std::move(text), std::move(doc), nullptr}).first;
    }
    CachedScene& cached = it->second;
    // Made at the first load and again after a library change dropped it. A document that is no
    // object is left to BuildSceneFromDoc to report.
    if (!cached.prepared && cached.doc.is_object()) cached.prepared = PrepareScene(cached.doc);
    return BuildSceneFromDoc(scene, cached.doc, path, cached.prepared.get());
}

// Builds each template once through the JSON path and returns the problems instead of logging
// them. A new scratch scene per template keeps a reference from being satisfied by an object of
// another one. Nothing here calls Awaken: the objects are read and resolved, then dropped with the
// scene.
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
