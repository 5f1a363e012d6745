#pragma once
// Art check: poses every animator of the scene in one state, then cycles the listed states on
// a timer, so screenshots and a window show the fighters' clips side by side.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv::app {

class ArtPreview : public Component {
public:
    std::vector<std::string> m_States;  // played in turn on every animator; empty leaves them be
    float m_Interval = 2.5f;            // seconds per state
    float m_StartTime = 0;              // normalised time the first state starts from

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    void PlayAll(const std::string& state, float normalizedTime);
    float m_Clock = 0;
    size_t m_Index = 0;
};

}  // namespace tv::app
