/*
 * Manages one side's three players: equips them at match start, places them for each kick-off and
 * decides who drives whom. SetPlayersInitData comes first and gives each player an AIControl and,
 * if available, an input driver; the SetControl methods then only switch between these.
 * ResetPlayers is used again after goals. Update serves the person's team alone, handling button
 * display, player switching and, in multiplayer, sending positions. Slot 0 is the goalkeeper
 * throughout.
 */
#include "soccer/TeamControl.h"

#include <cmath>

#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "soccer/AIControl.h"
#include "soccer/Goal.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"

namespace tv {

TV_COMPONENT(TeamControl);

void TeamControl::Reflect(FieldVisitor& v) {
    v.Field("m_Players", m_Players);
    v.Field("m_ControlType", m_ControlType);
    v.Field("m_TeamColor", m_TeamColor);
    v.Field("m_InitOffsets", m_InitOffsets);
    v.Field("m_KickOffPoints", m_KickOffPoints);
    v.Field("m_FreezeSeconds", m_FreezeSeconds);
    v.Field("m_AIControlType", m_AIControlType);
    v.Field("m_PlayerControlType", m_PlayerControlType);
}

namespace {
// Reads point i from a flat list x0, y0, x1, y1 and so on: point 2 is at indices 4 and 5 and needs
// six values. A list that is too short yields (0, 0).
Vec2 PointOf(const std::vector<float>& flat, int i) {
    size_t k = size_t(i) * 2;
    return k + 1 < flat.size() ? Vec2{flat[k], flat[k + 1]} : Vec2{};
}
}  // namespace

// Meant to run once per match, as each call creates new control objects under the team.
// m_ControlType, m_TeamGoal and m_AttackDirection must already be set.
void TeamControl::SetPlayersInitData() {
    Vec3 g = m_TeamGoal ? m_TeamGoal->gameObject().Position() : Vec3{};
    float d = float(m_AttackDirection);
    for (int i = 0; i < int(m_Players.size()); ++i) {
        SoccerPlayer* p = m_Players[i];
        if (!p) continue;
        p->m_PlayerNumber = i;
        p->m_Direction = m_AttackDirection;
        p->m_AttackDir = m_AttackDirection;
        p->m_ShotDirection = {float(m_AttackDirection), 0, 0};
        if (p->m_ColorRing)
            if (auto* ring = p->m_ColorRing->GetComponent<SpriteRenderer>()) {
                // Takes the team's colour but keeps the ring's own transparency.
                Color c = m_TeamColor;
                c.a = ring->m_Color.a;
                ring->m_Color = c;
            }

        GameObject* ai = scene().CreateObject("AIControl", &gameObject());
        AIControl* control = nullptr;
        if (i == 0) control = ai->AddComponent<AI_GoalKeeper>();
        else if (!m_AIControlType.empty()) control = dynamic_cast<AIControl*>(ai->AddComponentByName(m_AIControlType));
        // Catches both an empty type name and a named component that is not an AIControl, so every
        // player present ends up with a computer control.
        if (!control) control = ai->AddComponent<AIControl>();
        control->m_TargetPlayer = p;
        p->m_AIControl = control;

        // The driver is optional: when the type is not registered or not a SoccerInputDriver,
        // m_PlayerControl stays null.
        GameObject* pc = scene().CreateObject("PlayerControl", &gameObject());
        SoccerInputDriver* driver = nullptr;
        if (!m_PlayerControlType.empty() && ComponentRegistry::Has(m_PlayerControlType))
            driver = dynamic_cast<SoccerInputDriver*>(pc->AddComponentByName(m_PlayerControlType));
        if (driver) driver->m_TargetPlayer = p;
        p->m_PlayerControl = driver;
        p->m_Team = this;

        Vec2 o = PointOf(m_InitOffsets, i);
        // The x offset is mirrored by the attack direction. An offset of 100 puts team 0 at 100 to
        // the right of its goal and team 1 at 100 to the left; y is not mirrored.
        p->gameObject().SetPosition({g.x + o.x * d, g.y + o.y, g.y + o.y});
        p->InitForMatch();
        // The target starts at the player's own position, so the computer has nowhere to run yet.
        control->m_MoveTargetPos = p->position();
    }
    // A team played by the person starts with player 1, the first outfielder. ResetPlayers then
    // replaces the starting offsets with the kick-off spots.
    if (m_ControlType == 1) SetAIControl();
    else if (m_ControlType == 2) SetClientControl();
    else SetControlForPlayer(1);
    ResetPlayers();
}

// Gives player num to the person (0) and the others to the computer (1), so at most one player is
// person-controlled.
void TeamControl::SetControlForPlayer(int num) {
    m_ControlPlayerNum = num;
    for (int i = 0; i < int(m_Players.size()); ++i)
        if (m_Players[i]) m_Players[i]->SetControl(i == num ? 0 : 1);
}

void TeamControl::SetAIControl() {
    // Only a neutral value: no player is handed to the person, although ControlledPlayer now
    // returns the goalkeeper.
    m_ControlPlayerNum = 0;
    for (auto* p : m_Players)
        if (p) p->SetControl(1);
}

void TeamControl::SetClientControl() {
    m_ControlPlayerNum = 0;
    for (auto* p : m_Players)
        if (p) p->SetControl(2);
}

// If nobody has the ball, control stays where it was. The goalkeeper can be chosen here, unlike
// with the switch button.
void TeamControl::SetControlForOwner() {
    for (int i = 0; i < int(m_Players.size()); ++i)
        if (m_Players[i] && m_Players[i]->m_OwnBall) {
            SetControlForPlayer(i);
            return;
        }
}

void TeamControl::ResetPlayers() {
    m_Attack = false;
    ResetPlayersJobs();
    int r = Random::Range(0, 2);
    Vec3 g = m_TeamGoal ? m_TeamGoal->gameObject().Position() : Vec3{};
    float d = float(m_AttackDirection);
    Vec2 k0 = PointOf(m_KickOffPoints, 0), k1 = PointOf(m_KickOffPoints, 1), k2 = PointOf(m_KickOffPoints, 2);
    // The goalkeeper's spot is measured from his goal and ignores the y of his point; the outfield
    // spots are measured from the centre. For a point (-100, 80), team 1 stands at (100, 80), or
    // at (100, -80) when r is 1.
    Vec2 spots[3] = {
        {g.x + k0.x * d, g.y},
        {k1.x * d, r == 1 ? -k1.y : k1.y},
        {k2.x * d, r == 1 ? -k2.y : k2.y},
    };
    for (int i = 0; i < int(m_Players.size()) && i < 3; ++i) {
        SoccerPlayer* p = m_Players[i];
        if (!p) continue;
        Vec3 at{spots[i].x, spots[i].y, spots[i].y};
        p->gameObject().SetPosition(at);
        // Old velocity, movement targets and ball ownership are all cleared along with the
        // position; otherwise a player would slide or run away from his spot.
        if (auto* body = p->Body()) body->SetVelocity({0, 0});
        if (p->m_AIControl) p->m_AIControl->m_MoveTargetPos = at;
        p->m_OwnBall = false;
        p->m_TargetUpdatePos = at;
        p->AnimReset();
    }
}

void TeamControl::ResetPlayersJobs() {
    for (auto* p : m_Players)
        if (p && p->m_AIControl) p->m_AIControl->ResetJobs();
}

void TeamControl::DisableControls() {
    Log::Info("control");
    for (auto* p : m_Players)
        if (p) p->m_ControlEnabled = false;
}

void TeamControl::EnableControls() {
    // A frozen player gets his controls back when he thaws.
    for (auto* p : m_Players)
        if (p && !p->m_Frozen) p->m_ControlEnabled = true;
}

void TeamControl::SetPlayersSad() {
    for (auto* p : m_Players)
        if (p) p->StartAnimSad();
}

void TeamControl::SetPlayersCelebrate() {
    for (auto* p : m_Players)
        if (p) p->StartAnimCelebrate();
}

void TeamControl::SetPlayersFreeze() {
    // A new freeze restarts the 4 seconds rather than being cut short by the older one.
    if (m_FreezeSequence) StopSequence(m_FreezeSequence);
    m_FreezeSequence = StartSequence(Co_Freeze());
}

Sequence TeamControl::Co_Freeze() {
    for (auto* p : m_Players)
        if (p) p->Freeze();
    co_await WaitSeconds{m_FreezeSeconds};
    for (auto* p : m_Players)
        if (p) p->UnFreeze();
    // Zero means no freeze is running, so SetPlayersFreeze does not try to stop a finished
    // sequence.
    m_FreezeSequence = 0;
}

// Null when the number is out of range or the slot is empty.
SoccerPlayer* TeamControl::ControlledPlayer() const {
    return m_ControlPlayerNum >= 0 && m_ControlPlayerNum < int(m_Players.size()) ? m_Players[m_ControlPlayerNum] : nullptr;
}

void TeamControl::Update() {
    if (m_ControlType != 0) return;
    auto& hooks = SoccerHooks::Get();
    if (SoccerPlayer* p = ControlledPlayer()) {
        // A technique number of -1 means the character has none, so the button is hidden;
        // otherwise its fill follows the power charge.
        if (p->m_PlayerData.m_TechniqueNum == -1) hooks.SetTechniqueButton(false, 0);
        else hooks.SetTechniqueButton(true, p->m_PowerCharge);
    }
    hooks.SetButtonCaptions(m_Attack);
    if (!m_Attack && (hooks.SwitchButtonPressed() || Input::GetKeyDown("z"))) {
        // Cycles through the outfielders only: 1 to 2, 2 to 1, and from the goalkeeper 0 to 1.
        int next = m_ControlPlayerNum + 1;
        if (next > 2) next = 1;
        SetControlForPlayer(next);
    }
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (match && match->IsMultiplayer()) {
        // The counter flips between 0 and 1, so positions go out every second frame.
        if (m_DataSendCounter == 0) hooks.SendPositions(SendPositions());
        m_DataSendCounter = 1 - m_DataSendCounter;
    }
}

// Writes x, y and direction per player, each followed by "x". A player at (-480.4, 12.6) facing 1
// becomes "-480x13x1x". Empty slots are skipped without a placeholder.
std::string TeamControl::SendPositions() {
    std::string text;
    for (auto* p : m_Players) {
        if (!p) continue;
        Vec3 at = p->position();
        text += std::to_string(int(std::nearbyint(at.x))) + "x";
        text += std::to_string(int(std::nearbyint(at.y))) + "x";
        text += std::to_string(p->m_Direction) + "x";
    }
    m_LastPositionText = text;
    return text;
}

// Here z carries the facing direction, not a depth. Only the target position is stored, the player
// is not moved, and surplus entries are ignored.
void TeamControl::UpdatePlayersPos(const std::vector<Vec3>& positions) {
    for (size_t i = 0; i < positions.size() && i < m_Players.size(); ++i) {
        if (!m_Players[i]) continue;
        m_Players[i]->m_TargetUpdatePos = {positions[i].x, positions[i].y, 0};
        m_Players[i]->m_Direction = int(positions[i].z);
    }
}

}  // namespace tv
