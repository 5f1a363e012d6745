#pragma once
// Small look-ups the online screens share: the players' pictures, a character's skin icon,
// and the share sheet's stand-in on this desktop build.
#include <string>

#include "platform/Fields.h"

namespace tv {

class GameRecords;
struct Contents;
struct Character;

namespace OnlinePictures {
// The local player's picture: the built avatar when there is one, else the stock picture.
SpriteRef Player(const GameRecords& records);
// The opponent's picture: the one the lobby set, else stock picture 0.
SpriteRef Opponent(const GameRecords& records);
const Character* CharacterAt(const Contents& contents, int num);
// The icon of skin `skin` of the character (its current skin when out of range).
SpriteRef SkinIcon(const Character* character, int skin);
// Shares the game's link text (the phone's share sheet; logged here).
void Share(const std::string& text);
}  // namespace OnlinePictures

}  // namespace tv
