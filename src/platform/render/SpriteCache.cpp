#include "platform/render/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/Log.h"
#include "platform/render/PictureRaster.h"
#include "platform/render/SpriteFiles.h"

namespace tv {
namespace {

constexpr float kBucketStep = 1.25f;
constexpr int kMaxTextureSide = 4096;
constexpr int kMaxTiledSide = 16384;
constexpr float kMaxTileFreeStretch = 1.2f;
constexpr double kSyncPixels = 256.0 * 256.0;   // streaming: made on the drawing thread when
constexpr size_t kSyncSvgBytes = 64 * 1024;     // nothing of the picture is ready, if this small  // beyond that, even tiles would be more than a screen needs
const float kLogStep = std::log(kBucketStep);
// While the size changes, a smaller raster is drawn stretched up to two steps (1.56x);
// beyond that the needed size is made at once (a pop-up growing in stays sharp).
constexpr int kMaxStretchSteps = 2;
constexpr size_t kTrimAfterBytes = size_t(16) << 20;
constexpr uint64_t kIdleFrames = 300;  // a texture not drawn for this long goes, budget or not

int StepFor(float scale) { return int(std::ceil(std::log(std::max(scale, 1e-3f)) / kLogStep - 1e-3f)); }

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : m_Renderer(renderer), m_Inbox(RasterInbox::Create()) {}

SpriteCache::~SpriteCache() {
    Clear();
    // A raster still running reads the picture's text, which lives until the end of the
    // process: let it finish so nothing is read while the process winds down.
    m_Inbox->WaitIdle(5000);
    m_Inbox->Close();
}

void SpriteCache::SetLimits(const Limits& limits) {
    m_Limits = limits;
    EnforceBudget();
}

float SpriteCache::BucketScale(float scale) { return std::pow(kBucketStep, float(StepFor(scale))); }

SpriteCache::Plan SpriteCache::PlanRaster(Vec2 size, float pixelW, float pixelH, size_t maxPictureBytes) {
    Plan plan;
    if (size.x <= 0 || size.y <= 0) return plan;
    // The largest scale whose raster still fits the per-picture cap.
    double maxPixels = std::max(1.0, double(maxPictureBytes) / 4.0);
    float capScale = float(std::sqrt(maxPixels / (double(size.x) * double(size.y))));
    capScale = std::min(capScale, float(kMaxTextureSide) / std::max(size.x, size.y));
    int capStep = int(std::floor(std::log(std::max(capScale, 1e-4f)) / kLogStep + 1e-4f));
    float need = std::max(pixelW / size.x, pixelH / size.y);
    need = std::max(need, 1.f / 64.f);
    plan.step = std::min(StepFor(need), capStep);
    // The top step is made at the cap itself: a little sharper than its step, never larger.
    float scale = plan.step == capStep ? capScale : std::pow(kBucketStep, float(plan.step));
    plan.width = std::max(1, int(std::ceil(size.x * scale - 1e-3f)));
    plan.height = std::max(1, int(std::ceil(size.y * scale - 1e-3f)));
    while (plan.step == capStep && (double(plan.width) * plan.height > maxPixels || std::max(plan.width, plan.height) > kMaxTextureSide)) {
        plan.width = std::max(1, plan.width - 1);
        plan.height = std::max(1, int(std::floor(float(plan.width) * size.y / size.x)));
    }
    return plan;
}

SpriteCache::Plan SpriteCache::PlanFor(const SpriteFiles::Info& info, float pixelW, float pixelH) const {
    if (!info.svg) return Plan{0, int(info.size.x), int(info.size.y)};  // a PNG has one size
    return PlanRaster(info.size, pixelW, pixelH, m_Limits.maxPictureBytes);
}

SpriteCache::Entry* SpriteCache::ReadyAtOrAbove(Key key) {
    // A raster up to two steps larger is still sharp when drawn smaller.
    const int step = key.step;
    for (key.step = step; key.step <= step + 2; ++key.step)
        if (auto it = m_Entries.find(key); it != m_Entries.end() && it->second.Ready()) return &it->second;
    return nullptr;
}

SpriteCache::Entry* SpriteCache::NearestReady(Key key, int* bestStep) {
    Entry* best = nullptr;
    int bestDistance = INT_MAX;
    const int step = key.step;
    key.step = INT_MIN;
    for (auto it = m_Entries.lower_bound(key); it != m_Entries.end() && it->first.SamePicture(key); ++it) {
        const int s = it->first.step;
        if (!it->second.Ready()) continue;
        int distance = std::abs(s - step) * 2 - (s > step ? 1 : 0);  // larger wins a tie
        if (distance < bestDistance) bestDistance = distance, best = &it->second, *bestStep = s;
    }
    return best;
}

void SpriteCache::Ask(Entry& e) {
    if (e.askedLast == 0 || e.askedLast + 1 < m_Frame) e.askedSince = m_Frame;
    e.askedLast = m_Frame;
}

bool SpriteCache::Settled(const Entry& e) const {
    return e.askedLast == m_Frame && m_Frame - e.askedSince + 1 >= uint64_t(std::max(1, m_Limits.settleFrames));
}

void SpriteCache::Touch(Entry& e) {
    e.lastUse = ++m_Tick;
    e.lastFrame = m_Frame;
}

void SpriteCache::Adopt(const Key& key, Entry& e, SDL_Surface* surface) {
    const std::string& path = key.picture->path;
    if (e.texture) {  // made meanwhile another way
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    if (!surface) {
        Log::Errorf("sprite {}: cannot be drawn: {}", path, IMG_GetError());
        e.failed = true;
        return;
    }
    e.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    SDL_FreeSurface(surface);
    if (!e.texture) {
        Log::Errorf("sprite {}: no texture: {}", path, SDL_GetError());
        e.failed = true;
        return;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    SDL_QueryTexture(e.texture, nullptr, nullptr, &e.width, &e.height);
    m_Bytes += size_t(e.width) * size_t(e.height) * 4;
    ++m_Count;
    ++m_Changes;
    Touch(e);
    DropOtherSizes(key, e);
    EnforceBudget();
}

void SpriteCache::DropOtherSizes(const Key& key, const Entry& keep) {
    // Once a picture has its new size, the sizes it was drawn at before go (a camera ease
    // leaves one raster behind, not one per step), unless this frame still draws them.
    Key first = key;
    first.step = INT_MIN;
    for (auto it = m_Entries.lower_bound(first); it != m_Entries.end();) {
        auto next = std::next(it);
        if (!it->first.SamePicture(key)) break;
        const Entry& e = it->second;
        if (&e != &keep && e.Ready() && e.lastFrame < m_Frame) Drop(it);
        it = next;
    }
}

void SpriteCache::MakeNow(const SpriteFiles::Info& info, const Key& key, Entry& e, const Plan& plan, bool grey, Rect part) {
    auto start = std::chrono::steady_clock::now();
    e.job = 0;  // a background raster still on its way is not needed any more
    Adopt(key, e, RasterisePicture(info, plan.width, plan.height, grey, part));
    const double ms = MsSince(start);
    m_SyncMs += ms;
    m_FrameWorkMs += ms;
}

void SpriteCache::Queue(const SpriteFiles::Info& info, const Key& key, Entry& e, const Plan& plan, bool grey, Rect part,
                        bool urgent) {
    if (e.failed || e.Ready()) return;
    if (e.job) {
        if (urgent) m_Urgent.insert(e.job);
        return;
    }
    e.job = ++m_NextJob;
    if (urgent) m_Urgent.insert(e.job);
    m_Jobs.emplace(e.job, key);
    m_Inbox->Push({e.job, &info, plan.width, plan.height, grey, part, {}});
}

bool SpriteCache::TilesFor(const SpriteId& sprite, float pixelW, float pixelH, TileGrid& grid) const {
    const auto& info = sprite.info();
    if (info.path.empty() || !info.svg) return false;
    float need = std::max(pixelW / info.size.x, pixelH / info.size.y);
    // The capped raster serves while it would be stretched by a fifth at most.
    Plan capped = PlanRaster(info.size, pixelW, pixelH, m_Limits.maxPictureBytes);
    if (need * info.size.x <= float(capped.width) * kMaxTileFreeStretch) return false;
    grid.step = StepFor(std::max(need, 1.f / 64.f));
    grid.scale = std::pow(kBucketStep, float(grid.step));
    grid.width = std::max(1, int(std::ceil(info.size.x * grid.scale - 1e-3f)));
    grid.height = std::max(1, int(std::ceil(info.size.y * grid.scale - 1e-3f)));
    if (double(grid.width) * grid.height * 4 <= double(m_Limits.maxPictureBytes)) return false;
    if (std::max(grid.width, grid.height) > kMaxTiledSide) return false;  // drawn from the capped raster
    grid.columns = (grid.width + kTileSide - 1) / kTileSide;
    grid.rows = (grid.height + kTileSide - 1) / kTileSide;
    return true;
}

Rect SpriteCache::TilePart(Vec2 size, const TileGrid& grid, int column, int row) {
    float x0 = float(column * kTileSide) / grid.scale, y0 = float(row * kTileSide) / grid.scale;
    float x1 = std::min(size.x, float((column + 1) * kTileSide) / grid.scale);
    float y1 = std::min(size.y, float((row + 1) * kTileSide) / grid.scale);
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

SpriteCache::Texture SpriteCache::GetTile(const SpriteId& sprite, const TileGrid& grid, int column, int row, bool grey,
                                          bool drawn, bool now) {
    const auto& info = sprite.info();
    if (info.path.empty()) return {};
    const Key key{&info, column * kTileRows + row, grey, grid.step};
    Entry& e = m_Entries[key];
    if (e.Ready()) {
        Touch(e);
        return Show(e);
    }
    if (e.failed) return {};
    Ask(e);
    Plan plan{grid.step, std::min(kTileSide, grid.width - column * kTileSide), std::min(kTileSide, grid.height - row * kTileSide)};
    Rect part = TilePart(info.size, grid, column, row);
    if (!m_Streaming && drawn && !now) {
        MakeNow(info, key, e, plan, grey, part);
        if (e.Ready()) return Show(e);
    } else if (now || Settled(e)) {
        Queue(info, key, e, plan, grey, part, now);
    }
    return Texture{nullptr, 0, 0, true};
}

SpriteCache::Texture SpriteCache::Get(const SpriteId& sprite, float pixelW, float pixelH, bool grey) {
    const auto& info = sprite.info();
    if (info.path.empty()) return {};
    Plan plan = PlanFor(info, pixelW, pixelH);
    const Key key{&info, kWhole, grey, plan.step};
    if (Entry* ready = ReadyAtOrAbove(key)) {
        Touch(*ready);
        return Show(*ready);
    }
    Entry& e = m_Entries[key];
    if (e.failed) return {};
    Ask(e);
    if (!m_Streaming) {
        MakeNow(info, key, e, plan, grey);
        return Show(e);
    }
    int nearStep = 0;
    if (Entry* near = NearestReady(key, &nearStep)) {
        if (Settled(e) || nearStep < plan.step - kMaxStretchSteps) Queue(info, key, e, plan, grey);
        Touch(*near);
        return Show(*near);
    }
    // Small pictures only: a large one could take far longer than the frame has.
    const bool small = double(plan.width) * plan.height <= kSyncPixels && info.bytes.size() <= kSyncSvgBytes;
    if (!e.job && small && m_SyncMs < m_Limits.syncMsPerFrame) {
        MakeNow(info, key, e, plan, grey);
        if (e.Ready() || e.failed) return Show(e);
    }
    Queue(info, key, e, plan, grey, {}, true);  // nothing of it can be drawn meanwhile
    return Texture{nullptr, 0, 0, true};
}

void SpriteCache::Want(const SpriteId& sprite, float pixelW, float pixelH, bool grey, bool now) {
    const auto& info = sprite.info();
    if (info.path.empty()) return;
    Plan plan = PlanFor(info, pixelW, pixelH);
    const Key key{&info, kWhole, grey, plan.step};
    if (Entry* ready = ReadyAtOrAbove(key)) {
        Touch(*ready);
        return;
    }
    Entry& e = m_Entries[key];
    Ask(e);
    int nearStep = 0;
    Entry* near = NearestReady(key, &nearStep);
    if (now || !near || Settled(e) || nearStep < plan.step - kMaxStretchSteps) Queue(info, key, e, plan, grey, {}, now);
    if (near) Touch(*near);
}

bool SpriteCache::Holds(const SpriteId& sprite, float pixelW, float pixelH, bool grey) {
    const auto& info = sprite.info();
    return !info.path.empty() && ReadyAtOrAbove(Key{&info, kWhole, grey, PlanFor(info, pixelW, pixelH).step}) != nullptr;
}

void SpriteCache::Upload(bool limited) {
    for (auto& done : m_Inbox->TakeDone()) m_Arrived.emplace_back(done.id, done.surface);
    auto start = std::chrono::steady_clock::now();
    while (!m_Arrived.empty()) {
        if (limited && MsSince(start) >= m_Limits.uploadMsPerFrame) break;
        auto [id, surface] = m_Arrived.front();
        m_Arrived.pop_front();
        m_Urgent.erase(id);
        auto job = m_Jobs.find(id);
        auto it = job == m_Jobs.end() ? m_Entries.end() : m_Entries.find(job->second);
        if (job != m_Jobs.end()) m_Jobs.erase(job);
        if (it == m_Entries.end() || it->second.job != id) {  // let go meanwhile
            if (surface) SDL_FreeSurface(surface);
            continue;
        }
        it->second.job = 0;
        Adopt(it->first, it->second, surface);
    }
    m_FrameWorkMs += MsSince(start);
}

void SpriteCache::BeginFrame() { Upload(m_Streaming); }

void SpriteCache::EndFrame() {
#ifdef __GLIBC__
    // Freed pictures of a few MB each stay resident in glibc's heap (its mmap threshold
    // rises past them); once enough went, the free pages are handed back to the system.
    if (m_FreedSinceTrim >= kTrimAfterBytes) {
        malloc_trim(0);
        m_FreedSinceTrim = 0;
    }
#endif
    ++m_Frame;
    m_SyncMs = 0;
    m_LastFrameWorkMs = m_FrameWorkMs;
    m_FrameWorkMs = 0;
    m_WarnedOverBudget = false;
    if (m_Frame % 120 != 0) return;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        auto next = std::next(it);
        const Entry& e = it->second;
        if (e.Ready() ? e.lastFrame + kIdleFrames < m_Frame  // not drawn for a while
                      : !e.job && !e.failed && e.askedLast + 120 < m_Frame)  // only asked for, long ago
            Drop(it);
        it = next;
    }
}

void SpriteCache::FinishPending(double timeoutMs, bool all) {
    auto start = std::chrono::steady_clock::now();
    Upload(false);
    while (all ? !m_Jobs.empty() : !m_Urgent.empty()) {
        double left = timeoutMs - MsSince(start);
        if (left <= 0) break;
        m_Inbox->WaitAny(left);
        Upload(false);
        if (m_Inbox->InFlight() == 0) {
            Upload(false);
            // Jobs whose result was dropped on the way (cancelled) are forgotten.
            for (auto& [id, key] : m_Jobs)
                if (auto it = m_Entries.find(key); it != m_Entries.end() && it->second.job == id) it->second.job = 0;
            m_Jobs.clear();
            m_Urgent.clear();
        }
    }
}

void SpriteCache::Drop(std::map<Key, Entry>::iterator it) {
    Entry& e = it->second;
    if (e.texture) {
        SDL_DestroyTexture(e.texture);
        m_Bytes -= size_t(e.width) * size_t(e.height) * 4;
        m_FreedSinceTrim += size_t(e.width) * size_t(e.height) * 4;
        --m_Count;
        ++m_Changes;
    }
    m_Entries.erase(it);
}

void SpriteCache::EnforceBudget() {
    while (m_Bytes > m_Limits.budgetBytes) {
        auto victim = m_Entries.end();
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
            const Entry& e = it->second;
            if (!e.Ready() || e.lastFrame >= m_Frame) continue;  // drawn this frame: kept
            if (victim == m_Entries.end() || e.lastUse < victim->second.lastUse) victim = it;
        }
        if (victim == m_Entries.end()) {
            if (!m_WarnedOverBudget)
                Log::Infof("textures: this frame's pictures need {} MB, over the budget of {} MB", m_Bytes >> 20,
                           m_Limits.budgetBytes >> 20);
            m_WarnedOverBudget = true;
            return;
        }
        Drop(victim);
    }
}

void SpriteCache::ReleaseUnusedSince(uint64_t frame) {
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        auto next = std::next(it);
        const Entry& e = it->second;
        bool used = e.lastFrame >= frame || e.askedLast >= frame;
        if (!used) Drop(it);
        it = next;
    }
}

void SpriteCache::Clear() {
    m_Inbox->CancelQueued();
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        auto next = std::next(it);
        Drop(it);
        it = next;
    }
    m_Jobs.clear();
    m_Urgent.clear();
    for (auto& [id, surface] : m_Arrived)
        if (surface) SDL_FreeSurface(surface);
    m_Arrived.clear();
}

}  // namespace tv
