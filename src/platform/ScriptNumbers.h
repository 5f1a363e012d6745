#pragma once
// Numbers in test and demo scripts: a whole word, finite and inside the command's range.
// "inf", "nan" and "1e30" are refused rather than waiting nothing (or overflowing a frame
// count); a script that waits longer than an hour is a mistake.
#include <charconv>
#include <cmath>
#include <string_view>

namespace tv::ScriptNumbers {

inline constexpr float kMaxSeconds = 3600;
inline constexpr float kMaxCoordinate = 1e6f;

inline bool Number(std::string_view text, float& out, float min, float max) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < min || value > max)
        return false;
    out = value;
    return true;
}

// A duration or time-out: 0 to kMaxSeconds.
inline bool Seconds(std::string_view text, float& out) { return Number(text, out, 0, kMaxSeconds); }
// A place in the world.
inline bool Coordinate(std::string_view text, float& out) { return Number(text, out, -kMaxCoordinate, kMaxCoordinate); }

}  // namespace tv::ScriptNumbers
