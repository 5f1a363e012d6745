/*
 * Keeps a table of named content checks, runs them on request, and offers lookups for pictures and
 * sounds that such checks can use.
 */
#include "data/ContentCheck.h"

#include <map>

#include "core/Assets.h"

namespace tv::ContentCheck {
namespace {
// Created on first use, so Register works from another file's static initializer whatever the
// order. The map sorts by name, and registering a name again replaces its check.
std::map<std::string, Check>& Checks() {
    static std::map<std::string, Check> checks;
    return checks;
}
}  // namespace

bool Register(const std::string& name, Check check) {
    Checks()[name] = std::move(check);
    return true;
}

std::vector<std::pair<std::string, std::vector<std::string>>> RunAll() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (auto& [name, check] : Checks()) out.emplace_back(name, check());
    return out;
}

bool PictureExists(std::string_view name) { return !name.empty() && Assets::Exists("art/" + std::string(name)); }

bool SoundExists(std::string_view name) {
    if (name.empty()) return false;
    std::string base = "sounds/" + std::string(name);
    return Assets::Exists(base) || Assets::Exists(base + ".wav") || Assets::Exists(base + ".ogg");
}

}  // namespace tv::ContentCheck
