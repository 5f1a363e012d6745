/*
 * Keeps one table of texts per language and looks them up by key. All functions share one State:
 * the first access through S() loads the files, while Load itself works on Raw(). Load, Set and a
 * real change of language raise the generation, so a caller can compare numbers to learn that
 * texts it has kept are out of date.
 */
#include "platform/text/Texts.h"

#include <map>

#include "core/Assets.h"
#include "core/JsonText.h"

namespace tv::Texts {
namespace {
using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    std::map<std::string, Table, std::less<>> tables;
    std::string current = "fa";
    int generation = 0;
    bool loaded = false;
};
State& Raw() {
    static State s;
    return s;
}
// Look-ups read the files on first use, so every program and test sees the shipped texts.
State& S() {
    State& s = Raw();
    // Load's list of problems is dropped here; a caller that wants it calls Load directly.
    if (!s.loaded) Load();
    return s;
}
}  // namespace

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> codes = {"fa", "en"};
    return codes;
}

std::vector<std::string> Load() {
    // Set before any reading, so a file that fails is not tried again at every look-up.
    Raw().loaded = true;
    std::vector<std::string> problems;
    for (const auto& code : Languages()) {
        std::string origin = "lang/" + code + ".json", text, error;
        nlohmann::json json;
        Table table;
        if (!Assets::ReadText(Assets::Path(origin), text)) {
            problems.push_back(origin + ": cannot be read");
        } else if (!ParseJsonText(text, origin, json, error)) {
            problems.push_back(error);
        } else if (!json.is_object()) {
            problems.push_back(origin + ": expected one object of \"key\": \"text\"");
        } else {
            for (auto& [key, value] : json.items()) {
                if (value.is_string()) table[key] = value.get<std::string>();
                else problems.push_back(origin + ": " + key + ": expected text");
            }
        }
        // A file that failed stores an empty table, which also replaces texts from an earlier
        // load.
        Raw().tables[code] = std::move(table);
    }
    ++Raw().generation;
    return problems;
}

const std::string& Current() { return S().current; }

void SetCurrent(std::string_view code) {
    for (const auto& known : Languages())
        if (known == code && S().current != code) {
            // Codes outside Languages() are ignored, and choosing the current one again leaves the
            // generation alone.
            S().current = known;
            ++S().generation;
        }
}

int Generation() { return S().generation; }

// The pointer leads into the table, so it holds only until Load or Set replaces that language's
// table.
const std::string* Find(std::string_view code, std::string_view key) {
    auto table = S().tables.find(code);
    if (table == S().tables.end()) return nullptr;
    auto it = table->second.find(key);
    return it == table->second.end() ? nullptr : &it->second;
}

std::string Get(std::string_view key) {
    if (const std::string* text = Find(S().current, key)) return *text;
    // Falls back on the first language, "fa", and then on the key itself, so a missing text shows
    // up as its key.
    if (const std::string* text = Find(Languages().front(), key)) return *text;
    return std::string(key);
}

std::vector<std::string> Keys(std::string_view code) {
    std::vector<std::string> keys;
    if (auto table = S().tables.find(code); table != S().tables.end())
        for (const auto& [key, text] : table->second) keys.push_back(key);
    return keys;
}

std::vector<std::string> MissingKeys() {
    std::vector<std::string> problems;
    for (const auto& lacking : Languages())
        for (const auto& having : Languages()) {
            // Each pair is checked in both directions, so a key found only in "en" is reported
            // against "fa" and the other way round.
            if (having == lacking) continue;
            for (const auto& key : Keys(having))
                if (!Find(lacking, key))
                    problems.push_back("lang/" + lacking + ".json: " + key + ": missing (lang/" + having + ".json has it)");
        }
    return problems;
}

void Set(std::string_view code, std::vector<std::pair<std::string, std::string>> texts) {
    Table table;
    for (auto& [key, text] : texts) table[key] = std::move(text);
    // Replaces the whole table rather than merging; of duplicate keys the last one wins. S() loads
    // the files first, so a later first look-up cannot overwrite these texts.
    S().tables[std::string(code)] = std::move(table);
    ++S().generation;
}

}  // namespace tv::Texts
