#pragma once
// Deployment settings: server addresses, the player-database login, the web base URL, the
// guest e-mail domain, ad key and zone ids, store flavour, build version.
//
// Layers, later ones winning:
//   1. assets/settings.default.conf: every key with its local-machine default (the one
//      place defaults are written down; nothing is built into the code);
//   2. the deployment file given to Load();
//   3. environment variables TARVONA_<KEY IN UPPER CASE>, e.g. TARVONA_GAME_SERVER_URL.
// File format: one `key = value` per line; blank lines and lines starting with # are
// skipped; spaces around key and value are trimmed; a value in double quotes keeps its
// spaces (and may contain #). Keys are case-insensitive (held in lower case).
// Secrets (db_password, ad_key, any key ending in _password, _secret, _token or _key) are
// never logged; Dump() masks them.
#include <string>
#include <string_view>

namespace tv {

class Settings {
public:
    // Replaces the current settings. `path` empty: defaults and environment only. False
    // (logged with file and line) when a file cannot be read or has a malformed line;
    // the good lines still apply.
    static bool Load(const std::string& path);

    // The value of `key`, or `fallback` when no layer sets it.
    static std::string Get(std::string_view key, std::string_view fallback = {});
    // The value as a whole number; `fallback` (logged) when absent or not a number.
    static int GetInt(std::string_view key, int fallback = 0);
    static bool Has(std::string_view key);

    static bool IsSecret(std::string_view key);
    // Every setting as `key = value  # source` lines, sorted, secrets masked as ********.
    static std::string Dump();
};

}  // namespace tv
