#pragma once
// Reading JSON content files with positions in errors. Internal to the platform layer (it
// exposes nlohmann::json).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tv {

// Parses `text` (comments allowed). On failure returns false and sets `error` to
// "ORIGIN:LINE:COLUMN: not valid JSON: what was wrong", the position of the first bad character.
bool ParseJsonText(std::string_view text, const std::string& origin, nlohmann::json& out, std::string& error);

// Line and column (both from 1) of a byte offset in `text`.
struct TextPosition {
    size_t line = 1, column = 1;
};
TextPosition PositionOf(std::string_view text, size_t offset);

}  // namespace tv
