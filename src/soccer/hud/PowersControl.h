#pragma once
// The match powers: a few seconds of help for one side. Only one power is in effect at a
// time, for either side; while its window runs every other request is ignored.
//
//   0 extra time    the clock shows 10 s more          window 1 s
//   1 freeze        the other side stands still 4 s    window 4 s
//   2 double score  the user's goals count 2           window 8 s
//
// The person fires powers from the HUD's power buttons (FireFromStock): each shot uses one
// of the player's stock (DataStorage::PowerCounts, saved at once); with none left the button
// does nothing. A power of the other device arrives through RespondPower.
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class DataStorage;

class PowersControl : public Component {
public:
    static inline PowersControl* m_Main = nullptr;
    static constexpr int kMatchPowers = 3;

    int m_ActivePower = -1;
    int m_PowerUsingTeam = -1;
    bool m_IsUsingPower = false;
    std::vector<float> m_WindowSeconds{1, 4, 8};
    float m_ExtraTimeSeconds = 10;
    std::string m_FireSound = "win3";
    std::string m_EmptySound = "error";

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // The person fires a power; false when it was ignored (a power running, not a match power).
    bool UsePower(int powerNum);
    void ApplyPower(int powerNum, bool selfCalled);
    void RespondPower(int num);
    void UseSlotPower(int slotNum) {}

    // The HUD's power button: fires `powerNum` if the player owns one and takes it from the
    // stock. False when nothing was fired.
    bool FireFromStock(int powerNum);
    // How many of that power the player owns (0 without a progress record).
    static int Stock(int powerNum);
    // A power is in effect or its window runs: the buttons are locked.
    bool Busy() const { return m_IsUsingPower || m_ActivePower != -1; }

    // Points a goal of `team` is worth now.
    int GoalPoints(int team) const { return m_ActivePower == 2 && m_PowerUsingTeam == team ? 2 : 1; }
    bool DoubleScoreActive() const { return m_ActivePower == 2; }

    Sequence Co_Window(float seconds);

private:
    static DataStorage* Storage();
    SequenceId m_Window = 0;
};

}  // namespace tv
