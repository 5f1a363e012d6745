#pragma once
// The per-user folder for everything the game writes: preferences, credentials, the log.
#include <string>

namespace tv::DataDir {

// $XDG_DATA_HOME/tarvona when XDG_DATA_HOME is an absolute path, else ~/.local/share/tarvona.
// Created (owner-only) when missing; a failure is logged and the path returned anyway.
std::string Default();

// Creates `path` and any missing parents. New folders are owner-only (0700) because the
// data folder holds the credential key. False (logged) when it cannot.
bool Ensure(const std::string& path);

// Whether the game can read the folder and create files in it (tried, not guessed from the
// mode bits). False with a log line naming the folder and the reason.
bool Usable(const std::string& path);

}  // namespace tv::DataDir
