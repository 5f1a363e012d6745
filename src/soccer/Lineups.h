#pragma once
// The line-ups a match fields: the set-up screen shows each side's three characters, and the
// pitch dresses the same characters in the same order (goalkeeper first). The scene's own
// footballers keep their role strengths; only who they are changes.
#include <string>
#include <vector>

namespace tv {

struct Character;
class SoccerPlayer;
class TeamControl;

namespace Lineups {
// The characters of the person's side (`mine`) or of the opponent, as the set-up shows them.
std::vector<int> Of(bool mine);
// Dresses the team's players as these characters, player i as characters[i]; a slot without
// a valid character keeps the scene's dress.
void Field(TeamControl& team, const std::vector<int>& characters);
// Dresses one player as a character: head, tail and arms, the face and name the HUD shows.
void Dress(SoccerPlayer& player, const Character& character);
// The character a player's pictures show, -1 if none.
int CharacterOf(const SoccerPlayer& player);
// The character whose icon this is, -1 if none.
int CharacterWithIcon(const std::string& icon);
}  // namespace Lineups

}  // namespace tv
