/*
 * Wraps nlohmann::json behind private Impl structs, so the library's types stay in this file. The
 * reader parses the whole text in its constructor and never changes the document afterwards; each
 * typed getter goes through Member and then checks the type before converting. The writer collects
 * members in an order-keeping object and turns them into text only when Text is called.
 */
#include "core/JsonRecord.h"

#include <nlohmann/json.hpp>

namespace tv {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

struct JsonObjectReader::Impl {
    json doc;
    const json* Member(std::string_view name) const {
        auto it = doc.find(name);
        // A null member is treated as missing, so Has reports false for it and the getters return
        // nothing.
        if (it == doc.end() || it->is_null()) return nullptr;
        return &*it;
    }
};

JsonObjectReader::JsonObjectReader(std::string_view text) : m_Impl(std::make_unique<Impl>()) {
    // The last argument turns the parser's exceptions off; bad text comes back as a discarded
    // value, which the next line turns into a JsonError.
    m_Impl->doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (m_Impl->doc.is_discarded()) throw JsonError("not valid JSON");
    if (!m_Impl->doc.is_object()) throw JsonError("not a JSON object");
}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
JsonObjectReader::~JsonObjectReader() = default;

bool JsonObjectReader::Has(std::string_view member) const { return m_Impl->Member(member) != nullptr; }

namespace {
template <class T, class Check>
std::optional<std::vector<T>> ArrayOf(const json* value, std::string_view member, Check isType, const char* what) {
    if (!value) return std::nullopt;
    if (!value->is_array()) throw JsonError(std::string(member) + " is not an array");
    std::vector<T> out;
    out.reserve(value->size());
    for (auto& e : *value) {
        // Checked before get, which would convert silently, cutting 1.5 to 1. One wrong element
        // rejects the whole array, while an empty array gives an empty vector, distinct from the
        // nothing of a missing member.
        if (!isType(e)) throw JsonError(std::string(member) + " holds a value that is not " + what);
        out.push_back(e.get<T>());
    }
    return out;
}
// A number written as 3.0 is held as floating point and is refused, although its value is whole.
bool IsInt(const json& e) {
    if (e.is_number_integer()) return e.get<int64_t>() >= INT32_MIN && e.get<int64_t>() <= INT32_MAX;
    return e.is_number_unsigned() && e.get<uint64_t>() <= uint64_t(INT32_MAX);
}
}  // namespace

std::optional<std::vector<bool>> JsonObjectReader::BoolArray(std::string_view member) const {
    return ArrayOf<bool>(m_Impl->Member(member), member, [](const json& e) { return e.is_boolean(); }, "a boolean");
}

std::optional<std::vector<int>> JsonObjectReader::IntArray(std::string_view member) const {
    return ArrayOf<int>(m_Impl->Member(member), member, IsInt, "a whole number");
}

std::optional<std::string> JsonObjectReader::String(std::string_view member) const {
    auto* v = m_Impl->Member(member);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw JsonError(std::string(member) + " is not a string");
    return v->get<std::string>();
}

std::optional<int> JsonObjectReader::Int(std::string_view member) const {
    auto* v = m_Impl->Member(member);
    if (!v) return std::nullopt;
    if (!IsInt(*v)) throw JsonError(std::string(member) + " is not a whole number");
    return v->get<int>();
}

std::optional<bool> JsonObjectReader::Bool(std::string_view member) const {
    auto* v = m_Impl->Member(member);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) throw JsonError(std::string(member) + " is not true or false");
    return v->get<bool>();
}

struct JsonObjectWriter::Impl {
    // Starts as an object, so a writer without any Add gives {} and not null. Adding a name again
    // replaces the value in its first place: a=1, b=2, a=3 gives {"a":3,"b":2}.
    ordered doc = ordered::object();
};

JsonObjectWriter::JsonObjectWriter() : m_Impl(std::make_unique<Impl>()) {}
JsonObjectWriter::~JsonObjectWriter() = default;

JsonObjectWriter& JsonObjectWriter::Add(std::string_view member, const std::vector<bool>& values) {
    auto& a = m_Impl->doc[std::string(member)] = ordered::array();
    // Copying into a bool turns the packed vector's proxy element into a plain value before it is
    // stored.
    for (bool b : values) a.push_back(b);
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Add(std::string_view member, const std::vector<int>& values) {
    m_Impl->doc[std::string(member)] = values;
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Add(std::string_view member, std::string_view value) {
    m_Impl->doc[std::string(member)] = std::string(value);
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Add(std::string_view member, int value) {
    m_Impl->doc[std::string(member)] = value;
    return *this;
}
// Strings must be valid UTF-8 by now: dump throws the library's own exception for other bytes, not
// a JsonError.
std::string JsonObjectWriter::Text() const { return m_Impl->doc.dump(); }

}  // namespace tv
