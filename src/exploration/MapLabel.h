#pragma once
// A short text standing in the world (a marker's number), drawn in world units at its
// object's position and depth.
#include <string>

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"

namespace tv {

class MapLabel : public Component, public WorldDrawable {
public:
    std::string m_Text;
    float m_FontSize = 28;
    Color m_Color = Color::White();
    Color m_Outline = Color::FromHex("#2B1D14");
    bool m_Bold = true;
    Vec2 m_Size{120, 40};
    int m_SortingOrder = 10;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void CollectDraw(DrawList& out) override;
    float DrawDepth() const override;
    int SortingOrder() const override { return m_SortingOrder; }
    int DrawLayer() const override;
};

}  // namespace tv
