/*
 * Wraps libsodium for password hashes, random tokens and digests. Each function that calls the
 * library runs Init() first, so callers need no setup step. A stored hash carries its own salt and
 * limits, so VerifyPassword needs only that text and the password.
 */
#include "core/crypto/Password.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace tv::crypto {

namespace {
void Init() {
    // Run once, even with several threads arriving together. sodium_init returns 1 when the
    // library is already started, hence `>= 0`; a failure is remembered and every later call
    // throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium cannot start");
}

std::string Hex(const unsigned char* data, size_t size) {
    // sodium_bin2hex also writes a closing NUL, which needs the extra byte and is then dropped.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}
}  // namespace

std::string HashPassword(std::string_view password, unsigned long long opsLimit, size_t memLimitBytes) {
    Init();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit, memLimitBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool IsPasswordHash(std::string_view text) { return text.rfind("$argon2id$", 0) == 0; }

bool VerifyPassword(std::string_view hash, std::string_view password) {
    Init();
    // crypto_pwhash_STRBYTES includes the NUL, so a text of that length or more cannot be a valid
    // hash.
    if (!IsPasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES) return false;
    // The library expects a NUL-terminated string, which a string_view does not promise.
    std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

std::string RandomHex(size_t bytes) {
    Init();
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    return Hex(buf.data(), buf.size());
}

std::string DigestHex(std::string_view text) {
    Init();
    // 32 bytes become 64 hex characters. No key is used, so equal texts give equal digests and can
    // be looked up by them.
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    return Hex(out, sizeof out);
}

}  // namespace tv::crypto
