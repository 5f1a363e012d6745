/*
 * Draws a component's list of points as one Line item. The component sits in the scene's
 * WorldDrawable list from OnEnable to OnDisable, and CollectDraw builds the item afresh on each
 * call, so changed points show at the next one.
 */
#include "platform/render/LineRenderer.h"

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace tv {

TV_COMPONENT(LineRenderer);

namespace {
// Lets a Vec2 be visited as a record with x and y. It points into m_Points, so it must not outlive
// a resize.
struct PointRecord {
    Vec2* p;
    void Reflect(FieldVisitor& v) {
        v.Field("x", p->x);
        v.Field("y", p->y);
    }
};
}  // namespace

void LineRenderer::Reflect(FieldVisitor& v) {
    v.RecordList("m_Points", m_Points.size(), [this](size_t n) { m_Points.resize(n); },
                 [this](size_t i, FieldVisitor& pv) { PointRecord{&m_Points[i]}.Reflect(pv); });
    v.Field("m_Width", m_Width);
    v.Field("m_Color", m_Color);
    v.Field("m_UseWorldSpace", m_UseWorldSpace);
    v.Field("m_SortingOrder", m_SortingOrder);
}

void LineRenderer::OnEnable() { scene().Service<ComponentList<WorldDrawable>>().Add(this); }
void LineRenderer::OnDisable() { scene().Service<ComponentList<WorldDrawable>>().Remove(this); }

void LineRenderer::CollectDraw(DrawList& out) {
    if (m_Points.size() < 2 || m_Color.a <= 0 || m_Width <= 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Line;
    item.color = m_Color;
    item.width = m_Width;
    item.points.reserve(m_Points.size());
    // Local points follow the object's transform, but m_Width is passed on unscaled.
    for (Vec2 p : m_Points) item.points.push_back(m_UseWorldSpace ? p : gameObject().TransformPoint(Vec3(p)).xy());
    out.Add(std::move(item));
}

float LineRenderer::DrawDepth() const { return gameObject().Position().z; }
int LineRenderer::DrawLayer() const { return gameObject().layer; }

}  // namespace tv
