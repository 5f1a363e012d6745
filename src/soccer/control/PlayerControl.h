#pragma once
// The person's hands on a footballer: once a frame the player asks its PlayerControl for
// inputs, which come from the scene's on-screen controls (Joystick) and, on computers, the
// keyboard. A person's goalkeeper never keeps the ball longer than m_KeeperHoldSeconds: he
// passes it up the field by himself.
//
//   button  with the ball          without it
//   A       hold to charge a shot  tackle (keeper: dive)
//   B       pass                   switch player (the team reads it, TeamControl::Update)
//   C       sprint while held      sprint while held
//   D       technique              -
//   keys    arrows move, X as A, Z pass (switch without the ball), C sprint, V technique
#include "soccer/SoccerHooks.h"

namespace tv {

class PlayerControl : public SoccerInputDriver {
public:
    float m_KeeperHoldSeconds = 3;

    void Reflect(FieldVisitor& v) override;
    void UpdateControl() override;
};

}  // namespace tv
