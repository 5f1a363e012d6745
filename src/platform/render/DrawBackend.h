#pragma once
// Executes draw lists on one SDL renderer (a window's or an off-screen software one). Each
// backend owns its textures: sprites rasterised at the size they are drawn at, text lines,
// a grey variant for `grey` items. Units become pixels through the current view.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/render/DrawList.h"
#include "platform/render/DrawSignature.h"
#include "platform/render/RoundedPanels.h"
#include "platform/render/SpriteCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tv {

class DrawBackend {
public:
    explicit DrawBackend(SDL_Renderer* renderer);  // not owned
    ~DrawBackend();
    DrawBackend(const DrawBackend&) = delete;
    DrawBackend& operator=(const DrawBackend&) = delete;

    SDL_Renderer* Renderer() const { return m_Renderer; }
    Vec2 OutputSize() const;  // pixels

    // World view: `center` at the middle of the output, `halfHeight` units above and below.
    void SetWorldView(Vec2 center, float halfHeight);
    // Canvas view: 900 units high, as wide as the output's shape, origin bottom-left.
    void SetCanvasView();
    Vec2 CanvasSize() const;
    // Units to SDL pixels (top-left origin) with the current view.
    Vec2 ToPixels(Vec2 units) const;
    float PixelsPerUnit() const { return m_PixelsPerUnit; }

    void Clear(Color color);
    void Draw(const DrawList& list);
    void Draw(const DrawItem& item);

    // Once a frame, before drawing: finished background rasters become textures.
    void BeginFrame() { m_Sprites.BeginFrame(); }
    // Once a frame: text pictures that were not used for a while are let go.
    void EndFrame();
    // Whether the frame last ended showed anything the one before did not: an item that
    // moved or changed, a view that moved, a picture that arrived or is still on its way.
    bool FrameChanged() const { return m_FrameChanged; }
    // Preparing: draws only ask for the pictures they need (rasterised in the background),
    // nothing reaches the output.
    void SetPreparing(bool on) { m_Preparing = on; }
    // A scene began being drawn; pictures its first frame does not use are let go after it.
    void ReleaseUnusedSince(uint64_t frame);
    size_t TextureBytes() const;  // sprites and text lines
    // After the renderer lost its textures (device reset), or to free memory.
    void ReleaseTextures();

    SpriteCache& Sprites() { return m_Sprites; }

    // The scene last drawn (RenderScene notices a new one by these).
    uint64_t m_SceneSerial = ~uint64_t{0};
    std::string m_SceneName;

private:
    void DrawSprite(const DrawItem& item);
    void DrawRoundedRect(const DrawItem& item);
    void DrawCircle(const DrawItem& item);
    void DrawLine(const DrawItem& item);
    void DrawText(const DrawItem& item);
    void ApplyClip(const Rect& clip);

    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int px = 0;  // the font size it was made at
        uint64_t lastUsed = 0;
    };
    struct Asked {
        uint64_t since = 0, last = 0;
    };
    TextTexture* TextLine(const std::string& line, int px, bool bold, Color color, Color outline, int outlinePx);

    SDL_Renderer* m_Renderer;
    SpriteCache m_Sprites;
    RoundedPanels m_Panels;
    SDL_Texture* m_White = nullptr;
    Vec2 m_Center;
    float m_PixelsPerUnit = 1;
    Rect m_Clip;
    // (text, pixel size, bold, rgb, outline rgba, outline px)
    std::map<std::tuple<std::string, int, bool, uint32_t, uint32_t, int>, TextTexture> m_Text;
    std::map<std::tuple<std::string, int, bool, uint32_t, uint32_t, int>, Asked> m_TextAsked;
    uint64_t m_Frame = 0;
    bool m_Preparing = false;
    DrawSignature m_Signature;
    uint64_t m_LastSignature = 0;
    bool m_FrameChanged = true, m_MadeText = false, m_WasPending = false;
};

}  // namespace tv
