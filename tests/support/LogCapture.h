/*
 * Points the log's sink at one object while it lives, copying each line into its vector for Has to
 * search by substring.
 */
#pragma once
// Collects the log lines written while it lives.
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace tv::test {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink holds a raw `this`, so the object must stay at one address.
        Log::SetSink([](Log::Level, std::string_view line, void* user) {
            static_cast<LogCapture*>(user)->lines.emplace_back(line);
        }, this);
    }
    ~LogCapture() { Log::SetSink(nullptr, nullptr); }
    bool Has(std::string_view text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tv::test
