#pragma once
// The player's key-value preferences: integers, floats and strings by key, with defaults.
//
// Open() reads the whole store into memory; Get*/Set* work on memory only; Save() writes
// every change since the last save in ONE SQLite transaction, so a crash or SIGKILL in the
// middle of a save leaves either the previous or the new record on disk, never a mix.
// Close() saves too. The file is <dataDir>/prefs.db in WAL mode with synchronous=FULL: a
// save costs one fsync of the log, and a committed save survives power loss as well.
//
// Types are strict: a key holds the type of its last Set*, and reading it as another type
// (GetInt on a string, GetFloat on an int, ...) returns the default. HasKey is true for
// any type. Main thread only. Secrets never go here: see CredentialStore.
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class Prefs {
public:
    // Creates `dataDir` if needed and loads <dataDir>/prefs.db (closing a store already
    // open). A damaged file is moved aside as prefs.db.broken and a new one started.
    // False (logged) only when the folder or file cannot be opened at all; the store then
    // still works in memory but Save() fails.
    static bool Open(const std::string& dataDir);
    // Saves, then closes. Memory is cleared.
    static void Close();
    static bool IsOpen();

    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Every key held, sorted (for tools that show or reset progress).
    static std::vector<std::string> Keys();

    // Writes the changes since the last save. True when nothing was pending or the
    // transaction committed; on failure (logged) the changes stay pending for the next save.
    static bool Save();
    // Saves that failed since the program started (each one is also an error line).
    static int FailedSaves();
    // Whether a save could be written now: tries one in a transaction it rolls back.
    static bool Writable();
};

}  // namespace tv
