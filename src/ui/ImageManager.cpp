/*
 * Turns rendered or raw picture bytes into sprites. A rendered image passes through
 * GetBytesFromTexture to GetSpriteFromBytes, which checks signature, then decoding, and only then
 * stores the bytes with FileCache; the sprite carries the stored path. Every failure along the way
 * ends in an empty sprite.
 */
#include "ui/ImageManager.h"

#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/FileCache.h"
#include "platform/render/Screenshot.h"

namespace tv {
namespace {

// Needs at least one byte beyond the eight-byte signature, so a bare signature is refused; so is
// the empty string that GetBytesFromTexture gives for a failed render.
bool IsPng(const std::string& b) { return b.size() > 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool IsJpeg(const std::string& b) { return b.size() > 3 && b[0] == '\xFF' && b[1] == '\xD8' && b[2] == '\xFF'; }

}  // namespace

void ImageManager::Reflect(FieldVisitor& v) { v.Field("m_SourceImagePath", m_SourceImagePath); }

void ImageManager::Awake() {
    m_Current = this;
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_Contents = &records->m_Contents;
    }
}

void ImageManager::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a manager that woke later stays
    // current.
    if (m_Current == this) m_Current = nullptr;
}

std::string ImageManager::GetBytesFromTexture(const OffscreenImage& renderTexture) {
    return renderTexture.Ok() ? renderTexture.PngBytes() : std::string();
}

SpriteRef ImageManager::GetSpriteFromRenderTexture(const OffscreenImage& renderTexture) {
    return GetSpriteFromBytes(GetBytesFromTexture(renderTexture));
}

SpriteRef ImageManager::GetSpriteFromBytes(const std::string& imageData) {
    const char* ext = IsPng(imageData) ? ".png" : IsJpeg(imageData) ? ".jpg" : nullptr;
    if (!ext) {
        Log::Info("Error: the picture data is neither PNG nor JPEG");
        return {};
    }
    // The signature alone proves nothing: a picture that does not decode is not kept.
    if (!PictureDecodes(imageData)) {
        Log::Info("Error: the picture data does not decode");
        return {};
    }
    // The extension comes from the bytes themselves, never from a caller's file name.
    std::string path = FileCache::Store("images", imageData, ext);
    if (path.empty()) return {};
    return SpriteRef{path};
}

TV_COMPONENT(ImageManager);

}  // namespace tv
