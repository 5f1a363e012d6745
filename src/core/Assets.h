#pragma once
// Where content lives: the assets folder of the source tree (set at build time), or the
// folder named by TARVONA_ASSETS.
#include <string>
#include <string_view>

namespace tv::Assets {

const std::string& Root();
void SetRoot(std::string root);
// Root() + "/" + relative.
std::string Path(std::string_view relative);
bool Exists(std::string_view relative);
// Whole file as text; false when it cannot be read.
bool ReadText(const std::string& path, std::string& out);

}  // namespace tv::Assets
