#pragma once
// Where a sprite's picture lives and how big it is in its own units, read from the file
// without rasterising (an SVG's width/height or viewBox, a PNG's header). Shared by Measure
// and the per-renderer texture caches; results are remembered per path.
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace tv::SpriteFiles {

struct Info {
    std::string name;   // as sprites name it ("battle/arrow.svg")
    std::string path;   // resolved file path; empty when the picture does not exist
    bool svg = false;
    Vec2 size;          // in the picture's own units (pixels for a PNG)
    std::string bytes;  // the SVG text, kept for rasterising at any size
};

// "battle/arrow.svg" is looked up under assets/art; an absolute path is used as it is; a
// name without an extension tries .svg, then .png. A missing picture logs one line per name.
const Info& Find(const SpriteRef& sprite);

// A picture as drawing code names it: its record above, looked up once by name and kept for
// the life of the process, so a draw item or a texture look-up copies a pointer, not a name.
class SpriteId {
public:
    SpriteId() = default;
    SpriteId(const SpriteRef& sprite) : m_Info(&Find(sprite)) {}  // NOLINT: stands in for the name
    bool empty() const { return !m_Info || m_Info->name.empty(); }
    const Info& info() const { return m_Info ? *m_Info : Find(SpriteRef{}); }
    const std::string& name() const { return info().name; }
    bool operator==(const SpriteId& other) const { return &info() == &other.info(); }

private:
    const Info* m_Info = nullptr;
};

// Width and height of an SVG document from its root element (0, 0 when absent).
Vec2 ParseSvgSize(const std::string& svgText);

}  // namespace tv::SpriteFiles

namespace tv {
using SpriteFiles::SpriteId;
}
