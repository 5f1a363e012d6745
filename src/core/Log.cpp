/*
 * Sends each line to the installed sink or, without one, to stderr and the open log file. One
 * mutex guards sink and file, so worker threads can log while another thread opens, closes or
 * redirects the log. OpenFile reports its own failure through the same Write, after letting go of
 * the lock.
 */
#include "core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace tv::Log {
namespace {
std::mutex g_Mutex;  // worker threads of async tasks may log too
FILE* g_File = nullptr;
Sink g_Sink = nullptr;
void* g_SinkUser = nullptr;
}  // namespace

void Write(Level level, std::string_view line) {
    std::lock_guard lock(g_Mutex);
    // The sink runs with the mutex held, so it must not log or call SetSink itself.
    if (g_Sink) {
        g_Sink(level, line, g_SinkUser);
        return;
    }
    const char* prefix = level == Level::Error ? "[error] " : "";
    // The precision bounds the read, since a string_view need not end in a NUL.
    std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (g_File) {
        std::fprintf(g_File, "%s%.*s\n", prefix, int(line.size()), line.data());
        std::fflush(g_File);
    }
}

bool OpenFile(const std::string& path) {
    // Carried out of the locked block: Errorf ends in Write, which takes the same non-recursive
    // mutex.
    std::string problem;
    {
        std::lock_guard lock(g_Mutex);
        if (g_File) std::fclose(g_File);
        g_File = nullptr;
        // Not blocking: a named pipe in the log's place must not hang the program in open().
        int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd < 0) {
            problem = errno == ENXIO ? "not a regular file" : std::strerror(errno);  // a pipe without a reader
        } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            problem = "not a regular file";
            close(fd);
        } else if (fcntl(fd, F_SETFL, O_APPEND) != 0 || !(g_File = fdopen(fd, "a"))) {
            problem = std::strerror(errno);
            close(fd);
        }
    }
    if (!problem.empty()) Errorf("Error: cannot open the log file {}: {}", path, problem);
    return problem.empty();
}

void CloseFile() {
    std::lock_guard lock(g_Mutex);
    if (g_File) std::fclose(g_File);
    g_File = nullptr;
}

void SetSink(Sink sink, void* user) {
    std::lock_guard lock(g_Mutex);
    g_Sink = sink;
    g_SinkUser = user;
}

}  // namespace tv::Log
