#pragma once
// A treasure chest on the map. Each opens once per player and pays a fixed amount of coins
// or gems; its flag in the progress record's m_Chests keeps it open from run to run.
#include <string>

#include "platform/GameObject.h"

namespace tv {

class Animator;

class Chest : public Component {
public:
    enum class ChestTypes { m_OpenByVideo = 0, m_HasVideoInside = 1, m_NoVideo = 2 };
    enum class RewardTypes { m_Coin = 0, m_Gem = 1, m_NoRewards = 2 };

    static constexpr float kOpenCameraSize = 130;
    static constexpr float kOpenSeconds = 2;

    int m_ID = 0;
    ChestTypes m_ChestTypes = ChestTypes::m_NoVideo;
    RewardTypes m_RewardTypes = RewardTypes::m_Coin;
    int m_Amount = 0;
    bool m_Opened = false;
    bool m_GaveReward = false;
    bool m_GaveBonus = false;
    Animator* m_Animator = nullptr;
    TemplateRef m_OpenParticle;          // burst template shown on opening
    GameObject* m_IdleParticle = nullptr;  // sparkle shown while closed

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // The chest's flag in the progress record (false for an id outside the list).
    bool IsFlagSet() const;
    // Opened in an earlier visit, or opening now.
    bool IsOpenedOrOpening() const { return m_Opened || IsFlagSet(); }

    // Runs the opening: camera, animation, reward at the key frame, flag.
    void StartOpening();
    // The opening animation's key frame.
    void OpenEvent();
    void OnAnimationEvent(std::string_view event) override;
    // Pays the chest's amount again (the video inside a m_HasVideoInside chest), once.
    bool GiveBonus();

private:
    Sequence Co_Open();
    void Pay();
};

}  // namespace tv
