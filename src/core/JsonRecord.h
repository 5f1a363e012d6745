#pragma once
// Small JSON records read and written without showing the parser to game code: one object
// whose members are arrays, strings or numbers (the player-database columns, the web
// answers). Member order in written text is the order of the Add calls.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Thrown for text that is not a JSON object (the empty text included) and for a member
// whose value is not of the type asked for.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonObjectReader {
public:
    explicit JsonObjectReader(std::string_view text);
    ~JsonObjectReader();
    JsonObjectReader(const JsonObjectReader&) = delete;
    JsonObjectReader& operator=(const JsonObjectReader&) = delete;

    bool Has(std::string_view member) const;
    // Nothing when the member is missing (or null); JsonError when it has another type.
    std::optional<std::vector<bool>> BoolArray(std::string_view member) const;
    std::optional<std::vector<int>> IntArray(std::string_view member) const;
    std::optional<std::string> String(std::string_view member) const;
    std::optional<int> Int(std::string_view member) const;
    std::optional<bool> Bool(std::string_view member) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

class JsonObjectWriter {
public:
    JsonObjectWriter();
    ~JsonObjectWriter();
    JsonObjectWriter& Add(std::string_view member, const std::vector<bool>& values);
    JsonObjectWriter& Add(std::string_view member, const std::vector<int>& values);
    JsonObjectWriter& Add(std::string_view member, std::string_view value);
    JsonObjectWriter& Add(std::string_view member, int value);
    JsonObjectWriter& Add(std::string_view member, const char* value) { return Add(member, std::string_view(value)); }
    JsonObjectWriter& Add(std::string_view member, const std::string& value) { return Add(member, std::string_view(value)); }
    // Compact text, e.g. {"m_Unlocks":[true,false]}.
    std::string Text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tv
