#pragma once
#include "SourceDir.h"
// Small helpers for the renderer tests: fixture pictures, a canvas that draws given items,
// colour comparison.
#include <gtest/gtest.h>

#include <string>

#include "platform/Scene.h"
#include "platform/render/DrawList.h"

namespace tv::test {

inline SpriteRef RenderFixture(const std::string& file) {
    return SpriteRef{(test::SourceDirOf(__FILE__) / "fixtures" / "render" / file).string()};
}

// A UI canvas that draws whatever the test puts in `items`.
class ItemsCanvas : public Component, public CanvasDrawable {
public:
    DrawList items;
    int order = 0;
    void OnEnable() override { scene().Service<ComponentList<CanvasDrawable>>().Add(this); }
    void OnDisable() override { scene().Service<ComponentList<CanvasDrawable>>().Remove(this); }
    int DrawOrder() const override { return order; }
    void CollectDraw(DrawList& out, Vec2) override {
        for (auto& i : items.items) out.Add(i);
    }
};

inline bool Near(Color a, Color b, float tolerance = 0.06f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(int(c.r * 255)) + ", " + std::to_string(int(c.g * 255)) + ", " +
           std::to_string(int(c.b * 255)) + ")";
}

inline DrawItem RectItem(Vec2 lowerLeft, Vec2 size, Color color) {
    DrawItem item;
    item.kind = DrawItem::Kind::Rect;
    item.pivot = {0, 0};
    item.center = lowerLeft;
    item.size = size;
    item.color = color;
    return item;
}

}  // namespace tv::test
