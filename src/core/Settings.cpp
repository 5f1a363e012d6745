/*
 * Builds one map of settings by laying the defaults file, an optional deployment file and the
 * environment over each other, each write replacing both value and source. Readers reach the map
 * through Values(), which loads the defaults and environment on first use. Keys are lowered on the
 * way in and on lookup, so both sides always meet in the same spelling.
 */
#include "core/Settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/Assets.h"
#include "core/Log.h"

extern char** environ;

namespace tv {
namespace {

struct Entry {
    std::string value;
    std::string source;  // "default", the file name, or the environment variable
};

// Keys are held in lower case; the map's order is what sorts Dump().
std::map<std::string, Entry, std::less<>> g_Values;
bool g_Loaded = false;

// Read access before any Load() sees the defaults and the environment.
std::map<std::string, Entry, std::less<>>& Values() {
    if (!g_Loaded) Settings::Load("");
    return g_Values;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The result points into `s`, so that text must outlive it. Dropping '\r' lets files with CRLF
// line ends parse like the others.
std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

bool ReadFile(const std::string& path, bool defaults) {
    // Only a regular file: opening a named pipe would wait for a writer forever.
    std::error_code ec;
    // A path whose status cannot be read, such as a missing file, passes this check and is
    // reported by the failed open below.
    auto kind = std::filesystem::status(path, ec).type();
    if (!ec && kind != std::filesystem::file_type::regular) {
        Log::Errorf("Error: the settings file {} is not a regular file", path);
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        Log::Errorf("Error: cannot read the settings file {}", path);
        return false;
    }
    bool ok = true;
    std::string line;
    // Skipped lines are counted too, so the number in an error matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Editors on some systems start the file with a UTF-8 byte-order mark.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string_view text = Trim(line);
        if (text.empty() || text[0] == '#') continue;
        size_t eq = text.find('=');
        // Only the first '=' splits: `Web_Url = a=b` gives the key `web_url` and the value `a=b`.
        // Without any '=' the key is empty.
        std::string key = Lower(Trim(text.substr(0, eq == std::string_view::npos ? 0 : eq)));
        // The line itself is not echoed: it may hold a password.
        if (eq == std::string_view::npos || !ValidKey(key)) {
            Log::Errorf("Error: {}:{}: expected `key = value`", path, number);
            ok = false;
            continue;
        }
        std::string_view value = Trim(text.substr(eq + 1));
        // One outer pair of quotes goes, after trimming, so `"  x "` keeps its inner spaces. The
        // size test stops a lone quote from serving as both ends. Quotes further inside stay as
        // they are.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The defaults are read first, so a key still absent here is one they do not list. That is
        // only logged; the value is stored all the same, and a repeated key takes its last line.
        auto& values = Values();
        if (!defaults && values.find(key) == values.end() && key.rfind("ad_zone_", 0) != 0)
            Log::Infof("{}:{}: unknown setting {}", path, number, key);
        values[key] = Entry{std::string(value), defaults ? "default" : path};
    }
    return ok;
}

}  // namespace

bool Settings::Load(const std::string& path) {
    // Set before any file is read: ReadFile calls Values(), which would otherwise call Load again
    // without end.
    g_Loaded = true;
    g_Values.clear();
    bool ok = ReadFile(Assets::Path("settings.default.conf"), true);
    // ReadFile stands left of `&&` so that the deployment file is read even when the defaults
    // failed.
    if (!path.empty()) ok = ReadFile(path, false) && ok;
    for (char** env = environ; env && *env; ++env) {
        std::string_view var(*env);
        size_t eq = var.find('=');
        if (eq == std::string_view::npos || var.rfind("TARVONA_", 0) != 0) continue;
        std::string name(var.substr(0, eq));
        // Drops the 8 characters of "TARVONA_": TARVONA_GAME_SERVER_URL becomes game_server_url. A
        // variable set to nothing still overrides the files with an empty value.
        std::string key = Lower(name.substr(8));
        if (ValidKey(key)) Values()[key] = Entry{std::string(var.substr(eq + 1)), name};
    }
    return ok;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
    auto& values = Values();
    auto it = values.find(Lower(key));
    // A key set to an empty value counts as set and yields the empty string, not the fallback.
    return it == values.end() ? std::string(fallback) : it->second.value;
}

int Settings::GetInt(std::string_view key, int fallback) {
    auto& values = Values();
    auto it = values.find(Lower(key));
    if (it == values.end()) return fallback;
    std::string_view text = Trim(it->second.value);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12px" is refused, as are an empty value and a number
    // too large for int. The message names the key but not the value, which may be secret.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::Errorf("Error: setting {} is not a whole number; using {}", it->first, fallback);
        return fallback;
    }
    return value;
}

bool Settings::Has(std::string_view key) { return Values().count(Lower(key)) != 0; }

bool Settings::IsSecret(std::string_view key) {
    std::string k = Lower(key);
    auto endsWith = [&k](std::string_view suffix) {
        return k.size() >= suffix.size() && k.compare(k.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return k == "ad_key" || endsWith("password") || endsWith("_secret") || endsWith("_token") || endsWith("_key");
}

std::string Settings::Dump() {
    std::string out;
    for (auto& [key, entry] : Values()) {
        // An empty secret is shown as empty, so a dump reveals that it was never filled in.
        std::string shown = IsSecret(key) && !entry.value.empty() ? "********" : entry.value;
        out += key + " = " + shown + "  # " + entry.source + "\n";
    }
    return out;
}

}  // namespace tv
