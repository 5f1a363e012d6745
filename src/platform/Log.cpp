/*
 * Sends each log line to the sink if one is set, otherwise to stderr and the open file, with one
 * mutex guarding all of it.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace tv::Log {
namespace {
std::mutex g_Mutex;  // worker threads of async tasks may log too
FILE* g_File = nullptr;
Sink g_Sink = nullptr;
void* g_SinkUser = nullptr;
}  // namespace

void Write(Level level, std::string_view line) {
    std::lock_guard lock(g_Mutex);
    // The sink runs with g_Mutex held, so it must not log or change the sink itself.
    if (g_Sink) {
        g_Sink(level, line, g_SinkUser);
        return;
    }
    const char* prefix = level == Level::Error ? "[error] " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
    if (g_File) {
        std::fprintf(g_File, "%s%.*s\n", prefix, int(line.size()), line.data());
        std::fflush(g_File);
    }
}

void OpenFile(const std::string& path) {
    std::lock_guard lock(g_Mutex);
    if (g_File) std::fclose(g_File);
    // Appends; if opening fails, g_File is null and lines go to stderr only.
    g_File = std::fopen(path.c_str(), "a");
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
