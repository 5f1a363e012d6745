/*
 * Moves field values between JSON and code that visits its fields by name, in both directions. The
 * reader looks up each visited name, converts the member and stores it in the caller's variable;
 * an absent member leaves the variable as it was, and a mismatch is added to a list of problems
 * instead of stopping the read. References to game objects are queued with a callback, to be
 * assigned later. Nested records get an inner reader that shares the queue and the problem list.
 * RecordIO runs the same visits over whole JSON texts.
 */
#include "platform/JsonFields.h"

#include "core/Assets.h"
#include "core/JsonText.h"
#include "platform/RecordIO.h"
#include "platform/Templates.h"
#include "platform/text/Texts.h"

namespace tv {
using nlohmann::json;

JsonFieldReader::JsonFieldReader(const json& object, std::vector<PendingRef>& refs, std::vector<std::string>* problems,
                                 std::string where)
    : m_Object(object), m_Refs(refs), m_Problems(problems), m_Where(std::move(where)) {}

// For reading without a caller's reference list: object references are still checked for their
// type, but they land in the reader's own list, which RecordIO does not resolve.
JsonFieldReader::JsonFieldReader(const json& object, std::vector<std::string>* problems, std::string where)
    : m_Object(object), m_Refs(m_OwnRefs), m_Problems(problems), m_Where(std::move(where)) {}

const json* JsonFieldReader::Member(std::string_view name) {
    // Noted even when the member is absent, so m_Seen holds the names the visitor knows.
    // ReportUnknown compares against it and therefore has to run after the visit.
    if (trackUnknown) m_Seen.emplace(name);
    if (!m_Object.is_object()) return nullptr;
    auto it = m_Object.find(name);
    return it == m_Object.end() ? nullptr : &*it;
}

void JsonFieldReader::Problem(std::string_view name, const std::string& what) {
    // With the place "a.json" and the field "speed" this reads "a.json: speed: expected a number".
    // A null list drops the message.
    if (m_Problems) m_Problems->push_back(m_Where + ": " + std::string(name) + ": " + what);
}

void JsonFieldReader::ReportUnknown(std::initializer_list<const char*> ignored) {
    if (!trackUnknown || !m_Object.is_object()) return;
    for (auto& [key, value] : m_Object.items()) {
        if (m_Seen.contains(key)) continue;
        bool allowed = false;
        for (const char* i : ignored) allowed |= key == i;
        if (!allowed) Problem(key, "unknown field");
    }
}

void JsonFieldReader::Field(std::string_view name, int& value) {
    if (auto* m = Member(name)) {
        // A fraction is accepted and cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        if (m->is_number()) value = m->is_number_integer() ? m->get<int>() : int(m->get<double>());
        else if (m->is_boolean()) value = m->get<bool>() ? 1 : 0;
        else Problem(name, "expected a whole number");
    }
}

void JsonFieldReader::Field(std::string_view name, float& value) {
    if (auto* m = Member(name)) {
        if (m->is_number()) value = m->get<float>();
        else Problem(name, "expected a number");
    }
}

void JsonFieldReader::Field(std::string_view name, bool& value) {
    if (auto* m = Member(name)) {
        // Integers count as well, 0 as false and others as true, but 1.0 is stored as a
        // floating-point number and is refused.
        if (m->is_boolean()) value = m->get<bool>();
        else if (m->is_number_integer()) value = m->get<int>() != 0;
        else Problem(name, "expected true or false");
    }
}

namespace {
// A shown text in content is either written out or named by key, {"key": "MainMenu/stage-0"},
// and then taken from the language files in the language shown.
bool ReadText(const json& m, std::string& out) {
    if (m.is_string()) {
        out = m.get<std::string>();
        return true;
    }
    // Exactly one member is allowed, so an object with further members is refused. contains()
    // comes first because operator[] on a const object must not be given a missing key. The text
    // is looked up now and copied, so a later change of language does not reach it.
    if (m.is_object() && m.size() == 1 && m.contains("key") && m["key"].is_string()) {
        out = Texts::Get(m["key"].get<std::string>());
        return true;
    }
    return false;
}
}  // namespace

void JsonFieldReader::Field(std::string_view name, std::string& value) {
    if (auto* m = Member(name)) {
        // An explicit null empties the text, whereas leaving the member out keeps the default.
        if (m->is_null()) value.clear();
        else if (!ReadText(*m, value)) Problem(name, "expected text");
    }
}

namespace {
bool ReadFloats(const json& m, float* out, size_t minCount, size_t maxCount) {
    if (!m.is_array() || m.size() < minCount || m.size() > maxCount) return false;
    for (size_t i = 0; i < m.size(); ++i) {
        // Earlier numbers are already in out when a later one fails, as with [1, "a"]. Callers
        // therefore pass a scratch array and copy it only on success.
        if (!m[i].is_number()) return false;
        out[i] = m[i].get<float>();
    }
    return true;
}
}  // namespace

void JsonFieldReader::Field(std::string_view name, Vec2& value) {
    if (auto* m = Member(name)) {
        float f[2] = {value.x, value.y};
        if (ReadFloats(*m, f, 2, 2)) value = {f[0], f[1]};
        else Problem(name, "expected [x, y]");
    }
}

void JsonFieldReader::Field(std::string_view name, Vec3& value) {
    if (auto* m = Member(name)) {
        float f[3] = {value.x, value.y, 0};
        // Two numbers set the depth to 0 rather than keeping the old one: [3, 4] gives (3, 4, 0).
        if (ReadFloats(*m, f, 2, 3)) value = {f[0], f[1], m->size() > 2 ? f[2] : 0.0f};
        else Problem(name, "expected [x, y, z]");
    }
}

void JsonFieldReader::Field(std::string_view name, Color& value) {
    if (auto* m = Member(name)) {
        if (m->is_string()) {
            auto text = m->get<std::string>();
            if (text.size() < 7 || text[0] != '#') Problem(name, "expected a colour \"#RRGGBB\"");
            value = Color::FromHex(text.c_str());
            return;
        }
        float f[4] = {1, 1, 1, 1};
        if (ReadFloats(*m, f, 3, 4)) value = {f[0], f[1], f[2], m->size() > 3 ? f[3] : 1.0f};
        else Problem(name, "expected a colour");
    }
}

void JsonFieldReader::Field(std::string_view name, SpriteRef& value) {
    if (auto* m = Member(name)) {
        if (m->is_null()) {
            value.name.clear();
            return;
        }
        if (!m->is_string()) {
            Problem(name, "expected a picture path");
            return;
        }
        value.name = m->get<std::string>();
        // A missing picture is only reported; the name is kept either way.
        if (checkSprites && !value.name.empty() && !Assets::Exists("art/" + value.name))
            Problem(name, "no picture art/" + value.name);
    }
}

template <class T>
static bool ReadList(const json& m, std::vector<T>& out) {
    if (!m.is_array()) return false;
    // Filled apart and moved to out at the end, so one bad element leaves the caller's list whole
    // instead of half replaced.
    std::vector<T> v;
    for (auto& e : m) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!ReadText(e, v.emplace_back())) return false;
        } else {
            if (!e.is_number()) return false;
            v.push_back(e.get<T>());
        }
    }
    out = std::move(v);
    return true;
}

void JsonFieldReader::Field(std::string_view name, std::vector<int>& value) {
    if (auto* m = Member(name); m && !ReadList(*m, value)) Problem(name, "expected a list of whole numbers");
}
void JsonFieldReader::Field(std::string_view name, std::vector<float>& value) {
    if (auto* m = Member(name); m && !ReadList(*m, value)) Problem(name, "expected a list of numbers");
}
void JsonFieldReader::Field(std::string_view name, std::vector<std::string>& value) {
    if (auto* m = Member(name); m && !ReadList(*m, value)) Problem(name, "expected a list of texts");
}

void JsonFieldReader::Field(std::string_view name, std::vector<SpriteRef>& value) {
    auto* m = Member(name);
    if (!m) return;
    std::vector<std::string> names;
    if (!ReadList(*m, names)) {
        Problem(name, "expected a list of picture paths");
        return;
    }
    // Cleared only once the names have been read, so a malformed list keeps the old pictures.
    value.clear();
    for (auto& n : names) {
        if (checkSprites && !n.empty() && !Assets::Exists("art/" + n)) Problem(name, "no picture art/" + n);
        value.push_back(SpriteRef{n});
    }
}

void JsonFieldReader::Field(std::string_view name, TemplateRef& value) {
    auto* m = Member(name);
    if (!m) return;
    if (m->is_null()) {
        value.name.clear();
        return;
    }
    if (!m->is_string()) {
        Problem(name, "expected a template name");
        return;
    }
    value.name = m->get<std::string>();
    // The checkSprites flag governs the check for templates too, not just pictures.
    if (checkSprites && !value.name.empty() && !Templates::Has(value.name)) Problem(name, "no template " + value.name);
}

void JsonFieldReader::Field(std::string_view name, std::vector<TemplateRef>& value) {
    auto* m = Member(name);
    if (!m) return;
    std::vector<std::string> names;
    if (!ReadList(*m, names)) {
        Problem(name, "expected a list of template names");
        return;
    }
    value.clear();
    for (auto& n : names) {
        if (checkSprites && !n.empty() && !Templates::Has(n)) Problem(name, "no template " + n);
        value.push_back(TemplateRef{n});
    }
}

void JsonFieldReader::ObjectRef(std::string_view name, std::function<void(GameObject*)> assign) {
    auto* m = Member(name);
    if (!m) return;
    if (m->is_null()) {
        assign(nullptr);
        return;
    }
    if (!m->is_string()) {
        Problem(name, "expected an object name");
        return;
    }
    // Stored as a list of one name, with a callback that unpacks the first result or passes
    // nullptr when there is none. The callback made by FieldVisitor::Field holds a reference to
    // the component's field, so the component must stay alive and in place until the reference is
    // assigned.
    m_Refs.push_back(PendingRef{{m->get<std::string>()},
                                [assign](std::vector<GameObject*> v) { assign(v.empty() ? nullptr : v[0]); },
                                m_Where, std::string(name)});
}

void JsonFieldReader::ObjectRefList(std::string_view name, std::function<void(std::vector<GameObject*>)> assign) {
    auto* m = Member(name);
    if (!m) return;
    std::vector<std::string> names;
    if (!m->is_array()) {
        Problem(name, "expected a list of object names");
        return;
    }
    // An entry that is not a string becomes an empty name, so later ones keep their index: ["a",
    // null, "b"] queues three names.
    for (auto& e : *m) names.push_back(e.is_string() ? e.get<std::string>() : std::string());
    m_Refs.push_back(PendingRef{std::move(names), std::move(assign), m_Where, std::string(name)});
}

void JsonFieldReader::Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) {
    auto* m = Member(name);
    if (!m) return;
    if (!m->is_object()) {
        Problem(name, "expected an object");
        return;
    }
    JsonFieldReader inner(*m, m_Refs, m_Problems, m_Where + "/" + std::string(name));
    // Both flags have to be set before the visit, which reads them as each field is looked up.
    inner.checkSprites = checkSprites;
    inner.trackUnknown = trackUnknown;
    visit(inner);
    // Each inner reader has its own set of seen names, so it must report its leftovers here,
    // before it goes.
    inner.ReportUnknown({});
}

void JsonFieldReader::RecordList(std::string_view name, size_t, const std::function<void(size_t)>& resize,
                                 const std::function<void(size_t, FieldVisitor&)>& visit) {
    auto* m = Member(name);
    if (!m) return;
    if (!m->is_array()) {
        Problem(name, "expected a list");
        return;
    }
    // Sized once, before any element is visited: queued references may point into the elements,
    // and a later resize could move them.
    resize(m->size());
    for (size_t i = 0; i < m->size(); ++i) {
        JsonFieldReader inner((*m)[i], m_Refs, m_Problems, m_Where + "/" + std::string(name) + "[" + std::to_string(i) + "]");
        inner.checkSprites = checkSprites;
        inner.trackUnknown = trackUnknown;
        visit(i, inner);
        inner.ReportUnknown({});
    }
}

void JsonFieldWriter::Field(std::string_view name, std::vector<SpriteRef>& v) {
    json list = json::array();
    for (auto& s : v) list.push_back(s.name);
    m_Out[std::string(name)] = list;
}

void JsonFieldWriter::Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) {
    json inner = json::object();
    JsonFieldWriter w(inner);
    visit(w);
    // The writer fills inner through a reference, so it is copied into the output only after the
    // visit.
    m_Out[std::string(name)] = inner;
}

void JsonFieldWriter::RecordList(std::string_view name, size_t currentSize, const std::function<void(size_t)>&,
                                 const std::function<void(size_t, FieldVisitor&)>& visit) {
    json list = json::array();
    // The size comes from the caller and resize is left uncalled, as writing must not change the
    // list. An empty one is written as [], which reads back as a resize to 0.
    for (size_t i = 0; i < currentSize; ++i) {
        json inner = json::object();
        JsonFieldWriter w(inner);
        visit(i, w);
        list.push_back(inner);
    }
    m_Out[std::string(name)] = list;
}

// ---- RecordIO ------------------------------------------------------------------------------

namespace RecordIO {

std::vector<std::string> Read(std::string_view text, const std::string& origin,
                              const std::function<void(FieldVisitor&)>& visit, bool allowUnknown) {
    json doc;
    std::string error;
    // A text that fails to parse or is not an object returns before the visit, leaving the
    // caller's values untouched. An empty result means no problems.
    if (!ParseJsonText(text, origin, doc, error)) return {error};
    if (!doc.is_object()) return {origin + ": expected a JSON object"};
    std::vector<std::string> problems;
    JsonFieldReader reader(doc, &problems, origin);
    visit(reader);
    // allowUnknown covers the outermost object only; Record and RecordList call ReportUnknown for
    // nested ones themselves.
    if (!allowUnknown) reader.ReportUnknown({});
    return problems;
}

std::vector<std::string> ReadList(std::string_view text, const std::string& origin, std::string_view member,
                                  const std::function<void(size_t)>& resize,
                                  const std::function<void(size_t, FieldVisitor&)>& visit) {
    json doc;
    std::string error;
    if (!ParseJsonText(text, origin, doc, error)) return {error};
    const json* list = &doc;
    if (!member.empty()) {
        if (!doc.is_object() || !doc.contains(member)) return {origin + ": no list \"" + std::string(member) + "\""};
        // Reached only after contains() has confirmed the member, since operator[] on a non-const
        // object would insert a null.
        list = &doc[std::string(member)];
    }
    if (!list->is_array()) return {origin + ": expected a list"};
    std::vector<std::string> problems;
    resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        // A new reader per element keeps the seen names apart and puts the index into the
        // messages, as in "a.json[3]".
        JsonFieldReader reader((*list)[i], &problems, origin + "[" + std::to_string(i) + "]");
        visit(i, reader);
        reader.ReportUnknown({});
    }
    return problems;
}

std::string Write(const std::function<void(FieldVisitor&)>& visit, int indent) {
    json out = json::object();
    JsonFieldWriter w(out);
    visit(w);
    // Members come out sorted by name, not in the order visited, because the library's default
    // object is an ordered map. A negative indent puts the text on one line, and a string that is
    // not valid UTF-8 makes dump throw.
    return out.dump(indent);
}

}  // namespace RecordIO
}  // namespace tv
