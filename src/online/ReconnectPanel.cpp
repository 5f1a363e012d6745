/*
 * Drives one countdown panel from a stored end time. Show records the kind and the absolute moment
 * the wait ends, and each Update works out the remainder from the clock again, so the count cannot
 * drift with the frame rate. At zero the panel stays, showing 0, until Close runs or the game has
 * ended.
 */
#include "online/ReconnectPanel.h"

#include <cmath>

#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "online/ClientControl.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphics.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(ReconnectPanel);

void ReconnectPanel::Reflect(FieldVisitor& v) {
    v.Field("m_Text", m_Text);
    v.Field("m_Seconds", m_Seconds);
}

void ReconnectPanel::Start() { Refresh(); }
void ReconnectPanel::Update() {
    // Once the battle's end sequence has begun, the wait is none of the player's business.
    auto* records = GameRecords::Current();
    if (records && records->m_GameplayData.m_GameEnded) {
        Close();
        return;
    }
    Refresh();
}

void ReconnectPanel::Refresh() {
    double left = std::max(0.0, m_EndsAt - ClientControl::RealSeconds());
    if (m_Text) m_Text->SetText(UISystem::Message(kFirstMessage + int(m_Kind)));
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once the time is up.
    if (m_Seconds) m_Seconds->SetText(NumberText::Number((long long)std::ceil(left)));
}

ReconnectPanel* ReconnectPanel::Open() {
    GameObject* screen = UISystem::m_Main ? UISystem::FindOpenUIByName(kScreen) : nullptr;
    return screen ? screen->GetComponent<ReconnectPanel>() : nullptr;
}

void ReconnectPanel::Show(Kind kind, double seconds) {
    ReconnectPanel* panel = Open();
    if (!panel && UISystem::m_Main)
        if (GameObject* screen = UISystem::ShowUI(kScreen)) panel = screen->GetComponent<ReconnectPanel>();
    if (!panel) return;
    panel->m_Kind = kind;
    panel->m_EndsAt = ClientControl::RealSeconds() + seconds;
    // Redrawn at once, as any earlier drawing used the previous kind and end time.
    panel->Refresh();
}

void ReconnectPanel::Close() {
    if (UISystem::m_Main) UISystem::RemoveUI(kScreen);
}

}  // namespace tv
