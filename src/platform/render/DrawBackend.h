#pragma once
// Executes draw lists on one SDL renderer (a window's or an off-screen software one). Each
// backend owns its textures: sprites rasterised at the size they are drawn at, text lines,
// a grey variant for `grey` items. Units become pixels through the current view.
//
// While streaming (a window) or preparing a scene, a text line not made yet is rasterised on
// the picture threads; meanwhile a nearby size of it is drawn, or nothing. Otherwise
// (screenshots, tools) it is made at once.
#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/DrawSignature.h"
#include "platform/render/RoundedPanels.h"
#include "platform/render/SpriteCache.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace tv {

class RasterInbox;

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
    void BeginFrame();
    // Waits (at most `timeoutMs`) for the text lines on their way and the pictures asked for
    // while preparing (or all of them).
    void FinishPending(double timeoutMs, bool all = false);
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

    // Software renderers hold the leading pictures of a frame's first list that stay the same
    // (a stadium behind moving figures) in one texture, drawn once and copied while they
    // stay. On by default there, off elsewhere (a GPU draws them cheaper than it copies).
    void SetHoldBackdrop(bool on);
    bool HoldsBackdrop() const { return m_Backdrop.items > 0; }

    // What a frame asked of this thread and of the renderer, for benchmarks.
    struct FrameCounters {
        int drawCalls = 0;
        int textures = 0;    // distinct textures drawn from (set when the frame ends)
        double buildMs = 0;  // components filling draw lists
        double textMs = 0;   // text lines rasterised here and made textures
        int textLines = 0;   // text lines rasterised here (not on the picture threads)
    };
    FrameCounters& Counters() { return m_Counters; }  // the frame being drawn
    const FrameCounters& LastFrameCounters() const { return m_LastCounters; }

    // The scene last drawn (RenderScene notices a new one by these).
    uint64_t m_SceneSerial = ~uint64_t{0};
    std::string m_SceneName;

private:
    void DrawSprite(const DrawItem& item);
    size_t DrawBackdrop(const DrawList& list);  // how many leading items it stood in for
    bool MakeBackdrop(const DrawList& list, size_t count);
    void DrawRoundedRect(const DrawItem& item);
    void DrawCircle(const DrawItem& item);
    void DrawLine(const DrawItem& item);
    void DrawText(const DrawItem& item);
    void ApplyClip(const Rect& clip);
    void Submitted(SDL_Texture* texture);  // one draw call, from `texture` (nullptr: none)

    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int px = 0;  // the font size it was made at
        uint64_t lastUsed = 0;
        uint64_t job = 0;  // being rasterised in the background, 0 when not
        // A digit strip: cells `cell` pixels wide, each glyph's advance.
        int cell = 0;
        std::array<int, 11> advance{};
    };
    struct Asked {
        uint64_t since = 0, last = 0;
    };
    // (text, pixel size, bold, rgb, outline rgba, outline px); looked up by a view of the
    // line, so a look-up copies no text
    using TextKey = std::tuple<std::string, int, bool, uint32_t, uint32_t, int>;
    using TextView = std::tuple<std::string_view, int, bool, uint32_t, uint32_t, int>;
    using TextMap = std::map<TextKey, TextTexture, std::less<>>;
    TextTexture* TextLine(std::string_view line, int px, bool bold, Color color, Color outline, int outlinePx,
                          uint64_t place);
    TextTexture* DigitStrip(bool persian, int px, bool bold, Color color, Color outline, int outlinePx);
    // A made entry, or one on its way (a new entry asked for from `make`), or nullptr when
    // it is still to come.
    // A finished entry (`made`), found without building anything.
    TextTexture* MadeText(const TextView& key, bool& made);
    TextTexture* TextPicture(const TextView& key, const TextTexture& fresh, std::function<SDL_Surface*()> make,
                             bool allowNearby);
    TextTexture* NearbySize(const TextView& key);
    void AdoptText(TextTexture& t, SDL_Surface* surface);
    void UploadText();
    void DropText(TextMap::iterator it);

    SDL_Renderer* m_Renderer;
    SpriteCache m_Sprites;
    RoundedPanels m_Panels;
    SDL_Texture* m_White = nullptr;
    Vec2 m_Center;
    float m_PixelsPerUnit = 1;
    Rect m_Clip;
    TextMap m_Text;
    std::map<TextKey, Asked, std::less<>> m_TextAsked;
    std::shared_ptr<RasterInbox> m_TextInbox;
    std::unordered_map<uint64_t, TextKey> m_TextJobs;
    // The line last drawn at each place (position, line, size, colour), and when.
    struct Shown {
        TextKey key;
        uint64_t frame = 0;
    };
    std::unordered_map<uint64_t, Shown> m_TextShownAt;
    uint64_t m_NextTextJob = 0;
    uint64_t m_Frame = 0;
    bool m_Preparing = false;
    FrameCounters m_Counters, m_LastCounters;
    std::vector<SDL_Texture*> m_DrawnFrom;  // this frame's, repeats included
    DrawSignature m_Signature;
    struct Backdrop {
        bool enabled = false;
        SDL_Texture* texture = nullptr;
        int outW = 0, outH = 0;      // the output it was made for
        Vec2 center;                 // the view it was drawn with
        size_t items = 0;            // leading items it shows
        uint64_t hash = 0;           // of those items, the view and the clear colour
        uint64_t spriteChanges = 0;  // the sprite textures it was drawn from
        std::vector<uint64_t> last, now;  // each leading item's hash, last frame and this one
        size_t steadyLength = 0;     // leading items the same as the frame before
        int steadyFrames = 0;        // frames that length has held
    };
    Backdrop m_Backdrop;
    Color m_ClearColor;
    bool m_FirstList = false;  // the next list is the first since the output was cleared
    bool m_Silent = false;     // items ask for their pictures (kept fresh) but draw nothing
    uint64_t m_LastSignature = 0;
    bool m_FrameChanged = true, m_MadeText = false, m_WasPending = false;
};

}  // namespace tv
