/*
 * Splits and builds the text frames of the game socket by plain string scanning. Reading hands out
 * views into the caller's text, so that text must outlive the results; writing returns new strings
 * and escapes nothing, so callers must pass parts already free of the separators.
 */
#include "core/wire/Frame.h"

#include <charconv>

#include "core/wire/Codes.h"

namespace tv::wire {

std::optional<Frame> ParseFrame(std::string_view text) {
    // The size test comes first so both index reads are in bounds; it also refuses "n*", which has
    // no body.
    if (text.size() < 3 || text[0] == '*' || text[1] != '*') return std::nullopt;
    Frame frame;
    frame.Channel = text.substr(0, 1);
    std::string_view body = text.substr(2);
    // Cutting at the star before looking for "%" matters: "n*fm*a%1" gives code "fm" and no
    // payload.
    body = body.substr(0, body.find('*'));
    size_t percent = body.find('%');
    frame.Code = body.substr(0, percent);
    if (frame.Code.empty()) return std::nullopt;
    if (percent != std::string_view::npos) {
        std::string_view payload = body.substr(percent + 1);
        payload = payload.substr(0, payload.find('%'));
        if (!payload.empty()) frame.Payload = payload;
    }
    return frame;
}

// Looks only at the first non-blank character, so malformed JSON passes too.
bool IsJsonObjectText(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

std::string MakeFrame(std::string_view channel, std::string_view code) {
    std::string out;
    out.reserve(channel.size() + 1 + code.size());
    out += channel;
    out += '*';
    out += code;
    return out;
}

std::string MakeFrame(std::string_view channel, std::string_view code, std::string_view payload) {
    return MakeFrame(channel, MakeBody(code, payload));
}

std::string MakeBody(std::string_view code, std::string_view payload) {
    std::string out;
    out.reserve(code.size() + 1 + payload.size());
    out += code;
    out += '%';
    out += payload;
    return out;
}

// Matches the prefix directly because ParseFrame would cut the JSON at a raw separator.
std::optional<std::string_view> IntroductionProfile(std::string_view text) {
    static const std::string prefix = MakeFrame(Codes::MSG_PlayerData, Codes::PM_GeneralPlayerData) + "%";
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    return text.substr(prefix.size());
}

std::optional<std::vector<int>> ReadNumbers(std::string_view payload, size_t count) {
    std::vector<int> numbers;
    size_t start = 0;
    for (;;) {
        size_t end = payload.find('x', start);
        std::string_view piece = payload.substr(start, end == std::string_view::npos ? end : end - start);
        int n = 0;
        const char* last = piece.data() + piece.size();
        // from_chars refuses a number outside int's range (result_out_of_range).
        auto [ptr, ec] = std::from_chars(piece.data(), last, n);
        // Testing ptr refuses trailing text such as "1a"; the size test stops at the first surplus
        // number. An empty payload is one empty piece, hence refused.
        if (piece.empty() || ec != std::errc() || ptr != last || numbers.size() == count) return std::nullopt;
        numbers.push_back(n);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

std::string JoinNumbers(std::initializer_list<int> numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : "x") + std::to_string(n);
    return out;
}

}  // namespace tv::wire
