/*
 * Resolves relative asset names against a single root string, chosen on first use and replaceable
 * through SetRoot, which affects later lookups only.
 */
#include "core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::Assets {
namespace {
std::string& root() {
    static std::string r = [] {
        // An empty variable counts as unset.
        if (const char* env = std::getenv("TARVONA_ASSETS"); env && *env) return std::string(env);
        return std::string(TARVONA_ASSET_DIR);
    }();
    return r;
}
}  // namespace

const std::string& Root() { return root(); }
void SetRoot(std::string r) { root() = std::move(r); }
std::string Path(std::string_view relative) { return root() + "/" + std::string(relative); }
bool Exists(std::string_view relative) { return std::filesystem::exists(Path(relative)); }

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    // On failure `out` keeps its old text; an empty file succeeds and gives empty text.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace tv::Assets
