/*
 * Picks pictures for the online screens by trying sources in order of preference, ending in an
 * empty SpriteRef or a null pointer rather than an index out of range.
 */
#include "online/OnlinePictures.h"

#include "core/Log.h"
#include "data/GameRecords.h"

namespace tv::OnlinePictures {

SpriteRef Player(const GameRecords& r) {
    const PlayerData& p = r.m_PlayerData;
    if (!p.m_PlayerAvatarSprite.empty()) return p.m_PlayerAvatarSprite;
    const auto& stock = r.m_Contents.m_PlayerAvatars;
    // Number 0 and numbers past the end both fall through to the first picture: with four in
    // stock, 3 is used and 4 gives picture 0.
    if (p.m_PlayerImageNum > 0 && p.m_PlayerImageNum < int(stock.size())) return stock[size_t(p.m_PlayerImageNum)];
    return stock.empty() ? SpriteRef{} : stock[0];
}

SpriteRef Opponent(const GameRecords& r) {
    if (!r.m_OpponentData.m_PlayerAvatarSprite.empty()) return r.m_OpponentData.m_PlayerAvatarSprite;
    const auto& stock = r.m_Contents.m_PlayerAvatars;
    return stock.empty() ? SpriteRef{} : stock[0];
}

// The pointer leads into m_Characters, so it must not be kept across a change to that list.
const Character* CharacterAt(const Contents& contents, int num) {
    return num >= 0 && num < int(contents.m_Characters.size()) ? &contents.m_Characters[size_t(num)] : nullptr;
}

SpriteRef SkinIcon(const Character* c, int skin) {
    if (!c) return {};
    // A slot in range may still be null, and then the current skin is tried, then the character's
    // own icon.
    if (skin >= 0 && skin < int(c->m_Skins.size()) && c->m_Skins[size_t(skin)]) return c->m_Skins[size_t(skin)]->m_Icon;
    if (const CharacterSkins* s = c->CurrentSkin()) return s->m_Icon;
    return c->m_Icon;
}

void Share(const std::string& text) { Log::Infof("Share (text/plain, SUBJECT): {}", text); }

}  // namespace tv::OnlinePictures
