#pragma once
// A polyline in the world (aim guides, trails, field markings). Points are world positions,
// or positions relative to the object (turned and scaled with it) when m_UseWorldSpace is off.
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"

namespace tv {

class LineRenderer : public Component, public WorldDrawable {
public:
    std::vector<Vec2> m_Points;  // content writes them as [{"x": 0, "y": 0}, ...]
    float m_Width = 4;           // world units
    Color m_Color = Color::White();
    bool m_UseWorldSpace = true;
    int m_SortingOrder = 0;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void CollectDraw(DrawList& out) override;
    float DrawDepth() const override;
    int SortingOrder() const override { return m_SortingOrder; }
    int DrawLayer() const override;
};

}  // namespace tv
