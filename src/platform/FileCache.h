#pragma once
// Files the game makes at run time and may reuse (pictures built on the device), kept in
// the player's own cache folder: $XDG_CACHE_HOME/tarvona when that is an absolute path,
// else ~/.cache/tarvona, created owner-only.
//
// A file is named by a cryptographic hash (BLAKE2b) of its content, created exclusively
// (never through a link, never over another file), and a file already under that name is
// reused only when it is a regular file holding exactly those bytes.
#include <string>
#include <string_view>

namespace tv::FileCache {

std::string Root();

// The path of the file in Root()/`folder` that holds `bytes`, named HASH + `extension`
// (".png"); written when missing. Empty (and a log line) when it cannot be written.
std::string Store(std::string_view folder, std::string_view bytes, std::string_view extension);

// The hex BLAKE2b-256 hash of `bytes`.
std::string ContentHash(std::string_view bytes);

}  // namespace tv::FileCache
