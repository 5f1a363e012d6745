/*
 * Puts a text item into the scene's draw list on request. The label is in the scene's list of
 * world drawables only between OnEnable and OnDisable.
 */
#include "exploration/MapLabel.h"

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace tv {

TV_COMPONENT(MapLabel);

void MapLabel::Reflect(FieldVisitor& v) {
    v.Field("m_Text", m_Text);
    v.Field("m_FontSize", m_FontSize);
    v.Field("m_Color", m_Color);
    v.Field("m_Outline", m_Outline);
    v.Field("m_Bold", m_Bold);
    v.Field("m_Size", m_Size);
    v.Field("m_SortingOrder", m_SortingOrder);
}

void MapLabel::OnEnable() { scene().Service<ComponentList<WorldDrawable>>().Add(this); }
void MapLabel::OnDisable() { scene().Service<ComponentList<WorldDrawable>>().Remove(this); }
float MapLabel::DrawDepth() const { return gameObject().Position().z; }
int MapLabel::DrawLayer() const { return gameObject().layer; }

void MapLabel::CollectDraw(DrawList& out) {
    // Empty text or a fully transparent colour adds no item.
    if (m_Text.empty() || m_Color.a <= 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.center = gameObject().Position().xy();
    Vec2 scale = gameObject().LossyScale();
    item.size = {m_Size.x * scale.x, m_Size.y * scale.y};
    item.text = m_Text;
    // The font follows the vertical scale alone, while the box follows both axes: at scale 0.5,
    // size 28 becomes 14 and a 120 by 40 box becomes 60 by 20.
    item.fontSize = m_FontSize * scale.y;
    item.color = m_Color;
    item.outline = m_Outline;
    item.bold = m_Bold;
    out.Add(std::move(item));
}

}  // namespace tv
