#pragma once
// Textures of sprites for one renderer, held within a budget of texture bytes.
//
// SVGs are rasterised per size step (25 %) so a picture drawn larger is drawn again from the
// vector art instead of stretched; a raster up to two steps larger serves a smaller draw.
// No raster is larger than `maxPictureBytes`: beyond that the picture is drawn from the
// largest raster that fits, and in tiles (see TileGrid) where that would look soft. When the
// textures pass the budget, the least recently drawn ones are let go; a texture not drawn
// for five seconds goes anyway, and a picture keeps only the sizes drawn in the frame its
// newest size arrived.
//
// While streaming (a window in play), a size that is not ready yet is rasterised on the
// background raster threads and the nearest ready size of the same picture is drawn
// meanwhile; a size is only made once it has been asked for `settleFrames` frames in a row
// (or when the nearest ready size is far smaller), so a camera ease does not make a texture
// per step. Without streaming (screenshots, tools) every request is served at its own size
// at once.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/SpriteFiles.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace tv {

class RasterInbox;

class SpriteCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;  // nullptr and not pending: the picture is missing
        int width = 0, height = 0;
        bool pending = false;            // on its way: draw nothing this frame
    };
    struct Limits {
        size_t budgetBytes = size_t(160) << 20;
        size_t maxPictureBytes = size_t(4) << 20;
        int settleFrames = 10;
        double syncMsPerFrame = 2;    // streaming: rasterising on the drawing thread, per frame
        double uploadMsPerFrame = 3;  // streaming: finished rasters made textures, per frame
    };
    // The pixel size a picture of `pictureSize` units is rasterised at to be drawn
    // `pixelW` x `pixelH`, and its size step.
    struct Plan {
        int step = 0;
        int width = 0, height = 0;
    };

    // A picture drawn so large that its capped raster would be stretched by more than a fifth
    // is drawn in tiles of at most kTileSide pixels, only those on show, and from the capped
    // raster where a tile is not ready yet.
    struct TileGrid {
        int step = 0;
        float scale = 1;
        int width = 0, height = 0;  // the whole raster the tiles make up
        int columns = 0, rows = 0;
    };
    static constexpr int kTileSide = 1024;

    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    void SetLimits(const Limits& limits);
    const Limits& GetLimits() const { return m_Limits; }
    void SetStreaming(bool on) { m_Streaming = on; }
    bool Streaming() const { return m_Streaming; }

    // A texture of the picture good for drawing it `pixelW` x `pixelH` pixels large.
    Texture Get(const SpriteId& sprite, float pixelW, float pixelH, bool grey);
    // The picture will soon be drawn at that size (it is just outside the view, or a scene
    // is being prepared): it is rasterised in the background, at once when `now`.
    void Want(const SpriteId& sprite, float pixelW, float pixelH, bool grey, bool now = false);

    // The tiles for drawing the picture that large; false when one raster serves.
    bool TilesFor(const SpriteId& sprite, float pixelW, float pixelH, TileGrid& grid) const;
    // Tile (column, row) in the picture's units, from its top-left corner.
    static Rect TilePart(Vec2 pictureSize, const TileGrid& grid, int column, int row);
    // The tile's texture when ready; otherwise it is asked for: rasterised in the background
    // once the size rests (at once when `now`), or here and now without streaming when `drawn`.
    Texture GetTile(const SpriteId& sprite, const TileGrid& grid, int column, int row, bool grey, bool drawn, bool now);

    // Before drawing a frame: finished background rasters become textures (streaming: within
    // the frame's upload time).
    void BeginFrame();
    void EndFrame();
    uint64_t Frame() const { return m_Frame; }
    // Waits for the background rasters asked for `now` (or that nothing can be drawn without)
    // so far, or for all of them, and makes every finished one a texture.
    void FinishPending(double timeoutMs, bool all = false);
    // Pictures not drawn since `frame` are let go (a scene change).
    void ReleaseUnusedSince(uint64_t frame);
    void Clear();

    // A texture that serves the picture at that size is held (tests, tools).
    bool Holds(const SpriteId& sprite, float pixelW, float pixelH, bool grey);
    size_t Count() const { return m_Count; }  // textures held
    size_t Bytes() const { return m_Bytes; }  // their pixels, 4 bytes each
    size_t PendingCount() const { return m_Jobs.size(); }
    // Grows whenever a texture is made or let go: a picture drawn from the textures held may
    // look different afterwards (a better size arrived).
    uint64_t Changes() const { return m_Changes; }
    // Milliseconds the drawing thread spent on pictures (rasterising, making textures) in
    // the last finished frame.
    double LastFrameWorkMs() const { return m_LastFrameWorkMs; }

    static float BucketScale(float scale);
    static Plan PlanRaster(Vec2 pictureSize, float pixelW, float pixelH, size_t maxPictureBytes);

private:
    static constexpr int kWhole = -1, kTileRows = 256;
    // A picture's raster by the picture's record, so a look-up builds no name.
    struct Key {
        const SpriteFiles::Info* picture = nullptr;
        int tile = kWhole;  // column * kTileRows + row of a tiled raster
        bool grey = false;
        int step = 0;       // size step
        auto operator<=>(const Key&) const = default;
        bool SamePicture(const Key& o) const { return picture == o.picture && tile == o.tile && grey == o.grey; }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool failed = false;
        uint64_t job = 0;  // the background raster on its way, 0 when none
        uint64_t lastUse = 0, lastFrame = 0;
        uint64_t askedSince = 0, askedLast = 0;  // frames this size was asked for in a row
        bool Ready() const { return texture != nullptr; }
    };

    Plan PlanFor(const SpriteFiles::Info& info, float pixelW, float pixelH) const;
    Entry* ReadyAtOrAbove(Key key);  // at key.step or up to two steps larger
    Entry* NearestReady(Key key, int* bestStep);
    void Ask(Entry& e);
    bool Settled(const Entry& e) const;
    void Touch(Entry& e);
    void MakeNow(const SpriteFiles::Info& info, const Key& key, Entry& e, const Plan& plan, bool grey, Rect part = {});
    void Queue(const SpriteFiles::Info& info, const Key& key, Entry& e, const Plan& plan, bool grey, Rect part = {},
               bool urgent = false);
    void Adopt(const Key& key, Entry& e, SDL_Surface* surface);
    void DropOtherSizes(const Key& key, const Entry& keep);
    void Upload(bool limited);
    void Drop(std::map<Key, Entry>::iterator it);
    void EnforceBudget();
    static Texture Show(const Entry& e) { return {e.texture, e.width, e.height, false}; }

    SDL_Renderer* m_Renderer;
    Limits m_Limits;
    bool m_Streaming = false;
    std::map<Key, Entry> m_Entries;
    std::unordered_map<uint64_t, Key> m_Jobs;
    std::unordered_set<uint64_t> m_Urgent;  // jobs FinishPending waits for
    std::shared_ptr<RasterInbox> m_Inbox;
    std::deque<std::pair<uint64_t, SDL_Surface*>> m_Arrived;
    uint64_t m_Frame = 1, m_Tick = 0, m_NextJob = 0, m_Changes = 0;
    double m_SyncMs = 0, m_FrameWorkMs = 0, m_LastFrameWorkMs = 0;
    size_t m_Bytes = 0, m_Count = 0, m_FreedSinceTrim = 0;
    bool m_WarnedOverBudget = false;
};

}  // namespace tv
