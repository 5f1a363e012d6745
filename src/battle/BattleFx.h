#pragma once
// Spawning the battle's effects and projectiles from their templates.
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Templates.h"

namespace tv::BattleFx {

// Effects are pictures only; the simulator turns them off to run faster.
inline bool s_Visuals = true;

// An effect from its template at a world position, removed after `life` seconds; nothing
// for an empty or unknown name (logged once per name), or while visuals are off.
GameObject* Spawn(Scene& scene, const std::string& templ, Vec3 position, float life, GameObject* parent = nullptr);

// A projectile from its template, or a bare object when the template is missing (the flight
// and the hit are the same without art), with its component T.
template <class T>
T* SpawnProjectile(Scene& scene, const std::string& templ, Vec3 position, const char* fallbackName) {
    GameObject* g = nullptr;
    if (!templ.empty() && Templates::Has(templ)) g = scene.Instantiate(templ, position);
    if (!g) {
        g = scene.CreateObject(fallbackName);
        g->SetPosition(position);
    }
    T* t = g->GetComponent<T>();
    if (!t) t = g->AddComponent<T>();
    return t;
}

}  // namespace tv::BattleFx
