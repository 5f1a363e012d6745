#pragma once
// Plain text log lines to stderr and, once a data directory is known, to "tarvona.log" in it.
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace tv::Log {

enum class Level { Info, Error };

void Write(Level level, std::string_view line);
inline void Info(std::string_view line) { Write(Level::Info, line); }
inline void Error(std::string_view line) { Write(Level::Error, line); }

template <class... A>
void Infof(fmt::format_string<A...> fmt, A&&... args) { Info(fmt::format(fmt, std::forward<A>(args)...)); }
template <class... A>
void Errorf(fmt::format_string<A...> fmt, A&&... args) { Error(fmt::format(fmt, std::forward<A>(args)...)); }

// Opens (appending) the log file; lines written before go to stderr only. False (and an
// error line) when it cannot be opened or is not a regular file.
bool OpenFile(const std::string& path);
void CloseFile();
// Tests capture lines instead of (not in addition to) printing them while a sink is set.
using Sink = void (*)(Level, std::string_view, void* user);
void SetSink(Sink sink, void* user);

}  // namespace tv::Log
