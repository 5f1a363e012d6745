#pragma once
// The menu-side screens around the soccer match:
//   "MatchSetupUI"  OfflineMatchUI: the person and the opponent, the power stock
//                   (PowerSelectPanel), the power-video offer and the start of the match;
//   "MatchSettingsUI" the draw of the kick-off side and the ball, two spinning arrows;
//   "StadiumUI"     choosing and buying stadiums and weathers (StadiumUI.h);
//   "TuPuzUI"       a tip that leads into the shop;
//   the cup screens "OfflineCupUI", "IranCupUI", "EnglishCupUI", "AsiaCupUI" (CupScreen),
//   each a table of LeagueTableRow lines, the next fixture and a TimePanel.
#include <string>
#include <vector>

#include "ads/TapsellPlus.h"
#include "platform/GameObject.h"

namespace tv {

class Image;
class UIText;

class PowerSelectPanel : public Component {
public:
    std::vector<Image*> m_PowerButtons;  // one image per power
    std::vector<UIText*> m_PowerCounts;  // one text per power
    std::vector<int> m_SelectedPowers{-1, -1};
    int m_Last = 0;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void BtnPower(int num);
    void BtnAdd();
};

class OfflineMatchUI : public Component {
public:
    static inline OfflineMatchUI* m_Current = nullptr;
    static constexpr const char* kScreen = "MatchSetupUI";
    static constexpr int kPowerOfferText = 49;
    static constexpr int kPowersHeldText = 53;

    std::vector<Image*> m_PlayerLogos;      // 0 the player, 1 the opponent
    std::vector<UIText*> m_PlayerNames;
    std::vector<GameObject*> m_PlayerSquads;
    std::vector<std::string> str_MessageUI;
    UIText* m_ModeTitle = nullptr;          // "friendly" or the cup's title
    std::string m_FriendlyTitle;
    PowerSelectPanel* m_PowerPanel = nullptr;

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BtnStartMatch();
    void StartMatch();
    void WatchPowerReward();
    void HandleGetPowerReward();
    void BtnExit();
    void FoundOpponent();
    void BtnStadium();
    void BtnDraw();
    void BtnCups(int cup);
    void BtnTip();

    // The squad pictures of a side: the player's squad, or the opponent's numbers.
    void FillSquad(GameObject* squad, const std::vector<int>& characters);

private:
    RewardSubscription m_PowerVideo;
    bool m_Starting = false;
};

class MatchSettingsUI : public Component {
public:
    GameObject* m_ArrowBase1 = nullptr;
    GameObject* m_ArrowBase2 = nullptr;
    float m_ArrowRotation = 0;
    float m_DeltaAngle = 0;
    int m_SelectField = 0;
    int m_SelectBall = 0;
    bool m_Spinning = false;
    int m_ItemNum = 0;
    float m_RotateSpeed = 100;
    std::vector<GameObject*> m_FieldResults;  // shown once the first arrow stops: 0 or 1
    std::vector<GameObject*> m_BallResults;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void BtnClose();
    Sequence Co_Spin();
    // The moment the second arrow started turning (game seconds), -1 before.
    float m_SecondStartedAt = -1;
    float m_FirstSlowedAt = -1;
};

class TuPuzUI : public Component {
public:
    static inline TuPuzUI* m_Current = nullptr;
    std::vector<std::string> str_MessageUI_TuPuz;  // 24 tips
    std::vector<SpriteRef> spr_MessageUI_TuPuz;    // 24 pictures
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void ShowTuPuzUI();
    void ShowMessage(int selectmessage);
    void Btn_TuPuz_Yes(int num);
    void Btn_TuPuz_No();
    // The tip drawn: 0 to 23, drawn again until it is a shop tip.
    static int DrawTip();
};

class LeagueTableRow : public Component {
public:
    Image* m_TeamIcon = nullptr;
    UIText* m_TeamName = nullptr;
    UIText* m_TeamScore = nullptr;  // points
    UIText* m_TeamWins = nullptr;   // won-drawn-lost
    UIText* m_TeamGoals = nullptr;  // goals for : against
    UIText* m_Place = nullptr;
    Image* m_RowBackImage = nullptr;
    GameObject* m_PlayerRowBack = nullptr;  // the person's row stands out
    void Reflect(FieldVisitor& v) override;
};

class TimePanel : public Component {
public:
    int m_HoursForUnlock = 6;
    UIText* m_TimeText = nullptr;
    int m_Cup = 0;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void BtnClose();
};

// A cup screen: the table, the next fixture or the final place, the reward, a new season.
class CupScreen : public Component {
public:
    int m_Cup = 0;
    GameObject* m_TableContent = nullptr;
    std::string m_RowTemplate = "LeagueTableRow";
    UIText* m_Title = nullptr;
    Image* m_Trophy = nullptr;
    UIText* m_RoundText = nullptr;
    UIText* m_NextText = nullptr;
    Image* m_NextIcon = nullptr;
    GameObject* m_PlayButton = nullptr;
    GameObject* m_FinishedPanel = nullptr;
    UIText* m_FinishedText = nullptr;
    GameObject* m_TimePanel = nullptr;
    std::vector<std::string> m_Texts;  // "round", "next", "place", "champion"

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void Refresh();
    void OnLanguageChanged() override { Refresh(); }
    void BtnPlay();
    void BtnExit();
    void BtnNewSeason();

private:
    std::vector<GameObject*> m_Rows;
    int m_ShownRound = -1;
};

namespace MatchSetup {
// Opens a cup's screen if it is open to the player, else says what unlocks it (and offers
// to buy it). Returns whether the screen opened.
bool OpenCup(int cup);
// A cup's lock: 0 open, 1 needs a level, 2 for sale.
int CupLock(int cup);
// What the cup's card says: open, the level that opens it, or its price.
std::string CupCaption(int cup);
}  // namespace MatchSetup

}  // namespace tv
