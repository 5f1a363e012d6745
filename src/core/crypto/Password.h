#pragma once
// Password hashing (argon2id through libsodium) and secure random tokens.
#include <string>
#include <string_view>

namespace tv::crypto {

// The encoded argon2id hash ("$argon2id$v=19$m=...") of `password`. Throws
// std::runtime_error when the machine lacks the memory for the asked limits.
std::string HashPassword(std::string_view password, unsigned long long opsLimit, size_t memLimitBytes);
// Whether `password` (byte for byte) is the one `hash` was made from. False for any text
// that is not an argon2id hash.
bool VerifyPassword(std::string_view hash, std::string_view password);
bool IsPasswordHash(std::string_view text);
// `bytes` bytes from the operating system's secure source, as lower-case hex.
std::string RandomHex(size_t bytes);
// The BLAKE2b digest of `text`, as hex (for storing session tokens by their digest).
std::string DigestHex(std::string_view text);

}  // namespace tv::crypto
