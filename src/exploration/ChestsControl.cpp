#include "exploration/ChestsControl.h"

#include "data/DataStorage.h"
#include "exploration/Chest.h"
#include "exploration/ExplorationUI.h"
#include "exploration/RewardedOffer.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Handlers.h"

namespace tv {

TV_COMPONENT(ChestsControl);
TV_HANDLERS(ChestsControl, {"BtnVideo", &ChestsControl::BtnVideo}, {"BtnBonusVideo", &ChestsControl::BtnBonusVideo});

void ChestsControl::Awake() { m_Main = this; }

void ChestsControl::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void ChestsControl::OpenChest(Chest& chest) {
    m_CurrentChest = &chest;
    if (chest.IsOpenedOrOpening()) return;
    switch (chest.m_ChestTypes) {
        case Chest::ChestTypes::m_OpenByVideo: ShowVideoMessage(); break;
        // A chest with a video inside opens at once; its video is a bonus offered afterwards.
        case Chest::ChestTypes::m_HasVideoInside:
        case Chest::ChestTypes::m_NoVideo: chest.StartOpening(); break;
    }
}

void ChestsControl::ShowVideoMessage() {
    if (auto* ui = ExplorationUI::m_Current) ui->ShowVideoQuestion();
}

// The reward may come after the scene has gone (a real video SDK answers later), so the
// callbacks look for the current instance instead of holding this one.
void ChestsControl::BtnVideo() {
    if (auto* ui = ExplorationUI::m_Current) ui->HideVideoQuestion();
    if (!DataStorage::CheckInternet()) {
        if (auto* ui = ExplorationUI::m_Current) ui->ShowNoConnection();
        return;
    }
    Offers::ChestVideo([] {
        if (m_Main) m_Main->HandleGetReward();
    });
}

void ChestsControl::HandleGetReward() {
    if (m_CurrentChest && m_CurrentChest->m_ChestTypes == Chest::ChestTypes::m_OpenByVideo)
        m_CurrentChest->StartOpening();
}

void ChestsControl::BtnBonusVideo() {
    if (auto* ui = ExplorationUI::m_Current) ui->HideBonusOffer();
    if (!DataStorage::CheckInternet()) {
        if (auto* ui = ExplorationUI::m_Current) ui->ShowNoConnection();
        return;
    }
    Offers::ChestBonusVideo([] {
        if (m_Main) m_Main->HandleGetBonus();
    });
}

void ChestsControl::HandleGetBonus() {
    if (m_CurrentChest && m_CurrentChest->m_ChestTypes == Chest::ChestTypes::m_HasVideoInside)
        m_CurrentChest->GiveBonus();
}

}  // namespace tv
