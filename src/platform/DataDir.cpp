/*
 * Picks the per-user data folder, creates it with its parents and tests whether it can be used.
 * Default returns its path whether or not Ensure succeeded, so a caller that needs to know must
 * ask Ensure or Usable itself.
 */
#include "platform/DataDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Log.h"

namespace tv::DataDir {
namespace {

// An unset or empty HOME falls back to the password database, then to the current folder.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string Default() {
    std::string path;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') path = std::string(xdg) + "/tarvona";
    else path = HomeDir() + "/.local/share/tarvona";
    Ensure(path);
    return path;
}

bool Ensure(const std::string& path) {
    if (path.empty()) return false;
    // Walk the parents first so that only the folders we create get our mode.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        // For "/home/a/b" the passes make "/home", "/home/a" and "/home/a/b"; searching from 1
        // skips the root slash, and npos on the last pass makes substr take the whole path.
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Errorf("Error: cannot create the folder {}: {}", part, std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    // mkdir answers EEXIST for a plain file too, so the final path is checked here; stat follows
    // links, so a link to a folder passes.
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Log::Errorf("Error: {} is not a folder", path);
        return false;
    }
    return true;
}

bool Usable(const std::string& path) {
    if (DIR* dir = opendir(path.c_str())) {
        closedir(dir);
    } else {
        Log::Errorf("Error: cannot read the data directory {}: {}", path, std::strerror(errno));
        return false;
    }
    std::string probe = path + "/.write-check-" + std::to_string(getpid());
    // O_EXCL and O_NOFOLLOW keep the probe from opening a file or link already there; the process
    // id keeps two running games from using the same name.
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Errorf("Error: cannot write in the data directory {}: {}", path, std::strerror(errno));
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace tv::DataDir
