/*
 * Holds the current field in m_Main and keeps objects inside its playing rectangle.
 */
#include "soccer/Field.h"

#include "platform/ComponentRegistry.h"
#include "soccer/Goal.h"

namespace tv {

TV_COMPONENT(Field);

void Field::Reflect(FieldVisitor& v) {
    v.Field("m_Goals", m_Goals);
    v.Field("m_MinCamBound", m_MinCamBound);
    v.Field("m_MaxCamBound", m_MaxCamBound);
    v.Field("m_MinPhysBound", m_MinPhysBound);
    v.Field("m_MaxPhysBound", m_MaxPhysBound);
}

void Field::Awake() { m_Main = this; }

void Field::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

Vec2 Field::Clamp(Vec2 p) const {
    return {Mathf::Clamp(p.x, m_MinPhysBound.x, m_MaxPhysBound.x), Mathf::Clamp(p.y, m_MinPhysBound.y, m_MaxPhysBound.y)};
}

void Field::ClampAndSetDepth(GameObject& object, bool setDepth) {
    Vec3 p = object.Position();
    // Without a field the position passes unclamped, but the depth is still set. With the default
    // bounds, (700, 50) becomes (615, 50) with depth 50.
    Vec2 c = m_Main ? m_Main->Clamp(p.xy()) : p.xy();
    Vec3 out{c.x, c.y, setDepth ? c.y : p.z};
    if (!(out == p)) object.SetPosition(out);
}

}  // namespace tv
