/*
 * Turns the body of an HTTP request into named form fields. ParseForm picks the parser by content
 * type: ParseMultipart cuts the body at its boundary lines, ParseUrlEncoded at "&" and "=" and
 * decodes both halves with UrlDecode. Malformed input gives nothing for the whole body, never the
 * fields read so far, while an empty body gives an empty set; callers can tell the two apart.
 */
#include "net/Form.h"

namespace tv::server {

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Changes ASCII letters only, so the result doesn't depend on the locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The value of `name=` in a header's parameters (quotes removed).
std::optional<std::string> HeaderParam(std::string_view header, std::string_view name) {
    // `name` must be given in lower case, as only the header's side is lowered. In `form-data;
    // name="nick"` the first part has no "=" and is passed over, and the second yields nick.
    size_t pos = 0;
    while (pos < header.size()) {
        size_t semi = header.find(';', pos);
        std::string_view part = Trim(header.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos));
        size_t eq = part.find('=');
        if (eq != std::string_view::npos && Lower(Trim(part.substr(0, eq))) == name) {
            std::string_view v = Trim(part.substr(eq + 1));
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
        if (semi == std::string_view::npos) break;
        pos = semi + 1;
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must be there: "%4" at the end of the text is refused, while "%41"
            // just fits.
            if (i + 2 >= text.size()) return std::nullopt;
            int h = Hex(text[i + 1]), l = Hex(text[i + 2]);
            if (h < 0 || l < 0) return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a "+". The loop doesn't look at it again, so it does
            // not turn into a space.
            out += char(h * 16 + l);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<FormFields> ParseUrlEncoded(std::string_view body) {
    FormFields fields;
    size_t pos = 0;
    while (pos < body.size()) {
        size_t amp = body.find('&', pos);
        // The body is split before anything is decoded, so "%26" and "%3D" inside a value stay
        // data and don't separate fields.
        std::string_view pair = body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            auto name = UrlDecode(pair.substr(0, eq));
            // A name without "=" gets an empty value: "a=1&&b" gives a as "1" and b as "", and the
            // empty piece between is skipped.
            auto value = UrlDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            fields.emplace(std::move(*name), std::move(*value));
        }
        if (amp == std::string_view::npos) break;
        pos = amp + 1;
    }
    return fields;
}

std::optional<FormFields> ParseMultipart(std::string_view body, std::string_view boundary) {
    // An empty boundary would make the delimiter a bare "--", which ordinary content can hold.
    if (boundary.empty() || boundary.size() > 200) return std::nullopt;
    FormFields fields;
    std::string delimiter = "--" + std::string(boundary);
    size_t pos = body.find(delimiter);
    if (pos == std::string_view::npos) return std::nullopt;
    for (;;) {
        // On each pass pos stands at the start of a delimiter, after any preamble before the first
        // one. What follows must be "--" for the end or a line break for another part.
        pos += delimiter.size();
        if (body.substr(pos, 2) == "--") return fields;  // the closing delimiter
        if (body.substr(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        std::optional<std::string> name;
        std::string_view headers = body.substr(pos, headersEnd - pos);
        size_t line = 0;
        while (line <= headers.size()) {
            size_t end = headers.find("\r\n", line);
            std::string_view h = headers.substr(line, end == std::string_view::npos ? std::string_view::npos : end - line);
            size_t colon = h.find(':');
            if (colon != std::string_view::npos && Lower(Trim(h.substr(0, colon))) == "content-disposition")
                name = HeaderParam(h.substr(colon + 1), "name");
            if (end == std::string_view::npos) break;
            line = end + 2;
        }
        size_t contentStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, not the content, so the
        // search includes it and the field's value ends before it. Line breaks within the value
        // are kept.
        size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos) return std::nullopt;
        if (!name) return std::nullopt;
        fields.emplace(std::move(*name), std::string(body.substr(contentStart, next - contentStart)));
        // Steps over that line break only, so the next pass finds pos at the delimiter again.
        pos = next + 2;
    }
}

std::optional<FormFields> ParseForm(const HttpRequest& request) {
    if (request.body.empty()) return FormFields{};
    std::string type = Lower(request.Header("content-type"));
    if (type.rfind("multipart/form-data", 0) == 0) {
        // Takes the boundary from the header as sent, not from the lowered copy, because
        // boundaries are case-sensitive.
        auto boundary = HeaderParam(request.Header("content-type"), "boundary");
        if (!boundary) return std::nullopt;
        return ParseMultipart(request.body, *boundary);
    }
    // A body without a content type is read as URL-encoded. Only the start of the type is
    // compared, so parameters such as a charset may follow.
    if (type.empty() || type.rfind("application/x-www-form-urlencoded", 0) == 0) return ParseUrlEncoded(request.body);
    return std::nullopt;
}

}  // namespace tv::server
