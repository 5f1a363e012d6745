#pragma once
// A one-off burst of particles (hits, coins, dust): they fly out from the object within a
// cone around its up direction, fall with gravity, and shrink and fade from the start to the
// end size and colour over their lifetime. Simulated in world space on game time, so a
// paused game freezes them. With m_DestroyWhenDone the object goes once they are gone, so an
// effect instantiated from a template cleans up after itself.
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"

namespace tv {

class ParticleBurst : public Component, public WorldDrawable {
public:
    SpriteRef m_Sprite;            // empty: round dots
    int m_Count = 12;
    float m_Lifetime = 0.6f;       // seconds
    float m_SpeedMin = 100, m_SpeedMax = 300;  // units per second
    float m_Gravity = 600;         // units per second squared, downwards
    float m_StartSize = 24, m_EndSize = 0;
    Color m_StartColor = Color::White();
    Color m_EndColor = Color{1, 1, 1, 0};
    float m_Spread = 360;          // degrees of the cone around the object's up direction
    bool m_PlayOnStart = true;
    bool m_DestroyWhenDone = true;
    int m_SortingOrder = 0;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Emits a fresh burst from where the object is now (the previous one is dropped).
    void Play();
    bool IsPlaying() const { return m_Playing; }
    size_t LiveCount() const { return m_Particles.size(); }

    void CollectDraw(DrawList& out) override;
    float DrawDepth() const override;
    int SortingOrder() const override { return m_SortingOrder; }
    int DrawLayer() const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float spin = 0, angle = 0;
    };
    std::vector<Particle> m_Particles;
    float m_Age = 0;
    bool m_Playing = false;
};

}  // namespace tv
