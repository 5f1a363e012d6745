/*
 * Sets up the map scene and handles what the squad reaches on it. Start pairs the level markers
 * with the levels, builds the squad near the newest open marker and puts the camera on the leader.
 * The Enter and Leave methods then record the level or chest in reach and switch the panels. From
 * there OpenChest passes the chest to ChestsControl, and BtnLevel writes the chosen level into the
 * run's records and loads the battle scene after a short delay.
 */
#include "exploration/ExplorationControl.h"

#include <algorithm>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/Helper.h"
#include "exploration/Chest.h"
#include "exploration/ChestsControl.h"
#include "exploration/ExplorationCamera.h"
#include "exploration/ExplorationPawn.h"
#include "exploration/ExplorationUI.h"
#include "exploration/LevelPoint.h"
#include "platform/ComponentRegistry.h"
#include "platform/Layers.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/Sound.h"

namespace tv {

TV_COMPONENT(ExplorationControl);

void ExplorationControl::Reflect(FieldVisitor& v) {
    v.Field("m_ExplorationPawnPrefab", m_ExplorationPawnPrefab);
    v.Field("m_LevelPoints", m_LevelPoints);
}

void ExplorationControl::Awake() {
    m_Current = this;
    // The squad walks through itself; only the scenery stops it.
    int walkers = Layers::NameToLayer("Walker");
    // A negative result means the layer is not defined, and it must not be passed on as a layer
    // index.
    if (walkers >= 0) Physics2D::IgnoreLayerCollision(walkers, walkers);
}

void ExplorationControl::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

Vec2 ExplorationControl::StartPoint(const std::vector<Vec2>& markers, int lastLevelNum) {
    // Guards the clamp below, whose upper bound would be -1 with no markers.
    if (markers.empty()) return {};
    // After the last level the newest open number lies past the markers: start at the last.
    int index = std::clamp(lastLevelNum, 0, int(markers.size()) - 1);
    return markers[size_t(index)] + (index == 0 ? kFirstStartOffset : kStartOffset);
}

GameObject* ExplorationControl::LeaderObject() const {
    ExplorationPawn* leader = Leader();
    return leader ? &leader->gameObject() : nullptr;
}

void ExplorationControl::Start() {
    auto* records = GameRecords::Current();
    // Leaves the map without a squad. BuildSquad uses the records without testing them, so it
    // relies on this check.
    if (!records) {
        Log::Error("Error: the map needs the run's records");
        return;
    }
    DataStorage& data = records->m_DataStorage;
    const auto& levels = records->m_Contents.m_Levels;
    // Markers and levels are paired by position, so empty entries go first. Removing one moves the
    // later markers down: with the second entry empty, the third marker gets the second level.
    std::erase(m_LevelPoints, nullptr);
    if (m_LevelPoints.size() != levels.size())
        Log::Errorf("Error: the map has {} level markers for {} levels", m_LevelPoints.size(), levels.size());

    m_LevelData.clear();
    std::vector<Vec2> markers;
    // Stops at the shorter list, so a mismatch is logged but the map still works for the pairs
    // that exist.
    for (size_t i = 0; i < m_LevelPoints.size() && i < levels.size(); ++i) {
        // Points into the records' level list, so these entries hold only as long as that list is
        // not reallocated.
        m_LevelData.push_back(&levels[i]);
        m_LevelPoints[i]->Setup(levels[i], data.m_LastLevelNum);
        markers.push_back(m_LevelPoints[i]->gameObject().Position().xy());
    }
    // Drops markers that have no level: 12 markers for 10 levels leave 10, and both lists keep the
    // same length and order.
    m_LevelPoints.resize(m_LevelData.size());

    BuildSquad(StartPoint(markers, data.m_LastLevelNum));

    if (auto* camera = ExplorationCamera::m_Main) {
        // The target has to be set before the snap, which would otherwise place the view over the
        // previous one.
        camera->TurnTo(LeaderObject(), kMapCameraSize);
        camera->SnapToTarget();
    }
}

void ExplorationControl::BuildSquad(Vec2 start) {
    auto* records = GameRecords::Current();
    DataStorage& data = records->m_DataStorage;
    auto& characters = records->m_Contents.m_Characters;
    m_Pawns.clear();
    for (size_t slot = 0; slot < DataStorage::kSquadSize; ++slot) {
        GameObject* walker = scene().Instantiate(m_ExplorationPawnPrefab, Vec3(start, 0));
        auto* pawn = walker ? walker->GetComponent<ExplorationPawn>() : nullptr;
        // A slot that fails is skipped, not fatal. The first pawn that does get built becomes the
        // leader, so the leader need not come from slot 0.
        if (!pawn) {
            Log::Errorf("Error: walker template {} has no ExplorationPawn", m_ExplorationPawnPrefab);
            if (walker) scene().Destroy(walker);
            continue;
        }
        walker->name = "walker-" + std::to_string(slot);
        // The slot number, not the position in m_Pawns; the two differ once a slot has been
        // skipped.
        pawn->m_PawnNum = int(slot);
        // The first pawn is in the list by the time later slots are built, so it serves as their
        // leader. A follower gets its number and leader before FollowPlace is asked for its spot.
        if (!m_Pawns.empty()) {
            pawn->m_LeaderPawn = m_Pawns[0];
            pawn->m_Speed = ExplorationPawn::kFollowerSpeed;
            // The followers stand in their places from the start rather than on the leader.
            walker->SetPosition(Vec3(pawn->FollowPlace(), 0));
        }
        pawn->m_ControledByPlayer = m_Pawns.empty();

        // A slot past the end of the saved list counts as -1. That or a number outside the
        // catalogue leaves character null, and the slot ends up without a body.
        int number = slot < data.m_CharactersNumber.size() ? data.m_CharactersNumber[slot] : -1;
        const Character* character = number >= 0 && size_t(number) < characters.size() ? &characters[size_t(number)] : nullptr;
        const CharacterSkins* skin = character ? character->CurrentSkin() : nullptr;
        // The body hangs under the pawn's figure when the template has one, otherwise directly
        // under the walker.
        GameObject* holder = pawn->m_Figure ? pawn->m_Figure : walker;
        GameObject* body = skin ? scene().Instantiate(skin->m_BaseBodyPrefab, holder) : nullptr;
        if (!body) {
            Log::Errorf("Error: squad slot {}: no body for character {}", slot, number);
        } else {
            body->localPosition = {0, 0, 0};
            // A body exists only if a skin was found, and a skin only if there is a character, so
            // character needs no test here. Without a weapon picture the parts keep those of the
            // body template.
            if (const CharacterEquipment* weapon = character->CurrentWeapon(); weapon && !weapon->m_BodySprite.empty()) {
                // The body's main-weapon pictures: the rig's "weapon" parts.
                std::vector<GameObject*> parts;
                body->FindAll("weapon", parts);
                for (GameObject* part : parts)
                    if (auto* sprite = part->GetComponent<SpriteRenderer>()) sprite->m_Sprite = weapon->m_BodySprite;
            }
        }
        // Body may be null here. The pawn still joins the squad, so a missing picture does not
        // cost the map its leader.
        pawn->SetBody(body);
        m_Pawns.push_back(pawn);
    }
}

int ExplorationControl::StageAtLeader() const {
    GameObject* leader = LeaderObject();
    // Without a leader there is no place to measure from; the result is -1, as when no marker has
    // a level.
    if (!leader) return -1;
    Vec2 here = leader->Position().xy();
    float best = 1e30f;
    int theme = -1;
    for (LevelPoint* point : m_LevelPoints) {
        if (!point || !point->m_Level) continue;
        float d = Helper::PlanarDistance(here, point->gameObject().Position().xy());
        // The strict comparison keeps the earlier marker when two are equally far.
        if (d < best) {
            best = d;
            theme = point->m_Level->m_LevelTheme;
        }
    }
    return theme;
}

void ExplorationControl::EnterLevelPoint(LevelPoint& point) {
    // The marker's state and m_LevelNum are updated before the interface is looked up, so they are
    // right even without one.
    point.SetClose(true);
    m_LevelNum = point.LevelNum();
    auto* ui = ExplorationUI::m_Current;
    if (!ui || !point.m_Level) return;
    int last = GameRecords::Get().m_DataStorage.m_LastLevelNum;
    if (point.IsOpen(last)) ui->ShowLevelPanel(*point.m_Level);
    else ui->ShowLockedPanel(m_LevelNum);
}

void ExplorationControl::LeaveLevelPoint(LevelPoint& point) {
    point.SetClose(false);
    if (auto* ui = ExplorationUI::m_Current) ui->HideLevelPanels();
}

void ExplorationControl::EnterChest(Chest& chest) {
    // Set before the interface check because OpenChest and the end of the chest's opening sequence
    // depend on it.
    m_CurrentChest = &chest;
    auto* ui = ExplorationUI::m_Current;
    if (!ui) return;
    // A chest that is opening but has no flag yet matches neither branch and shows no panel; its
    // own sequence shows the opened panel at the end if the squad is still there.
    if (chest.IsFlagSet()) ui->ShowChestOpenedPanel();
    else if (!chest.m_Opened) ui->ShowChestPanel(chest);
}

void ExplorationControl::LeaveChest() {
    // Also tells an opening in progress that the squad has walked away, so it does not bring up
    // the opened panel.
    m_CurrentChest = nullptr;
    if (auto* ui = ExplorationUI::m_Current) ui->HideChestPanels();
}

void ExplorationControl::OpenChest() {
    if (!m_CurrentChest) return;
    if (ChestsControl::m_Main) ChestsControl::m_Main->OpenChest(*m_CurrentChest);
    else Log::Error("Error: the map has no ChestsControl");
}

void ExplorationControl::BtnLevel() {
    // The leader is stopped only once loading has begun; a refused tap leaves the squad free to
    // walk.
    if (!LoadLevel()) return;
    if (ExplorationPawn* leader = Leader()) leader->m_CanMove = false;
}

bool ExplorationControl::LoadLevel() {
    // The panel's button is the only way in, but the controller checks for itself: a locked
    // marker, no marker in reach or a second tap while loading start nothing.
    ExplorationPawn* leader = Leader();
    // Taken from the leader's present marker rather than m_LevelNum, which keeps its value after
    // the squad leaves a marker.
    LevelPoint* point = leader ? leader->m_CurrentLevelPoint : nullptr;
    auto* records = GameRecords::Current();
    if (m_Loading || !point || !point->m_Level || !records) return false;
    if (!point->IsOpen(records->m_DataStorage.m_LastLevelNum)) return false;
    // Set before the delayed load starts, so taps during the delay are turned away above.
    m_Loading = true;
    m_LevelNum = point->LevelNum();

    if (auto* camera = ExplorationCamera::m_Main) camera->TurnTo(&point->gameObject(), kLevelCameraSize);
    GameplayData& gameplay = records->m_GameplayData;
    // The choice is written to the run's records before the load is requested, so it does not
    // depend on this component lasting beyond the map.
    gameplay.m_LevelNum = m_LevelNum;
    gameplay.m_FieldNum = point->m_Level->m_LevelTheme;
    gameplay.m_GameMode = GameModes::Singleplayer;
    gameplay.m_MatchMode = MatchModes::Friendly;
    if (auto* ui = ExplorationUI::m_Current) {
        ui->HideLevelPanels();
        ui->FadeOut();
    }
    // The plain one-shot is the fallback for when the gallery reports that it did not play the
    // sound.
    if (!SoundGallery::PlaySound("Oriental")) Audio::PlayOneShot("Oriental");
    StartSequence(Co_LoadLevel());
    return true;
}

Sequence ExplorationControl::Co_LoadLevel() {
    // Leaves time for the camera move and the fade started in LoadLevel before the scene changes.
    co_await WaitSeconds(kLoadDelay);
    SceneManager::LoadScene(kBattleScene);
}

}  // namespace tv
