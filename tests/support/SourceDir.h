#pragma once
// The folder of a test source file, for its fixtures. A compile cache with a base directory
// hands the compiler relative paths, so __FILE__ may be relative to the build folder.
#include <filesystem>

namespace tv::test {

inline std::filesystem::path SourceDirOf(const char* file) {
    std::filesystem::path path(file);
    if (path.is_relative()) path = std::filesystem::path(TARVONA_BINARY_DIR) / path;
    return path.lexically_normal().parent_path();
}

}  // namespace tv::test
