#pragma once
// The match's other screens and what they share:
//   "MatchStartUI"  the kick-off screen: both players' pictures and names;
//   "SoccerGoalUI"  GoalUI, the goal screen: the scorer's face and the "x2" mark;
//   "SoccerEndUI"   the result, the score, play again or go back;
//   "PauseUI"       the soccer pause menu (template "SoccerPauseUI": the battle owns the
//                   template name "PauseUI"; the open screen is still named "PauseUI").
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;
class SoccerPlayer;

namespace SoccerScreens {
// The person's and the opponent's picture and name, with stand-ins when the records have none.
SpriteRef PlayerPicture();
SpriteRef OpponentPicture();
std::string PlayerName();
std::string OpponentName();
void PlaySound(const std::string& name);
// Where a match leads back to: the hub (PlayExits::Hub), else the program's start scene.
std::string BackScene();
// Leaving early: the leaving side loses; then back (BackScene) and the progress is saved.
void LeaveMatch();
}  // namespace SoccerScreens

class MatchStartUI : public Component {
public:
    std::vector<Image*> m_PlayerImages;  // by team number
    std::vector<UIText*> m_PlayerNames;
    void Reflect(FieldVisitor& v) override;
    void Update() override;
};

class GoalUI : public Component {
public:
    Image* m_Scorrer = nullptr;
    UIText* m_ScorerName = nullptr;
    GameObject* m_Multiply = nullptr;
    bool m_ShowMultiply = false;  // set by the match when it opens the screen
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
};

// Reads the result from the set-up record: a win, a loss or a draw for the person's side.
class SoccerEndUI : public Component {
public:
    static inline SoccerEndUI* Current = nullptr;
    std::vector<GameObject*> m_ResultBanners;  // 0 win, 1 loss, 2 draw
    std::vector<UIText*> m_ScoreTexts;         // by team number
    std::vector<Image*> m_PlayerImages;        // by team number
    UIText* m_ResultText = nullptr;
    std::vector<std::string> m_ResultStrings;  // 0 win, 1 loss, 2 draw
    std::string m_WinSound = "win3", m_LoseSound = "lose1";

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // 0 the person won, 1 lost, 2 a draw.
    int Outcome() const;

    void BtnRestart();
    void BtnBack();
};

class SoccerPauseUI : public Component {
public:
    void BtnContinue();
    void BtnRestart();
    void BtnExit();
};

}  // namespace tv
