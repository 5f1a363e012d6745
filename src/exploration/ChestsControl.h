#pragma once
// The chests of the map scene: which chest is being opened, and the rewarded video that
// opens a video chest.
#include "platform/GameObject.h"

namespace tv {

class Chest;

class ChestsControl : public Component {
public:
    static inline ChestsControl* m_Main = nullptr;

    Chest* m_CurrentChest = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Starts opening the current chest by its type.
    void OpenChest(Chest& chest);
    // Asks whether to watch the chest video.
    void ShowVideoMessage();
    // "Yes" of that question: needs a connection, then the video.
    void BtnVideo();
    // The video's reward: a video chest starts opening.
    void HandleGetReward();
    // The bonus video inside a m_HasVideoInside chest.
    void BtnBonusVideo();
    void HandleGetBonus();
};

}  // namespace tv
