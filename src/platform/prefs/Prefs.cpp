/*
 * Serves preferences from an in-memory map and writes to SQLite only in Save. Open fills the map
 * from the table, the getters and setters then touch nothing but the map, and each real change
 * also puts its key in a dirty set. Save walks that set: a key still in the map is written, one no
 * longer there is deleted from the table. DeleteAll sets a flag instead, which makes Save empty
 * the table before it writes later changes. All of this state sits in one Store shared by the
 * static methods.
 */
#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <limits>
#include <map>
#include <set>
#include <variant>

#include "core/Log.h"
#include "platform/DataDir.h"
#include "platform/prefs/SqliteFile.h"

namespace tv {
namespace {

// prefs(key, kind, value): kind 0 = integer (INTEGER), 1 = float (REAL), 2 = string (TEXT).
// user_version 1 marks this layout.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID; PRAGMA user_version=1;";
// These numbers are stored in the kind column, so changing one makes LoadAll misread or reject
// rows already on disk.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<int, float, std::string>;

struct Store {
    prefs::SqliteFile db;
    // std::less<> lets find take a string_view without building a std::string for each lookup.
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;  // set or deleted since the last save
    bool wipe = false;                          // DeleteAll since the last save
    // Close leaves this count alone, so it runs across reopened stores.
    int failedSaves = 0;
};

// Built on first use, so getters and setters work before Open. Its destruction closes the
// connection without saving; pending changes need Save or Prefs::Close first.
Store& S() {
    static Store store;
    return store;
}

// A row whose kind and stored type disagree is skipped, not fatal, and stays in the file. False
// means that stepping ended in an error, perhaps with some rows already in the map, which is why
// Open clears it before trying again.
bool LoadAll(Store& s) {
    prefs::Statement select(s.db, "SELECT key, kind, value FROM prefs");
    if (!select.Ok()) return false;
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        sqlite3_stmt* st = select.Get();
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        int kind = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        if (kind == kInt && storage == SQLITE_INTEGER) {
            // Read as 64 bits so that a value such as 3000000000 is seen as out of range and
            // skipped, not cut down to a wrong int.
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                Log::Errorf("Error: preference {} holds an integer out of range; ignored", key);
                continue;
            }
            s.values[key] = int(v);
        } else if (kind == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
            // SQLite stores NaN as NULL.
            s.values[key] = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                   : float(sqlite3_column_double(st, 2));
        } else if (kind == kString && storage == SQLITE_TEXT) {
            s.values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                        sqlite3_column_bytes(st, 2));
        } else {
            Log::Errorf("Error: preference {} has an unreadable value; ignored", key);
        }
    }
    return rc == SQLITE_DONE;
}

template <class T>
T Read(std::string_view key, T fallback) {
    auto& v = S().values;
    auto it = v.find(key);
    if (it == v.end()) return fallback;
    if (const T* held = std::get_if<T>(&it->second)) return *held;
    return fallback;
}

// Equality covers the type as well as the value: int 1 replaced by float 1.0 counts as a change.
// NaN never equals itself, so setting it again marks the key dirty each time.
void Write(std::string_view key, Value value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else {
        // Writing back what is held changes nothing on disk, so it costs no commit (scenes
        // re-save their timers' start times each time they start).
        if (it->second == value) return;
        it->second = std::move(value);
    }
    // A set, so a key changed many times between saves is written once, with its latest value.
    s.dirty.emplace(key);
}

}  // namespace

bool Prefs::Open(const std::string& dataDir) {
    // Saves and empties the previous store first, so its values cannot mix with those loaded
    // below.
    Close();
    Store& s = S();
    if (!DataDir::Ensure(dataDir)) return false;
    std::string path = dataDir + "/prefs.db";
    if (s.db.Open(path, "WAL", kSchema) && LoadAll(s)) return true;
    int code = s.db.LastCode();
    s.db.Close();
    s.values.clear();
    // Only damage justifies replacing the file. Other failures, such as a lock held too long,
    // leave it where it is.
    if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) return false;
    prefs::MoveAside(path);
    return s.db.Open(path, "WAL", kSchema) && LoadAll(s);
}

void Prefs::Close() {
    Store& s = S();
    // The check keeps closing an unopened store from counting as a failed save.
    if (s.db.IsOpen()) Save();
    s.db.Close();
    s.values.clear();
    s.dirty.clear();
    // A pending DeleteAll must not carry over and empty the next store opened.
    s.wipe = false;
}

bool Prefs::IsOpen() { return S().db.IsOpen(); }

int Prefs::GetInt(std::string_view key, int fallback) { return Read<int>(key, fallback); }
void Prefs::SetInt(std::string_view key, int value) { Write(key, value); }
float Prefs::GetFloat(std::string_view key, float fallback) { return Read<float>(key, fallback); }
void Prefs::SetFloat(std::string_view key, float value) { Write(key, value); }
// Searches by itself instead of calling Read, so the fallback is copied into a string only when it
// is needed.
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    auto& v = S().values;
    auto it = v.find(key);
    if (it != v.end())
        if (const auto* held = std::get_if<std::string>(&it->second)) return *held;
    return std::string(fallback);
}
void Prefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void Prefs::DeleteKey(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    // The key is now dirty but absent from the map, which Save takes as an order to delete its
    // row.
    s.dirty.emplace(key);
}

void Prefs::DeleteAll() {
    Store& s = S();
    s.values.clear();
    // Earlier changes no longer matter once every row goes. Keys set after this become dirty again
    // and are inserted after the wipe.
    s.dirty.clear();
    s.wipe = true;
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> keys;
    for (auto& [key, value] : S().values) keys.push_back(key);
    return keys;
}

bool Prefs::Save() {
    Store& s = S();
    if (s.dirty.empty() && !s.wipe) return true;
    if (!s.db.IsOpen()) {
        ++s.failedSaves;
        Log::Error("Error: the preference store is not open; changes not saved");
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock up front, so a busy store fails here, not halfway.
    if (!s.db.Exec("BEGIN IMMEDIATE")) {
        ++s.failedSaves;
        Log::Error("Error: saving the preferences failed; the changes stay pending");
        return false;
    }
    // Must come before the upserts, or it would delete the rows they write.
    bool ok = !s.wipe || s.db.Exec("DELETE FROM prefs");
    {
        // The inner scope finalizes both statements before COMMIT or ROLLBACK runs.
        prefs::Statement upsert(s.db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)");
        prefs::Statement remove(s.db, "DELETE FROM prefs WHERE key = ?");
        ok = ok && upsert.Ok() && remove.Ok();
        for (auto dirty = s.dirty.begin(); ok && dirty != s.dirty.end(); ++dirty) {
            auto it = s.values.find(*dirty);
            if (it == s.values.end()) {
                remove.Reset();
                remove.BindText(1, *dirty);
                ok = remove.Step() == SQLITE_DONE;
                continue;
            }
            upsert.Reset();
            upsert.BindText(1, *dirty);
            const Value& v = it->second;
            if (const int* i = std::get_if<int>(&v)) {
                upsert.BindInt(2, kInt);
                upsert.BindInt(3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                upsert.BindInt(2, kFloat);
                // Widening a float to double is exact, so LoadAll gets the same float back.
                upsert.BindDouble(3, double(*f));
            } else {
                upsert.BindInt(2, kString);
                upsert.BindText(3, std::get<std::string>(v));
            }
            ok = upsert.Step() == SQLITE_DONE;
        }
    }
    if (ok && s.db.Exec("COMMIT")) {
        s.dirty.clear();
        s.wipe = false;
        return true;
    }
    // Called directly, not through Exec, because SQLite may already have rolled back by itself and
    // that error is not worth logging. The dirty set and wipe flag are still intact for the next
    // Save.
    sqlite3_exec(s.db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    ++s.failedSaves;
    Log::Error("Error: saving the preferences failed; the changes stay pending");
    return false;
}

int Prefs::FailedSaves() { return S().failedSaves; }

// Inserts a real row, since getting the lock alone does not show that a write works. Pending
// changes and the failure count are untouched, but a busy database can hold the call up for the
// lock timeout.
bool Prefs::Writable() {
    Store& s = S();
    if (!s.db.IsOpen() || !s.db.Exec("BEGIN IMMEDIATE")) return false;
    bool ok;
    {
        prefs::Statement probe(s.db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES('.write-check', 0, 0)");
        ok = probe.Ok() && probe.Step() == SQLITE_DONE;
    }
    sqlite3_exec(s.db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

}  // namespace tv
