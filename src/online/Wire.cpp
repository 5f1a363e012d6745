/*
 * Takes frames apart and puts them together. Split and ReadNumbers both rest on Cut, which slices
 * the text at one separator; Compose and JoinNumbers do the reverse.
 */
#include "online/Wire.h"

#include <charconv>

namespace tv::Wire {
namespace {
// Gives at least one piece, even for empty text, so callers may read element 0 unchecked.
// Neighbouring separators give empty pieces. The views point into `text` and must not outlive it.
std::vector<std::string_view> Cut(std::string_view text, char at) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(at, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}
}  // namespace

std::optional<Frame> Split(std::string_view text) {
    auto pieces = Cut(text, '*');
    if (pieces.size() < 2) return std::nullopt;
    Frame f;
    f.channel = std::string(pieces[0]);
    auto body = Cut(pieces[1], '%');
    f.code = std::string(body[0]);
    // "n*fm" leaves the payload unset, while "n*fm%" sets it to an empty string.
    if (body.size() > 1) f.payload = std::string(body[1]);
    return f;
}

std::string Compose(std::string_view channel, std::string_view code) {
    return std::string(channel) + "*" + std::string(code);
}

// Nothing is escaped: a "*" or "%" inside the payload would end it when Split reads the frame.
std::string Compose(std::string_view channel, std::string_view code, std::string_view payload) {
    return Compose(channel, code) + "%" + std::string(payload);
}

std::optional<std::vector<int>> ReadNumbers(std::string_view payload, size_t count) {
    auto pieces = Cut(payload, 'x');
    if (pieces.size() != count) return std::nullopt;
    std::vector<int> numbers;
    for (auto piece : pieces) {
        int n = 0;
        const char* begin = piece.data();
        const char* end = piece.data() + piece.size();
        auto [ptr, ec] = std::from_chars(begin, end, n);
        // The whole piece has to be a number that fits an int, so "12a", "" and an overflowing
        // value refuse the payload. "2x1x0x35" with count 4 gives 2, 1, 0, 35.
        if (piece.empty() || ec != std::errc() || ptr != end) return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

std::string JoinNumbers(std::initializer_list<int> numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : "x") + std::to_string(n);
    return out;
}

}  // namespace tv::Wire
