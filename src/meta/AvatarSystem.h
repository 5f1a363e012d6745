#pragma once
// The avatar rig: ten layered part pictures (background first, hat last) drawn into an
// off-screen picture, which becomes a sprite through ImageManager. The profile screens, the
// hub's experience bar, the lobby, the leaderboard and the account loader all get their
// built pictures here.
//
// The rig is shared: after one screen rendered someone else's avatar it keeps showing those
// parts until something puts other parts on it. Rendering is done on the spot (software), so
// m_GeneratedAvatar holds the new picture as soon as GenerateAvatar returns.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class OffscreenImage;
struct Contents;
struct PlayerData;

class AvatarSystem : public Component {
public:
    static inline AvatarSystem* m_Main = nullptr;
    static constexpr int kPictureSize = 256;  // pixels, square

    std::vector<SpriteRef> m_PartsSprites;         // one per layer, in drawing order
    std::unique_ptr<OffscreenImage> renderTexture;  // what the rig draws into
    SpriteRef m_GeneratedAvatar;                    // the last picture made
    // A scene's own rig sets the player's picture when it starts; one made on demand for
    // someone else's picture leaves it alone.
    bool m_PlayerPictureAtStart = true;

    PlayerData* m_PlayerData = nullptr;
    Contents* m_Contents = nullptr;

    AvatarSystem();
    ~AvatarSystem() override;
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The rig of the running scene, made on first use when the scene has none.
    static AvatarSystem* Main();

    // Layer `layer` shows part `part` of its list (a number outside the list shows part 0);
    // the player's part choice follows.
    void SetSprite(int layer, int part);
    // A picture of the rig as it stands.
    SpriteRef GenerateAvatar();
    // Puts the parts on the rig and makes the picture into m_GeneratedAvatar; a list whose
    // length is not the number of layers counts as all zeros. The player's choice is untouched.
    void GenerateAvatar(const std::vector<int>& parts);
    // The rig's picture as PNG bytes.
    std::string GenerateBytes();
    // The player's picture again: the stock picture, or one built from the player's parts.
    void UpdateAvatar();

    // The part numbers on the rig now.
    const std::vector<int>& ShownParts() const { return m_ShownParts; }
    size_t Layers() const;

private:
    void ShowPart(size_t layer, int part);
    bool Render();
    std::vector<int> m_ShownParts;
};

}  // namespace tv
