/*
 * Keeps one random identifier per data folder and draws random text through libsodium. SetDataDir
 * has to run before Get, which returns the stored line if it is well formed and otherwise makes a
 * new one, put in place through a temporary file. The identifier is not held in memory, so each
 * Get reads the file again.
 */
#include "platform/DeviceId.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>

#include "core/Log.h"

namespace tv {
namespace {
std::string g_DataDir;

// New identifiers have 32 hex digits (128 bits, too many to guess); those of older installs
// have 16 and are kept as they are, so their accounts can still be restored.
constexpr size_t kIdBytes = 16;

bool LooksLikeId(const std::string& s) {
    if (s.size() != 2 * kIdBytes && s.size() != 16) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

void DeviceId::SetDataDir(const std::string& dir) { g_DataDir = dir; }
const std::string& DeviceId::DataDir() { return g_DataDir; }

std::string DeviceId::Get() {
    if (g_DataDir.empty()) {
        Log::Error("Error: no data folder for the device identifier");
        return {};
    }
    std::string path = g_DataDir + "/device_id";
    std::string id;
    if (std::ifstream in(path); in) {
        std::getline(in, id);
        if (LooksLikeId(id)) return id;
        // An empty first line counts as no identifier and is replaced without a log line.
        if (!id.empty()) Log::Infof("The device identifier in {} is malformed; making a new one", path);
    }
    if (sodium_init() < 0) return {};
    unsigned char bytes[kIdBytes];
    randombytes_buf(bytes, sizeof bytes);
    static const char* hex = "0123456789abcdef";
    id.clear();
    for (unsigned char b : bytes) {
        // High half first: byte 0xA7 becomes "a7", so 16 bytes give 32 digits.
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    std::string tmp = path + ".tmp";
    {
        // Scoped so that the stream is closed before the rename below.
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        if (!out) {
            Log::Errorf("Error: cannot write {}", tmp);
            return {};
        }
    }
    ::chmod(tmp.c_str(), 0600);
    // rename replaces an existing device_id in one step, so there is no moment without a file
    // under that name.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Errorf("Error: cannot write {}", path);
        return {};
    }
    return id;
}

std::string SecureRandom::Text(size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (sodium_init() < 0) return {};
    std::string out;
    out.reserve(length);
    // sizeof counts the terminating zero, so the minus 1 leaves 62 characters; randombytes_uniform
    // picks each with equal chance, which the remainder of a random byte would not.
    for (size_t i = 0; i < length; ++i) out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return out;
}

}  // namespace tv
