#pragma once
// A picture at its object's position, sized by the picture's own units times the object's
// scale. Depth is the object's world z.
#include "platform/GameObject.h"
#include "platform/render/DrawList.h"

namespace tv {

class SpriteRenderer : public Component, public WorldDrawable {
public:
    SpriteRef m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
    int m_SortingOrder = 0;
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_Size{0, 0};  // (0, 0): the picture's own size

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void CollectDraw(DrawList& out) override;
    float DrawDepth() const override;
    int SortingOrder() const override { return m_SortingOrder; }
    int DrawLayer() const override;

    // World-space box of the picture (for picking and tests).
    Rect Bounds() const;
};

// An orthographic camera: it looks at its object's position; `m_Size` is half the visible
// height in world units.
class Camera : public Component {
public:
    float m_Size = 450;
    Color m_Background = Color::FromHex("#7EC8F2");
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_Depth = 0;        // cameras draw in rising depth order
    bool m_ClearColor = true;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    static Camera* Main();  // the enabled camera tagged "MainCamera", else the first enabled one

    Vec2 ScreenToWorld(Vec2 screenPixels) const;  // bottom-left origin pixels
    Vec2 WorldToScreen(Vec2 world) const;
    float HalfWidth() const;
};

}  // namespace tv
