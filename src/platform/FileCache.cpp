/*
 * Stores run-time files under names made from their content, so the same bytes, folder and
 * extension lead to the same path. Store makes the folder, hashes the bytes and tries an exclusive
 * create; if the name is taken, Holds compares that file with the bytes, and a mismatch is removed
 * before the next try. The caller gets a path only after a complete write or an exact match.
 */
#include "platform/FileCache.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "platform/DataDir.h"

namespace tv::FileCache {
namespace {

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return ".";
}

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so it is repeated with the rest; being interrupted by
    // a signal is no failure.
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Whether `path` is a regular file (not a link) holding exactly `bytes`.
bool Holds(const std::string& path, std::string_view bytes) {
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer; O_NOFOLLOW makes it
    // fail on a link.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == bytes.size();
    std::string held(same ? bytes.size() : 0, '\0');
    for (size_t done = 0; same && done < held.size();) {
        ssize_t n = read(fd, held.data() + done, held.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 here means the file became shorter after fstat, so it no longer matches.
        if (n <= 0) same = false;
        else done += size_t(n);
    }
    close(fd);
    return same && held == bytes;
}

}  // namespace

std::string Root() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarvona";
    return HomeDir() + "/.cache/tarvona";
}

std::string ContentHash(std::string_view bytes) {
    if (sodium_init() < 0) Log::Error("Error: libsodium failed to start");
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
    // Two digits per byte and the closing zero: 32 bytes need 65 characters.
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

std::string Store(std::string_view folder, std::string_view bytes, std::string_view extension) {
    std::string dir = Root() + "/" + std::string(folder);
    if (!DataDir::Ensure(dir)) return {};
    std::string path = dir + "/" + ContentHash(bytes) + std::string(extension);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            bool ok = WriteAll(fd, bytes);
            // close stands first so that it runs even after a failed write; its own error counts
            // too, since some file systems report a write failure only then.
            ok = close(fd) == 0 && ok;
            if (ok) return path;
            Log::Errorf("Error: cannot write {}: {}", path, std::strerror(errno));
            unlink(path.c_str());
            return {};
        }
        // Only a name already taken is worth a second try; a missing permission would fail the
        // same way again.
        if (errno != EEXIST) break;
        if (Holds(path, bytes)) return path;
        // Something else under the name (a link, a cut-off write): it goes, and ours is made.
        unlink(path.c_str());
    }
    Log::Errorf("Error: cannot create {}: {}", path, std::strerror(errno));
    return {};
}

}  // namespace tv::FileCache
