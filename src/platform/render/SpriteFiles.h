#pragma once
// Where a sprite's picture lives and how big it is in its own units, read from the file
// without rasterising (an SVG's width/height or viewBox, a PNG's header). Shared by Measure
// and the per-renderer texture caches; results are remembered per path.
#include <string>

#include "platform/Fields.h"
#include "platform/Math.h"

namespace tv::SpriteFiles {

struct Info {
    std::string path;   // resolved file path; empty when the picture does not exist
    bool svg = false;
    Vec2 size;          // in the picture's own units (pixels for a PNG)
    std::string bytes;  // the SVG text, kept for rasterising at any size
};

// "battle/arrow.svg" is looked up under assets/art; an absolute path is used as it is; a
// name without an extension tries .svg, then .png. A missing picture logs one line per name.
const Info& Find(const SpriteRef& sprite);

// Width and height of an SVG document from its root element (0, 0 when absent).
Vec2 ParseSvgSize(const std::string& svgText);

}  // namespace tv::SpriteFiles
