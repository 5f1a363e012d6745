#include "ui/ImageManager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/render/Screenshot.h"

namespace tv {
namespace {

std::filesystem::path CacheFolder() {
    auto folder = std::filesystem::temp_directory_path() / "tarvona-images";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

bool IsPng(const std::string& b) { return b.size() > 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool IsJpeg(const std::string& b) { return b.size() > 3 && b[0] == '\xFF' && b[1] == '\xD8' && b[2] == '\xFF'; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Named by content, so the same picture is written once.
std::filesystem::path CachePath(const std::string& bytes, const char* ext) {
    return CacheFolder() / (std::to_string(std::hash<std::string>{}(bytes)) + ext);
}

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
    if (m_Current == this) m_Current = nullptr;
}

std::string ImageManager::GetBytesFromTexture(const OffscreenImage& renderTexture) {
    auto scratch = CacheFolder() / "render.png";
    if (!renderTexture.Ok() || !renderTexture.SavePng(scratch.string())) return {};
    std::string bytes = ReadAll(scratch);
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    return bytes;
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
    auto path = CachePath(imageData, ext);
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << imageData;
        if (!out) {
            Log::Infof("Error: cannot write {}", path.string());
            return {};
        }
    }
    return SpriteRef{path.string()};
}

TV_COMPONENT(ImageManager);

}  // namespace tv
