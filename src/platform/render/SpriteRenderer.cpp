/*
 * Turns sprite components into draw items and cameras into a mapping between screen pixels and
 * world units. While enabled, both register with their scene, and cameras also join one list
 * shared by all scenes, which Camera::Main searches. CollectDraw and Bounds each work out size,
 * flips and pivot by the same rules, so a change to one has to be made in the other, or the box no
 * longer fits the drawn picture.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace tv {

TV_COMPONENT(SpriteRenderer);
TV_COMPONENT(Camera);

namespace {
// A picture that cannot be found still shows (as a magenta box) at this size.
constexpr Vec2 kMissingSize{100, 100};

// Being local to a function, the list is built on first use, whatever order other static objects
// are constructed in.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

// ---------------------------------------------------------------- SpriteRenderer

void SpriteRenderer::Reflect(FieldVisitor& v) {
    v.Field("m_Sprite", m_Sprite);
    v.Field("m_Color", m_Color);
    v.Field("m_FlipX", m_FlipX);
    v.Field("m_FlipY", m_FlipY);
    v.Field("m_SortingOrder", m_SortingOrder);
    v.Field("m_Pivot", m_Pivot);
    v.Field("m_Size", m_Size);
}

void SpriteRenderer::OnEnable() { scene().Service<ComponentList<WorldDrawable>>().Add(this); }
void SpriteRenderer::OnDisable() { scene().Service<ComponentList<WorldDrawable>>().Remove(this); }

float SpriteRenderer::DrawDepth() const { return gameObject().Position().z; }
int SpriteRenderer::DrawLayer() const { return gameObject().layer; }

void SpriteRenderer::CollectDraw(DrawList& out) {
    if (m_Sprite.empty() || m_Color.a <= 0) return;
    Vec2 own = m_Size;
    if (own.x == 0 && own.y == 0) {
        own = Measure::SpriteSize(m_Sprite);
        if (own.x <= 0) own = kMissingSize;
    }
    Vec2 scale = gameObject().LossyScale();
    DrawItem item;
    item.kind = DrawItem::Kind::Sprite;
    item.center = gameObject().Position().xy();
    // The size stays positive; the sign of the scale is carried by the flips below.
    item.size = {own.x * std::fabs(scale.x), own.y * std::fabs(scale.y)};
    item.pivot = m_Pivot;
    item.rotation = gameObject().Rotation();
    item.sprite = m_Sprite;
    item.color = m_Color;
    // Flips and mirrored scales mirror the picture about its pivot.
    item.flipX = m_FlipX != (scale.x < 0);
    // Two mirrorings cancel out: m_FlipY together with a negative y scale draws the picture
    // upright.
    item.flipY = m_FlipY != (scale.y < 0);
    // The pivot is a fraction of the picture, so it is mirrored along with it: 0.25 becomes 0.75,
    // and the same point of the picture stays on the object's position.
    if (item.flipX) item.pivot.x = 1 - item.pivot.x;
    if (item.flipY) item.pivot.y = 1 - item.pivot.y;
    out.Add(std::move(item));
}

Rect SpriteRenderer::Bounds() const {
    Vec2 own = m_Size;
    if (own.x == 0 && own.y == 0) own = Measure::SpriteSize(m_Sprite);
    Vec2 scale = gameObject().LossyScale();
    Vec2 size{own.x * std::fabs(scale.x), own.y * std::fabs(scale.y)};
    bool flipX = m_FlipX != (scale.x < 0), flipY = m_FlipY != (scale.y < 0);
    Vec2 pivot{flipX ? 1 - m_Pivot.x : m_Pivot.x, flipY ? 1 - m_Pivot.y : m_Pivot.y};
    Vec2 center = gameObject().Position().xy();
    float rotation = gameObject().Rotation();
    // The limits start inside out, so the first corner replaces all four.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 f : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        // Each corner is measured from the pivot before it is rotated, because the picture turns
        // about its pivot. A 100 x 50 picture with a centred pivot has its first corner at (-50,
        // -25); after a quarter turn its box is 50 x 100.
        Vec2 p = center + Vec2{(f.x - pivot.x) * size.x, (f.y - pivot.y) * size.y}.Rotated(rotation);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

// ---------------------------------------------------------------- Camera

void Camera::Reflect(FieldVisitor& v) {
    v.Field("m_Size", m_Size);
    v.Field("m_Background", m_Background);
    int mask = int(m_CullingMask);
    v.Field("m_CullingMask", mask);
    // The visitor works on a signed copy, so a value it loads reaches the member only through this
    // line. A mask with all bits set travels as -1 and comes back unchanged.
    m_CullingMask = uint32_t(mask);
    v.Field("m_Depth", m_Depth);
    v.Field("m_ClearColor", m_ClearColor);
}

void Camera::OnEnable() {
    scene().Service<ComponentList<Camera>>().Add(this);
    // The order of enabling matters: Main returns the earliest match in this list.
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    scene().Service<ComponentList<Camera>>().Remove(this);
    std::erase(EnabledCameras(), this);
}

Camera* Camera::Main() {
    const auto& all = EnabledCameras();
    Scene* active = SceneManager::Active();
    // Cameras of the active scene first, so a scene being unloaded or a test scene aside
    // does not take over.
    for (int pass = 0; pass < 2; ++pass) {
        // With no active scene the first pass already covers all cameras. Otherwise an untagged
        // camera of the active scene still wins over a tagged one elsewhere. The result is null
        // when no camera is enabled.
        auto inScope = [&](Camera* c) { return pass == 1 || !active || &c->scene() == active; };
        for (auto* c : all)
            if (inScope(c) && c->gameObject().tag == "MainCamera") return c;
        for (auto* c : all)
            if (inScope(c)) return c;
    }
    return nullptr;
}

// In a 1600 x 900 window an m_Size of 450 gives 450 * 1600 / 900 = 800.
float Camera::HalfWidth() const {
    return Screen::height > 0 ? m_Size * float(Screen::width) / float(Screen::height) : m_Size;
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    // The window height spans 2 * m_Size units: with m_Size 450 and 1800 pixels, one pixel is half
    // a unit. The same factor serves x, so pictures keep their shape.
    float unitsPerPixel = Screen::height > 0 ? 2 * m_Size / float(Screen::height) : 1;
    Vec2 half{float(Screen::width) * 0.5f, float(Screen::height) * 0.5f};
    return gameObject().Position().xy() + (screen - half) * unitsPerPixel;
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    // The inverse of ScreenToWorld while height and m_Size are positive; the test avoids dividing
    // by a zero m_Size.
    float pixelsPerUnit = m_Size > 0 ? float(Screen::height) / (2 * m_Size) : 1;
    Vec2 half{float(Screen::width) * 0.5f, float(Screen::height) * 0.5f};
    return (world - gameObject().Position().xy()) * pixelsPerUnit + half;
}

}  // namespace tv
