#pragma once
// What components hand the renderer each frame: plain draw items in world units (seen
// through a camera) or canvas units (a canvas is 900 units high and as wide as the screen's
// shape). The renderer turns them into pixels on a window or an off-screen surface; nothing
// here knows SDL, so drawing code runs and is tested headless.
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/SpriteFiles.h"

namespace tv {

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
enum class TextAlign { Start = 0, Center = 1, End = 2 };  // Start = left / top

struct DrawItem {
    enum class Kind { Sprite, Rect, Text, Line, Circle };
    Kind kind = Kind::Sprite;

    // Sprite, Rect, Circle: the box the picture fills, its turn about `pivot`.
    Vec2 center;                 // position of the pivot
    Vec2 size;                   // full width and height
    Vec2 pivot{0.5f, 0.5f};      // 0..1 inside the box, (0, 0) the lower-left corner
    float rotation = 0;          // degrees, counter-clockwise
    SpriteId sprite;             // empty: a plain rectangle of `color`
    Color color = Color::White();  // tint, multiplied with the picture
    bool flipX = false, flipY = false;
    bool grey = false;           // drawn in shades of grey (locked buttons)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;        // 0..1 of the picture shown, from the left / bottom / 12 o'clock
    float slice = 0;             // 9-slice border as a fraction of the picture's shorter side
                                 // (0 = stretch); the corners keep the picture's own size
    float cornerRadius = 0;      // Rect only, in the item's units
    bool round = false;          // Sprite: only the ellipse inside the box (pictures in round frames)

    // Text: UTF-8 in display order, drawn inside the box (center/size) with alignment.
    std::string text;
    float fontSize = 32;         // in the item's units
    TextAlign hAlign = TextAlign::Center, vAlign = TextAlign::Center;
    bool wrap = false;           // already wrapped by the caller: lines separated by '\n'
    Color outline = Color::Clear();  // a dark edge for text over pictures
    bool bold = false;
    bool digitStrip = false;     // a counter (a clock): lines of digits and ':' only are drawn
                                 // glyph by glyph from one picture of those glyphs
    float restFontSize = 0;      // the size it settles at when a scale tween runs (rasterised
                                 // at that size and drawn scaled meanwhile); 0: fontSize

    // Circle: an ellipse filling the box. Line: a polyline.
    std::vector<Vec2> points;
    float width = 4;

    // Clipping rectangle (scroll areas); w == 0 means none.
    Rect clip;
};

struct DrawList {
    std::vector<DrawItem> items;
    void Add(DrawItem item) { items.push_back(std::move(item)); }
    void Clear() { items.clear(); }
};

// Drawn in world units through every camera whose mask holds its layer. Sorted by depth
// (smaller z nearer, drawn later), then by sortingOrder (higher later), then by creation.
class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual void CollectDraw(DrawList& out) = 0;
    virtual float DrawDepth() const = 0;
    virtual int SortingOrder() const = 0;
    virtual int DrawLayer() const = 0;
};

// A UI canvas: drawn over the world in canvas units, ordered by draw order (higher later).
class CanvasDrawable {
public:
    virtual ~CanvasDrawable() = default;
    virtual int DrawOrder() const = 0;
    virtual void CollectDraw(DrawList& out, Vec2 canvasSize) = 0;
};

// Measures that layout code needs without a window: the size of a picture in its own units
// (an SVG's width and height) and the width of a line of text at a font size.
namespace Measure {
Vec2 SpriteSize(const SpriteRef& sprite);    // (0, 0) for a missing picture
float TextWidth(const std::string& displayText, float fontSize);
float LineHeight(float fontSize);
// Opens the measuring fonts at these sizes ahead (the first line at a new size costs about
// half a millisecond), so that texts appearing later measure at once.
void PrepareSizes(const std::vector<float>& fontSizes);
}  // namespace Measure

}  // namespace tv
