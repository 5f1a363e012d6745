#pragma once
// Online screens lay out two slots by side; the battle always shows this player on the left.
namespace tv {

class GameObject;

namespace OwnSide {

// When this player is side 1 the two slots trade places, so that this player's own slot is
// on the left (where side 0's is laid out) whichever side the server gave.
void KeepOnTheLeft(int mySide, GameObject* side0, GameObject* side1);

}  // namespace OwnSide
}  // namespace tv
