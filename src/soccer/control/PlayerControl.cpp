/*
 * Turns the on-screen stick and buttons, and the keyboard where touch points are not compiled in,
 * into one frame of input on the target player. Whether the player has the ball decides what a
 * button means. The goalkeeper's time limit is checked last, so that it can override what the
 * person steered.
 */
#include "soccer/control/PlayerControl.h"

#include "controls/Joystick.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "soccer/SoccerPlayer.h"

namespace tv {

TV_COMPONENT(PlayerControl);

void PlayerControl::Reflect(FieldVisitor& v) { v.Field("m_KeeperHoldSeconds", m_KeeperHoldSeconds); }

namespace {
// A missing button counts as not pressed, so a scene without a joystick needs no further checks.
bool Held(JoystickButton* b) { return b && b->Hold; }
bool Down(JoystickButton* b) { return b && b->Pressed; }
}  // namespace

void PlayerControl::UpdateControl() {
    SoccerPlayer* p = m_TargetPlayer;
    if (!p) return;
    Joystick* joy = Joystick::GeneralJoystick;
    JoystickButton* a = joy ? joy->ButtonA : nullptr;
    JoystickButton* b = joy ? joy->ButtonB : nullptr;
    JoystickButton* c = joy ? joy->ButtonC : nullptr;
    JoystickButton* d = joy ? joy->ButtonD : nullptr;

    // The player clears its inputs after every frame; adding to them keeps whatever else
    // wrote this frame (a test, a tool).
    Vec2 stick = Joystick::StickDirection();
    p->m_Input_Movement += Vec3{stick.x, stick.y, 0};
    p->m_Input_Sprint |= Held(c);
    if (p->m_OwnBall) {
        p->m_Input_HoldShoot |= Held(a);
        p->m_Input_Pass |= Down(b);
        p->m_Input_Technique |= Down(d);
    } else {
        p->m_Input_Tackle |= Down(a);
    }

    if constexpr (!Controls::kTouchPoints) {
        if (Input::GetKey("up")) p->m_Input_Movement.y += 1;
        else if (Input::GetKey("down")) p->m_Input_Movement.y -= 1;
        if (Input::GetKey("left")) p->m_Input_Movement.x -= 1;
        else if (Input::GetKey("right")) p->m_Input_Movement.x += 1;
        // In this chain X wins over Z when both are down. Shooting follows the held key, since it
        // charges, while tackle and pass react only to the press itself.
        if (p->m_OwnBall && Input::GetKey("x")) p->m_Input_HoldShoot = true;
        else if (!p->m_OwnBall && Input::GetKeyDown("x")) p->m_Input_Tackle = true;
        else if (p->m_OwnBall && Input::GetKeyDown("z")) p->m_Input_Pass = true;
        if (Input::GetKey("c")) p->m_Input_Sprint = true;
        if (Input::GetKey("v")) p->m_Input_Technique = true;
    }

    // With the default of 3 seconds, a ball caught at time 10 is passed on the first frame after
    // 13.
    if (p->IsGoalkeeper() && p->m_OwnBall && Time::time - p->m_GetBallTime > m_KeeperHoldSeconds) {
        // The aim must survive the player's own "aim where you steer" step after this call.
        p->m_Input_Movement = {};
        // Aims straight along the attack direction, replacing any aim the person had.
        p->m_ShotDirection = {float(p->m_AttackDir), 0, 0};
        p->m_Input_Pass = true;
    }
}

}  // namespace tv
