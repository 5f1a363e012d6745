#pragma once
// The engine's showcase scene until the game's own scenes take over as the start scene:
// a button that makes the figure strike and drops a ball onto the meadow.
#include <string>

#include "platform/GameObject.h"

namespace tv {
class Animator;
class UIText;
}

namespace tv::app {

class DemoControl : public Component {
public:
    Animator* m_Figure = nullptr;
    UIText* m_CountText = nullptr;
    std::string m_CountLabel;  // logical text before the number
    TemplateRef m_BallTemplate;
    Vec2 m_Gravity{0, -900};
    Vec2 m_DropArea{400, 300};  // half width of the drop band, height above the origin
    std::string m_Sound;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void BtnStrike();
    int Presses() const { return m_Presses; }

private:
    void ShowCount();
    int m_Presses = 0;
};

}  // namespace tv::app
