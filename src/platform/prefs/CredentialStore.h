#pragma once
// Protected storage for secrets such as the account password, apart from the plain
// preferences.
//
// Each value is sealed with libsodium's crypto_secretbox_easy (XSalsa20-Poly1305) under a
// fresh random nonce, with a per-name subkey derived from the master key (BLAKE2b keyed
// hash of the name), so a sealed value copied under another name does not open.
// Files in the data folder:
//   credentials.key  the 32-byte master key, raw, mode 0600. Created when missing. A key
//                    file readable by group or others is repaired to 0600 (logged); one
//                    that is not a regular file or belongs to another user is refused;
//                    one of the wrong size is moved aside as credentials.key.damaged.
//   credentials.db   SQLite, table secrets(key TEXT PRIMARY KEY, nonce BLOB, box BLOB),
//                    journal_mode=DELETE, synchronous=FULL. Holds only ciphertext.
// A value that does not open (wrong or replaced key file) reads as nothing, logged once
// per Open. Secrets are never logged. Set and Delete write through at once. Main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class CredentialStore {
public:
    // False (logged) when the folder, the key or the database cannot be used; Get then
    // returns nothing and Set fails.
    static bool Open(const std::string& dataDir);
    // Wipes the key from memory.
    static void Close();
    static bool IsOpen();

    static bool Set(std::string_view key, std::string_view secret);
    static std::optional<std::string> Get(std::string_view key);
    static bool Delete(std::string_view key);
};

}  // namespace tv
