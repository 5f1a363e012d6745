/*
 * Turns a sprite name into a file path and a picture size without decoding the picture. Find
 * resolves the name, then reads the size from the PNG header or the SVG root tag. The helpers
 * signal failure with an empty string or a zero size, which Find stores as a record with an empty
 * path. Records stay in one map, so a failed look-up is neither repeated nor logged again.
 */
#include "platform/render/SpriteFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "core/Assets.h"
#include "core/Log.h"

namespace tv::SpriteFiles {
namespace {

// Only `s` is lowercased, so `end` must be given in lower case: "A.SVG" matches ".svg".
bool EndsWith(const std::string& s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower((unsigned char)s[s.size() - end.size() + i]) != end[i]) return false;
    return true;
}


// The value of attribute `name` inside the element text `tag` ("" when absent).
std::string Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // The name must follow white space, so the "width" inside stroke-width="2" is passed over
        // and the search goes on.
        bool boundary = pos == 0 || std::isspace((unsigned char)tag[pos - 1]);
        size_t p = pos + name.size();
        while (p < tag.size() && std::isspace((unsigned char)tag[p])) ++p;
        if (boundary && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace((unsigned char)tag[p])) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                char q = tag[p];
                size_t end = tag.find(q, p + 1);
                if (end != std::string_view::npos) return std::string(tag.substr(p + 1, end - p - 1));
            }
        }
        pos += name.size();
    }
    return {};
}

// A length in pixels; 0 for percentages and for text that is no number.
float Length(const std::string& text) {
    if (text.empty() || text.find('%') != std::string::npos) return 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return 0;
    std::string unit(end);
    while (!unit.empty() && std::isspace((unsigned char)unit.back())) unit.pop_back();
    // nanosvg's conversion at 96 dpi
    if (unit == "pt") v *= 96.f / 72.f;
    else if (unit == "mm") v *= 96.f / 25.4f;
    else if (unit == "cm") v *= 96.f / 2.54f;
    else if (unit == "in") v *= 96.f;
    // Other units, such as px, leave the number as it is; 12pt gives 12 * 96 / 72 = 16. Negative
    // values and NaN become 0.
    return v > 0 ? v : 0;
}

Vec2 PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {};
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20, so 24 bytes are enough.
    // Bytes 0, 0, 1, 44 read as 256 + 44 = 300.
    auto be = [&](int at) { return float((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]); };
    return {be(16), be(20)};
}

std::string Resolve(const std::string& name) {
    std::error_code ec;
    auto exists = [&](const std::string& p) { return std::filesystem::is_regular_file(p, ec); };
    std::string base = name.starts_with('/') ? name : Assets::Path("art/" + name);
    if (exists(base)) return base;
    if (!EndsWith(name, ".svg") && !EndsWith(name, ".png")) {
        if (exists(base + ".svg")) return base + ".svg";
        if (exists(base + ".png")) return base + ".png";
    }
    return {};
}

}  // namespace

Vec2 ParseSvgSize(const std::string& svgText) {
    size_t start = svgText.find("<svg");
    if (start == std::string::npos) return {};
    size_t end = svgText.find('>', start);
    std::string_view tag = std::string_view(svgText).substr(start, end == std::string::npos ? std::string::npos : end - start);
    Vec2 size{Length(Attribute(tag, "width")), Length(Attribute(tag, "height"))};
    std::string box = Attribute(tag, "viewBox");
    float vb[4] = {};
    if (!box.empty()) {
        for (auto& ch : box)
            if (ch == ',') ch = ' ';
        std::istringstream ss(box);
        for (float& v : vb) ss >> v;
    }
    // One of width/height alone keeps the view box's shape.
    if (size.x <= 0 && size.y > 0 && vb[3] > 0) size.x = size.y * vb[2] / vb[3];
    // A width of 50 with a 200 by 100 view box gives a height of 50 * 100 / 200 = 25.
    if (size.y <= 0 && size.x > 0 && vb[2] > 0) size.y = size.x * vb[3] / vb[2];
    // Percentages came back from Length as 0, so width="100%" height="100%" ends up here with the
    // view box's size.
    if (size.x <= 0 || size.y <= 0) size = {vb[2], vb[3]};
    if (size.x <= 0 || size.y <= 0) return {};
    return size;
}

const Info& Find(const SpriteRef& sprite) {
    // Entries are never erased and an unordered_map keeps its elements in place when it grows, so
    // the pointers SpriteId holds stay valid.
    static std::unordered_map<std::string, Info> known;
    auto it = known.find(sprite.name);
    if (it != known.end()) return it->second;
    Info info;
    info.name = sprite.name;
    if (!sprite.empty()) {
        info.path = Resolve(sprite.name);
        if (!info.path.empty()) {
            info.svg = EndsWith(info.path, ".svg");
            if (info.svg) {
                if (Assets::ReadText(info.path, info.bytes)) info.size = ParseSvgSize(info.bytes);
            } else {
                info.size = PngSize(info.path);
            }
            if (info.size.x <= 0 || info.size.y <= 0) {
                Log::Errorf("sprite {}: {} has no readable size", sprite.name, info.path);
                // Keeping only the name drops the path and any SVG text, so an unreadable picture
                // looks like a missing one.
                info = Info{sprite.name};
            }
        } else {
            Log::Errorf("sprite {}: no picture at {}", sprite.name,
                        sprite.name.starts_with('/') ? sprite.name : Assets::Path("art/" + sprite.name));
        }
    }
    return known.emplace(sprite.name, std::move(info)).first->second;
}

}  // namespace tv::SpriteFiles
