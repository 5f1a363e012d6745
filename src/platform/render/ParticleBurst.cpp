/*
 * Simulates a short-lived spray of particles on the CPU and emits one draw item for each. Play()
 * fills the particle list, Update() moves it and ends the burst, and CollectDraw() derives one
 * size and colour for all particles from the shared age.
 */
#include "platform/render/ParticleBurst.h"

#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace tv {

TV_COMPONENT(ParticleBurst);

void ParticleBurst::Reflect(FieldVisitor& v) {
    v.Field("m_Sprite", m_Sprite);
    v.Field("m_Count", m_Count);
    v.Field("m_Lifetime", m_Lifetime);
    v.Field("m_SpeedMin", m_SpeedMin);
    v.Field("m_SpeedMax", m_SpeedMax);
    v.Field("m_Gravity", m_Gravity);
    v.Field("m_StartSize", m_StartSize);
    v.Field("m_EndSize", m_EndSize);
    v.Field("m_StartColor", m_StartColor);
    v.Field("m_EndColor", m_EndColor);
    v.Field("m_Spread", m_Spread);
    v.Field("m_PlayOnStart", m_PlayOnStart);
    v.Field("m_DestroyWhenDone", m_DestroyWhenDone);
    v.Field("m_SortingOrder", m_SortingOrder);
}

void ParticleBurst::OnEnable() { scene().Service<ComponentList<WorldDrawable>>().Add(this); }
void ParticleBurst::OnDisable() { scene().Service<ComponentList<WorldDrawable>>().Remove(this); }

void ParticleBurst::Start() {
    if (m_PlayOnStart) Play();
}

void ParticleBurst::Play() {
    m_Particles.clear();
    m_Age = 0;
    m_Playing = true;
    Vec2 origin = gameObject().Position().xy();
    float up = gameObject().Rotation() + 90;  // the object's up, in degrees from +x
    // Half the cone to each side of up: at rotation 0 a spread of 90 gives angles from 45 to 135
    // degrees.
    float half = std::clamp(m_Spread, 0.f, 360.f) * 0.5f;
    for (int i = 0; i < std::max(m_Count, 0); ++i) {
        float angle = (up + Random::Range(-half, half)) * kDeg2Rad;
        // Ordering the two limits lets content give them in either order.
        float speed = Random::Range(std::min(m_SpeedMin, m_SpeedMax), std::max(m_SpeedMin, m_SpeedMax));
        Particle p;
        p.position = origin;
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.angle = Random::Range(0.f, 360.f);
        p.spin = Random::Range(-180.f, 180.f);
        m_Particles.push_back(p);
    }
}

void ParticleBurst::Update() {
    if (!m_Playing) return;
    float dt = Time::deltaTime;
    m_Age += dt;
    for (auto& p : m_Particles) {
        // Velocity changes before position, so gravity already acts on the first step.
        p.velocity.y -= m_Gravity * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
    // A lifetime of 0 or less ends the burst at the first Update. Destroying takes the whole game
    // object, not just this component.
    if (m_Age >= m_Lifetime) {
        m_Playing = false;
        m_Particles.clear();
        if (m_DestroyWhenDone) scene().Destroy(&gameObject());
    }
}

void ParticleBurst::CollectDraw(DrawList& out) {
    if (!m_Playing || m_Particles.empty()) return;
    // At age 0.15 of 0.6 seconds t is 0.25, so sizes 24 to 0 give 18. The test avoids dividing by
    // a zero lifetime.
    float t = m_Lifetime > 0 ? Mathf::Clamp01(m_Age / m_Lifetime) : 1;
    float size = Mathf::LerpUnclamped(m_StartSize, m_EndSize, t);
    Color color = Color::Lerp(m_StartColor, m_EndColor, t);
    if (size <= 0 || color.a <= 0) return;
    for (auto& p : m_Particles) {
        DrawItem item;
        item.kind = m_Sprite.empty() ? DrawItem::Kind::Circle : DrawItem::Kind::Sprite;
        item.center = p.position;
        item.size = {size, size};
        item.sprite = m_Sprite;
        item.rotation = m_Sprite.empty() ? 0 : p.angle;
        item.color = color;
        out.Add(std::move(item));
    }
}

float ParticleBurst::DrawDepth() const { return gameObject().Position().z; }
int ParticleBurst::DrawLayer() const { return gameObject().layer; }

}  // namespace tv
