#pragma once
// "SoccerInGameUI", the match's head-up display: both sides' faces and scores, the clock,
// the controlled footballer, the power buttons with their stock, the power in effect, pause
// and leave. One per match scene (Current); the match hides it during the kick-off screen
// and the pause (SetVisible) and closes it at the end.
//
// Elements are named in the template (assets/templates/soccer_ui/SoccerInGameUI.json) and
// checked when the screen starts; a missing one is an error line and is then left alone.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Button;
class Image;
class UIText;

class SoccerInGameUI : public Component {
public:
    static inline SoccerInGameUI* Current = nullptr;
    static constexpr float kRedSeconds = 10;

    std::vector<UIText*> m_ScoreTexts;       // by team number
    std::vector<Image*> m_PlayerImages;      // by team number
    std::vector<Image*> m_TeamPlayerImages;  // 0: the controlled footballer's face
    std::vector<UIText*> m_TeamPlayerNames;  // 0: his name
    GameObject* m_BtnExit = nullptr;
    GameObject* m_BtnPause = nullptr;
    UIText* m_GameTime = nullptr;
    GameObject* m_ExitMessage = nullptr;
    GameObject* m_CurrentPowerPanel = nullptr;
    Image* m_CurrentPowerImage = nullptr;
    UIText* m_CurrentPowerTitle = nullptr;
    GameObject* m_ExtraTimePanel = nullptr;
    GameObject* m_Content = nullptr;          // everything SetVisible hides
    std::vector<Button*> m_PowerButtons;      // by power number
    std::vector<Image*> m_PowerImages;
    std::vector<UIText*> m_PowerCountTexts;
    std::vector<GameObject*> m_TestButtons;   // BtnTestWin / BtnTestLose, only with m_ShowTestButtons
    bool m_ShowTestButtons = false;
    Color m_TimeColor = Color::FromHex("#FFF3D6");
    Color m_TimeRedColor{1, 0, 0, 1};
    std::vector<float> m_PowerPanelSeconds{2, 4, 8};

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowPower(int num);
    void SetVisible(bool visible);
    bool IsVisible() const;
    bool TimeIsRed() const { return m_TimeRed; }

    void BtnPause();
    void BtnExit();
    void Btn_ExitGameYes();
    void Btn_ExitGameNo();
    void BtnTestWin();
    void BtnTestLose();
    // A power button: fires that power from the player's stock.
    void BtnPower(int num);

    Sequence Co_ShowPower(int num);

private:
    void UpdatePowerButtons();
    void EndForTest(int score0, int score1);
    bool m_TimeRed = false;
    SequenceId m_PowerPanel = 0;
};

}  // namespace tv
