#pragma once
// Pictures as bytes and back, for the player's built avatar. A picture made at run time
// becomes a file in the player's cache folder ("images", see FileCache.h), and its sprite
// names that file, so every renderer can draw it like any other picture.
#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"

namespace tv {

class OffscreenImage;
struct PlayerData;
struct Contents;

class ImageManager : public Component {
public:
    static inline ImageManager* m_Current = nullptr;
    PlayerData* m_PlayerData = nullptr;
    Contents* m_Contents = nullptr;
    std::string m_SourceImagePath;  // not read

    void Awake() override;
    void OnDestroy() override;
    void Reflect(FieldVisitor& v) override;

    // The rendered picture as PNG bytes ("" on failure).
    static std::string GetBytesFromTexture(const OffscreenImage& renderTexture);
    // A sprite of the whole rendered picture.
    static SpriteRef GetSpriteFromRenderTexture(const OffscreenImage& renderTexture);
    // A sprite of PNG or JPEG bytes; empty when the bytes are neither.
    static SpriteRef GetSpriteFromBytes(const std::string& imageData);
};

}  // namespace tv
