/*
 * Keeps named secrets encrypted in an SQLite database, with the master key in a separate file
 * beside it in the data directory. Open loads or creates that key, then opens the database; both
 * sit in one process-wide Store that Set, Get and Delete share until Close wipes the key. Set
 * seals each secret under a subkey derived from the master key and the secret's name, and Get
 * derives the same subkey again to open it. A box copied to another name's row therefore does not
 * open.
 */
#include "platform/prefs/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Log.h"
#include "platform/DataDir.h"
#include "platform/prefs/SqliteFile.h"

namespace tv {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS secrets(key TEXT PRIMARY KEY NOT NULL, nonce BLOB NOT NULL, box BLOB NOT NULL);"
    " PRAGMA user_version=1;";
// Hashed ahead of the name in Subkey; changing it changes every subkey, so boxes already stored
// would no longer open.
constexpr std::string_view kSubkeyContext = "tarvona-credential:";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The two halves can be ready separately: with the database open but the key refused, Delete still
// works while Set and Get fail.
struct Store {
    prefs::SqliteFile db;
    Key key{};
    bool hasKey = false;
    // Limits Get to one error line until Close resets it; both of its failure messages share this
    // flag.
    bool loggedUnreadable = false;
};

Store& S() {
    static Store store;
    return store;
}

// Writes a new random key: a temporary file created 0600, synced, then renamed over.
bool CreateKeyFile(const std::string& path, Key& key) {
    crypto_secretbox_keygen(key.data());
    std::string tmp = path + ".new";
    // A leftover from an interrupted run would make the O_EXCL open below fail.
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Errorf("Error: cannot create the credential key {}: {}", tmp, std::strerror(errno));
        return false;
    }
    // The umask can clear bits of the mode given to open, so fchmod sets it exactly. The fsync
    // comes before the rename so that the final name does not appear ahead of the key's bytes.
    bool ok = fchmod(fd, 0600) == 0 && write(fd, key.data(), key.size()) == ssize_t(key.size()) && fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when an earlier
    // step failed.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Errorf("Error: cannot write the credential key {}: {}", path, std::strerror(errno));
        unlink(tmp.c_str());
        return false;
    }
    Log::Infof("Created a new credential key {}", path);
    return true;
}

// Reads the key file, checking on the open descriptor (no race with a swapped path).
// Returns false when the key cannot be used; `damaged` when it should be replaced.
bool ReadKeyFile(const std::string& path, Key& key, bool& damaged) {
    damaged = false;
    // O_NONBLOCK: a named pipe in the key's place must be refused, not waited on.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Log::Errorf("Error: cannot open the credential key {}: {}", path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        Log::Errorf("Error: the credential key {} is not a regular file; refused", path);
        ok = false;
    } else if (ok && st.st_uid != geteuid()) {
        Log::Errorf("Error: the credential key {} belongs to another user; refused", path);
        ok = false;
    } else if (ok && (st.st_mode & 077)) {
        // Loose permissions are repaired, not refused: 0644 & 077 leaves 044, so the mode becomes
        // 0600 and the key is still used.
        Log::Errorf("Error: the credential key {} was readable by others (mode {:o}); set to 0600", path,
                    st.st_mode & 0777);
        if (fchmod(fd, 0600) != 0) {
            Log::Errorf("Error: cannot restrict the credential key {}: {}", path, std::strerror(errno));
            ok = false;
        }
    }
    if (ok) {
        unsigned char extra = 0;
        ssize_t n = read(fd, key.data(), key.size());
        // The extra one-byte read must hit end of file, so a key file that is too long counts as
        // damaged just like one that is too short.
        if (n != ssize_t(key.size()) || read(fd, &extra, 1) != 0) {
            Log::Errorf("Error: the credential key {} is damaged", path);
            damaged = true;
            ok = false;
        }
    }
    close(fd);
    if (!ok) sodium_memzero(key.data(), key.size());
    return ok;
}

// Makes a new key only when the file is missing or damaged. Other refusals leave the file alone
// and fail, because a new key would make every stored box unreadable. lstat does not follow links,
// so a dangling symlink counts as present and is then refused by O_NOFOLLOW.
bool LoadKey(const std::string& path, Key& key) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            Log::Errorf("Error: cannot read the credential key {}: {}", path, std::strerror(errno));
            return false;
        }
        return CreateKeyFile(path, key);
    }
    bool damaged = false;
    if (ReadKeyFile(path, key, damaged)) return true;
    if (!damaged) return false;
    std::rename(path.c_str(), (path + ".damaged").c_str());
    return CreateKeyFile(path, key);
}

// A keyed hash with the master key as its key, over the fixed prefix and then the name. It is
// deterministic, so no subkey needs storing.
void Subkey(const Key& master, std::string_view name, Key& out) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, master.data(), master.size(), out.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kSubkeyContext.data()),
                              kSubkeyContext.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(name.data()), name.size());
    crypto_generichash_final(&state, out.data(), out.size());
}

bool Ready(const char* what) {
    Store& s = S();
    if (s.db.IsOpen() && s.hasKey) return true;
    Log::Errorf("Error: the credential store is not available; {} skipped", what);
    return false;
}

}  // namespace

// Closes first, so a failed reopen cannot leave the previous key in use. True needs both the key
// and the database.
bool CredentialStore::Open(const std::string& dataDir) {
    Close();
    if (sodium_init() < 0) {
        Log::Error("Error: libsodium failed to start; credentials unavailable");
        return false;
    }
    if (!DataDir::Ensure(dataDir)) return false;
    Store& s = S();
    s.hasKey = LoadKey(dataDir + "/credentials.key", s.key);
    std::string path = dataDir + "/credentials.db";
    if (!s.db.Open(path, "DELETE", kSchema)) {
        int code = s.db.LastCode();
        // Only a corrupt or non-SQLite file is moved aside for a fresh one; after other errors,
        // such as a lock, it stays in place.
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            prefs::MoveAside(path);
            s.db.Open(path, "DELETE", kSchema);
        }
    }
    return s.hasKey && s.db.IsOpen();
}

void CredentialStore::Close() {
    Store& s = S();
    s.db.Close();
    sodium_memzero(s.key.data(), s.key.size());
    s.hasKey = false;
    s.loggedUnreadable = false;
}

bool CredentialStore::IsOpen() { return S().db.IsOpen() && S().hasKey; }

bool CredentialStore::Set(std::string_view key, std::string_view secret) {
    if (!Ready("storing a credential")) return false;
    Store& s = S();
    // A fresh nonce for every write, since one must not repeat under the same subkey. It is not
    // secret and is stored beside the box for Get.
    std::array<unsigned char, crypto_secretbox_NONCEBYTES> nonce;
    randombytes_buf(nonce.data(), nonce.size());
    // The box is longer than the secret by the authentication tag: 10 bytes of secret give 26.
    std::vector<unsigned char> box(crypto_secretbox_MACBYTES + secret.size());
    Key subkey;
    Subkey(s.key, key, subkey);
    crypto_secretbox_easy(box.data(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                          nonce.data(), subkey.data());
    sodium_memzero(subkey.data(), subkey.size());

    prefs::Statement upsert(s.db, "INSERT OR REPLACE INTO secrets(key, nonce, box) VALUES(?, ?, ?)");
    if (!upsert.Ok()) return false;
    upsert.BindText(1, key);
    upsert.BindBlob(2, nonce.data(), nonce.size());
    upsert.BindBlob(3, box.data(), box.size());
    return upsert.Step() == SQLITE_DONE;
}

std::optional<std::string> CredentialStore::Get(std::string_view key) {
    Store& s = S();
    if (!s.db.IsOpen() || !s.hasKey) {
        if (!s.loggedUnreadable) Log::Error("Error: the credential store is not available; no credential read");
        s.loggedUnreadable = true;
        return std::nullopt;
    }
    prefs::Statement select(s.db, "SELECT nonce, box FROM secrets WHERE key = ?");
    if (!select.Ok()) return std::nullopt;
    select.BindText(1, key);
    if (select.Step() != SQLITE_ROW) return std::nullopt;
    sqlite3_stmt* st = select.Get();
    // These pointers belong to the statement, so the box is opened before `select` is stepped
    // again or destroyed.
    const auto* nonce = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
    size_t nonceSize = size_t(sqlite3_column_bytes(st, 0));
    const auto* box = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
    size_t boxSize = size_t(sqlite3_column_bytes(st, 1));

    std::optional<std::string> result;
    // The size check keeps the subtraction below from wrapping. A box of exactly the tag's size is
    // valid and yields an empty string, not nullopt.
    if (nonceSize == crypto_secretbox_NONCEBYTES && boxSize >= crypto_secretbox_MACBYTES) {
        std::vector<unsigned char> plain(boxSize - crypto_secretbox_MACBYTES);
        Key subkey;
        Subkey(s.key, key, subkey);
        if (crypto_secretbox_open_easy(plain.data(), box, boxSize, nonce, subkey.data()) == 0)
            result.emplace(reinterpret_cast<const char*>(plain.data()), plain.size());
        sodium_memzero(subkey.data(), subkey.size());
        sodium_memzero(plain.data(), plain.size());
    }
    // A name without a row has already returned silently, so this reports only rows that exist but
    // fail to open.
    if (!result && !s.loggedUnreadable) {
        Log::Errorf("Error: the stored credential {} does not open with this key file; ignored", key);
        s.loggedUnreadable = true;
    }
    return result;
}

// Needs no key, and returns true for a name that was not stored, as the statement still finishes
// with SQLITE_DONE.
bool CredentialStore::Delete(std::string_view key) {
    Store& s = S();
    if (!s.db.IsOpen()) return false;
    prefs::Statement remove(s.db, "DELETE FROM secrets WHERE key = ?");
    if (!remove.Ok()) return false;
    remove.BindText(1, key);
    return remove.Step() == SQLITE_DONE;
}

}  // namespace tv
