/*
 * Applies the match powers and times how long each stays active. FireFromStock checks the stock
 * and takes a unit off only after UsePower has applied the effect; RespondPower applies a power
 * for the other side and leaves the stock alone. Both end in ApplyPower, which starts Co_Window to
 * hold the active state until the time is up.
 */
#include "soccer/hud/PowersControl.h"

#include <algorithm>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/TeamControl.h"
#include "soccer/hud/SoccerInGameUI.h"
#include "ui/Sound.h"

namespace tv {

TV_COMPONENT(PowersControl);

void PowersControl::Reflect(FieldVisitor& v) {
    v.Field("m_WindowSeconds", m_WindowSeconds);
    v.Field("m_ExtraTimeSeconds", m_ExtraTimeSeconds);
    v.Field("m_FireSound", m_FireSound);
    v.Field("m_EmptySound", m_EmptySound);
}

void PowersControl::Awake() { m_Main = this; }

void PowersControl::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

DataStorage* PowersControl::Storage() {
    GameRecords* r = GameRecords::Current();
    return r ? &r->m_DataStorage : nullptr;
}

// Missing records or a number outside the list count as an empty stock.
int PowersControl::Stock(int powerNum) {
    DataStorage* s = Storage();
    if (!s || powerNum < 0 || powerNum >= int(s->PowerCounts.size())) return 0;
    return s->PowerCounts[size_t(powerNum)];
}

bool PowersControl::UsePower(int powerNum) {
    if (Busy()) return false;
    SoundGallery::PlaySound(m_FireSound);
    if (powerNum < 0 || powerNum >= kMatchPowers) return false;
    ApplyPower(powerNum, true);
    return true;
}

bool PowersControl::FireFromStock(int powerNum) {
    if (powerNum < 0 || powerNum >= kMatchPowers) return false;
    if (Stock(powerNum) <= 0) {
        if (!Busy()) SoundGallery::PlaySound(m_EmptySound);
        return false;
    }
    if (!UsePower(powerNum)) return false;
    // Storage cannot be null here: Stock has just returned more than 0.
    DataStorage* s = Storage();
    s->PowerCounts[size_t(powerNum)] -= 1;
    s->SaveData();
    Log::Infof("Power {} used, {} left", powerNum, s->PowerCounts[size_t(powerNum)]);
    return true;
}

void PowersControl::ApplyPower(int powerNum, bool selfCalled) {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    int mine = match ? std::clamp(match->Setup().m_MyTeam, 0, 1) : 0;
    m_ActivePower = powerNum;
    // With mine = 0, a power of one's own belongs to team 0 and power 1 freezes team 1; called for
    // the other side, team 1 uses it and team 0 freezes.
    m_PowerUsingTeam = selfCalled ? mine : 1 - mine;
    if (SoccerInGameUI::Current) SoccerInGameUI::Current->ShowPower(powerNum);

    float window = 0;
    if (powerNum == 0) {
        if (match) match->AddExtraTime(m_ExtraTimeSeconds);
    } else if (powerNum == 1) {
        int frozen = selfCalled ? 1 - mine : mine;
        if (match && match->Team(frozen)) match->Team(frozen)->SetPlayersFreeze();
    }
    if (powerNum >= 0 && powerNum < kMatchPowers && size_t(powerNum) < m_WindowSeconds.size())
        window = m_WindowSeconds[size_t(powerNum)];
    else
        return;  // no effect and no window
    // An older window left running would end early and clear the new power's state.
    if (m_Window) StopSequence(m_Window);
    m_Window = StartSequence(Co_Window(window));
}

void PowersControl::RespondPower(int num) {
    // -1 means that no power is active; a call during another power is dropped.
    if (m_ActivePower == -1) ApplyPower(num, false);
}

Sequence PowersControl::Co_Window(float seconds) {
    m_IsUsingPower = true;
    co_await WaitSeconds{seconds};
    m_IsUsingPower = false;
    m_ActivePower = -1;
    // Zero marks the sequence as finished, so ApplyPower does not try to stop it.
    m_Window = 0;
}

}  // namespace tv
