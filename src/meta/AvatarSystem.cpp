/*
 * Builds an avatar by stacking one part picture per layer into an offscreen image. ShowPart sets a
 * layer, Render draws the stack, and the generators hand it out as a sprite or as bytes.
 * UpdateAvatar does this from the player's record, while the list version of GenerateAvatar leaves
 * that record alone. Awake has to come first, since it finds the records and sizes the layers.
 */
#include "meta/AvatarSystem.h"

#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/Screenshot.h"
#include "ui/ImageManager.h"

namespace tv {

TV_COMPONENT(AvatarSystem);

namespace {

constexpr double kRasterTimeoutMs = 5000;
constexpr float kPartBox = 128;  // every part picture is drawn in the same square box

// The lobby, the leaderboard and the account loader reach the rig through the hub hooks.
const bool kHooksSet = [] {
    auto generate = [](const std::vector<int>& parts) {
        if (auto* rig = AvatarSystem::Main()) rig->GenerateAvatar(parts);
    };
    // Reading the picture does not create a rig, unlike generating one; without a rig the result
    // is an empty sprite.
    auto generated = []() -> SpriteRef { return AvatarSystem::m_Main ? AvatarSystem::m_Main->m_GeneratedAvatar : SpriteRef{}; };
    HubHooks::Current().generateAvatar = generate;
    HubHooks::Current().generatedAvatar = generated;
    return true;
}();

}  // namespace

AvatarSystem::AvatarSystem() = default;
AvatarSystem::~AvatarSystem() = default;

void AvatarSystem::Awake() {
    (void)kHooksSet;
    m_Main = this;
    // Without records both pointers stay null: UpdateAvatar then does nothing and the layers come
    // out empty.
    if (auto* records = GameRecords::Current()) {
        m_PlayerData = &records->m_PlayerData;
        m_Contents = &records->m_Contents;
    }
    // Layers reads m_Contents, so the records must be fetched before this.
    size_t layers = Layers();
    m_PartsSprites.assign(layers, SpriteRef{});
    m_ShownParts.assign(layers, 0);
    renderTexture = std::make_unique<OffscreenImage>(kPictureSize, kPictureSize);
    // The failure is only logged here; Render tests the image again and returns false.
    if (!renderTexture->Ok()) Log::Info("Error: the avatar picture cannot be drawn");
}

void AvatarSystem::Reflect(FieldVisitor& v) { v.Field("m_PlayerPictureAtStart", m_PlayerPictureAtStart); }

void AvatarSystem::Start() {
    if (m_PlayerPictureAtStart) UpdateAvatar();
}

void AvatarSystem::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

// Returns the rig in place or makes one in the active scene; null when there is no scene.
AvatarSystem* AvatarSystem::Main() {
    if (m_Main) return m_Main;
    Scene* scene = SceneManager::Active();
    if (!scene) return nullptr;
    // Made for the picture only: the player's picture stays as it is.
    GameObject* holder = scene->CreateObject("AvatarSystem");
    auto* rig = holder->AddComponent<AvatarSystem>();
    rig->m_PlayerPictureAtStart = false;
    return rig;
}

size_t AvatarSystem::Layers() const {
    return m_Contents && !m_Contents->m_AvatarPartList.empty() ? m_Contents->m_AvatarPartList.size()
                                                               : Contents::kAvatarSlots;
}

void AvatarSystem::ShowPart(size_t layer, int part) {
    if (layer >= m_PartsSprites.size()) return;
    SpriteRef sprite;
    if (m_Contents && layer < m_Contents->m_AvatarPartList.size()) {
        const auto& list = m_Contents->m_AvatarPartList[layer].m_Parts;
        // A part outside the list falls back to the first: with four parts, both 7 and -1 become
        // 0.
        if (part < 0 || size_t(part) >= list.size()) part = 0;
        if (!list.empty()) sprite = list[size_t(part)].m_PartSprite;
    }
    m_PartsSprites[layer] = sprite;
    m_ShownParts[layer] = part;
}

// Changes a layer and records the choice for the player, but draws nothing; the picture changes at
// the next generate or update.
void AvatarSystem::SetSprite(int layer, int part) {
    if (layer < 0 || size_t(layer) >= m_PartsSprites.size()) return;
    ShowPart(size_t(layer), part);
    if (!m_PlayerData) return;
    auto& chosen = m_PlayerData->m_PlayerAvatarParts;
    // Only grows the list, filling new layers with part 0, so that the write below stays in range.
    if (chosen.size() < m_PartsSprites.size()) chosen.resize(m_PartsSprites.size(), 0);
    // Stores the part ShowPart settled on, not the one asked for, so an out-of-range number is not
    // saved.
    chosen[size_t(layer)] = m_ShownParts[size_t(layer)];
}

bool AvatarSystem::Render() {
    if (!renderTexture || !renderTexture->Ok()) return false;
    DrawBackend& backend = renderTexture->Backend();
    DrawList list;
    // Layers are added in index order, all at the same place and size, so they line up as one
    // figure.
    for (const SpriteRef& sprite : m_PartsSprites) {
        if (sprite.empty()) continue;
        DrawItem item;
        item.center = {kPartBox / 2, kPartBox / 2};
        item.size = {kPartBox, kPartBox};
        item.sprite = sprite;
        list.Add(item);
    }
    backend.BeginFrame();
    // The view is centred on 64, 64, the same point as the part pictures.
    backend.SetWorldView({kPartBox / 2, kPartBox / 2}, kPartBox / 2);
    // Every layer's picture is rasterised before the one pass that counts.
    backend.SetPreparing(true);
    backend.Draw(list);
    backend.SetPreparing(false);
    // Waits at most five seconds for the pictures requested by the preparing pass.
    backend.FinishPending(kRasterTimeoutMs);
    // Wipes to transparent, so nothing from the preparing pass or an earlier avatar remains under
    // the final drawing.
    backend.Clear(Color::Clear());
    backend.Draw(list);
    backend.EndFrame();
    return true;
}

SpriteRef AvatarSystem::GenerateAvatar() {
    if (!Render()) return {};
    return ImageManager::GetSpriteFromRenderTexture(*renderTexture);
}

void AvatarSystem::GenerateAvatar(const std::vector<int>& parts) {
    const size_t layers = m_PartsSprites.size();
    // The list must have exactly one entry per layer. With six layers, a list of five is ignored
    // as a whole and each layer shows part 0.
    const bool usable = parts.size() == layers;
    for (size_t i = 0; i < layers; ++i) ShowPart(i, usable ? parts[i] : 0);
    m_GeneratedAvatar = GenerateAvatar();
}

std::string AvatarSystem::GenerateBytes() {
    // An empty string tells the caller that nothing could be drawn.
    if (!Render()) return {};
    return ImageManager::GetBytesFromTexture(*renderTexture);
}

void AvatarSystem::UpdateAvatar() {
    if (!m_PlayerData) return;
    const auto& chosen = m_PlayerData->m_PlayerAvatarParts;
    // Layers the record does not cover show part 0.
    for (size_t i = 0; i < m_PartsSprites.size(); ++i) ShowPart(i, i < chosen.size() ? chosen[i] : 0);
    const int num = m_PlayerData->m_PlayerImageNum;
    // -1 selects the avatar built from parts; another number picks a ready-made picture, falling
    // back to the first when out of range. With no such pictures the sprite stays as it was.
    if (num != -1) {
        if (m_Contents && num >= 0 && size_t(num) < m_Contents->m_PlayerAvatars.size())
            m_PlayerData->m_PlayerAvatarSprite = m_Contents->m_PlayerAvatars[size_t(num)];
        else if (m_Contents && !m_Contents->m_PlayerAvatars.empty())
            m_PlayerData->m_PlayerAvatarSprite = m_Contents->m_PlayerAvatars[0];
        return;
    }
    m_GeneratedAvatar = GenerateAvatar();
    // If drawing failed, the player keeps the previous picture.
    if (!m_GeneratedAvatar.empty()) m_PlayerData->m_PlayerAvatarSprite = m_GeneratedAvatar;
}

}  // namespace tv
