#include "platform/render/DrawBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "core/Log.h"
#include "core/Settings.h"
#include "platform/render/Fonts.h"
#include "platform/render/PictureRaster.h"
#include "platform/render/SpriteFiles.h"

namespace tv {
namespace {

constexpr float kCanvasHeight = 900;
// Pictures this far outside the output (a fraction of its size) are rasterised ahead, so a
// camera moving onto them finds them ready.
constexpr float kAheadMargin = 0.25f;
constexpr uint64_t kTextSettleFrames = 10;
// Frames the leading items must stay the same before they are held as a backdrop.
constexpr int kBackdropSteadyFrames = 3;
// Pixels held around the output, so a slowly panning view is followed for a while.
constexpr int kBackdropMargin = 128;

Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
// One number per colour as it will be shown, red in the top byte and alpha in the lowest. Text
// cache keys use it, so colours that differ by less than a byte step share a texture.
uint32_t Pack(Color c) { return (uint32_t(Byte(c.r)) << 24) | (Byte(c.g) << 16) | (Byte(c.b) << 8) | Byte(c.a); }

// Weighted brightness; the weights add up to 1, so white stays 1 while pure red becomes 0.3. Alpha
// is left alone.
Color GreyOf(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

SDL_Vertex Vertex(Vec2 p, SDL_Color c, Vec2 uv = {}) { return SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}}; }

// Buffers of the shapes drawn as geometry, kept from call to call so that drawing a shape
// allocates nothing once they have grown. `outline` is the caller's, the rest the filler's.
struct ShapeBuffers {
    std::vector<Vec2> outline, normals;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
ShapeBuffers& Shapes() {
    static thread_local ShapeBuffers buffers;
    return buffers;
}

// A convex polygon (pixels, either winding) with a one-pixel soft edge, so shapes drawn with
// geometry look anti-aliased like the rasterised art next to them.
void FillConvexSoft(SDL_Renderer* r, const std::vector<Vec2>& pts, SDL_Color color) {
    size_t n = pts.size();
    if (n < 3 || color.a == 0) return;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float outward = area > 0 ? -1.f : 1.f;
    auto& [outline, normals, v, idx] = Shapes();
    normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 e = (pts[(i + 1) % n] - pts[i]).Normalized();
        normals[i] = Vec2{e.y, -e.x} * outward;
    }
    Vec2 centroid;
    for (auto& p : pts) centroid += p;
    centroid = centroid / float(n);
    SDL_Color clear = color;
    clear.a = 0;
    v.clear();
    idx.clear();
    v.push_back(Vertex(centroid, color));
    for (size_t i = 0; i < n; ++i) {
        Vec2 n1 = normals[(i + n - 1) % n], n2 = normals[i];
        Vec2 m = (n1 + n2).Normalized();
        float d = Vec2::Dot(m, n2);
        Vec2 off = m * (0.5f / std::max(d, 0.25f));
        v.push_back(Vertex(pts[i] - off, color));
        v.push_back(Vertex(pts[i] + off, clear));
    }
    for (int i = 0; i < int(n); ++i) {
        int in0 = 1 + 2 * i, out0 = in0 + 1;
        int in1 = 1 + 2 * ((i + 1) % int(n)), out1 = in1 + 1;
        idx.insert(idx.end(), {0, in0, in1, in0, out0, in1, in1, out0, out1});
    }
    SDL_RenderGeometry(r, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

std::vector<Vec2> CirclePoints(Vec2 c, float radius, int segments) {
    std::vector<Vec2> pts;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    return pts;
}

// More segments for larger circles, within bounds: a radius of 10 pixels gets the minimum of 12,
// 50 gets 40, and 200 is held at 128.
int SegmentsFor(float radiusPx) { return std::clamp(int(radiusPx * 0.8f), 12, 128); }

// The digit strip's glyphs, in cell order: 0 to 9, then ':'.
constexpr size_t kStripGlyphs = 11;
const char* StripGlyph(bool persian, size_t i) {
    static const char* const latin[kStripGlyphs] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":"};
    static const char* const farsi[kStripGlyphs] = {"\u06F0", "\u06F1", "\u06F2", "\u06F3", "\u06F4", "\u06F5",
                                                    "\u06F6", "\u06F7", "\u06F8", "\u06F9", ":"};
    return persian ? farsi[i] : latin[i];
}

// The strip cells of a line made only of strip glyphs (Latin or Persian digits, not mixed,
// and ':'); false for any other line, or one longer than `cells`.
bool StripCells(std::string_view line, std::array<uint8_t, 16>& cells, size_t& count, bool& persian) {
    count = 0;
    bool latin = false;
    persian = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (count == cells.size()) return false;
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= '0' && c <= '9') {
            latin = true;
            cells[count++] = uint8_t(c - '0');
        } else if (c == ':') {
            cells[count++] = 10;
        } else if (c == 0xDB && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0xB0 &&
                   static_cast<unsigned char>(line[i + 1]) <= 0xB9) {  // U+06F0 to U+06F9
            persian = true;
            cells[count++] = uint8_t(static_cast<unsigned char>(line[++i]) - 0xB0);
        } else {
            return false;
        }
    }
    return count > 0 && !(latin && persian);
}

// Every strip glyph in its cell. With an outline, the top row holds each glyph's outline
// filled in and the second its fill, so the fills go over all the outlines as in a line
// drawn whole; without one, a single row of fills.
SDL_Surface* MakeDigitStrip(bool persian, int px, bool bold, Color color, Color outline, int outlinePx, int cell) {
    SDL_Surface* glyphs[2][kStripGlyphs] = {};
    const bool outlined = outline.a > 0 && outlinePx > 0;
    int rowH = 0;
    for (size_t i = 0; i < kStripGlyphs; ++i) {
        glyphs[0][i] = Fonts::RenderLine(StripGlyph(persian, i), px, bold, outlined ? outline : color, outline, outlinePx);
        if (outlined) glyphs[1][i] = Fonts::RenderLine(StripGlyph(persian, i), px, bold, color, Color::Clear(), 0);
        if (glyphs[0][i]) rowH = std::max(rowH, glyphs[0][i]->h);
    }
    SDL_Surface* strip = rowH > 0 ? SDL_CreateRGBSurfaceWithFormat(0, cell * int(kStripGlyphs), rowH * (outlined ? 2 : 1),
                                                                   32, SDL_PIXELFORMAT_ARGB8888)
                                  : nullptr;
    if (strip) SDL_FillRect(strip, nullptr, 0);
    for (int row = 0; row < 2; ++row)
        for (size_t i = 0; i < kStripGlyphs; ++i) {
            SDL_Surface* g = glyphs[row][i];
            if (!g) continue;
            if (strip) {
                const int o = row == 1 ? outlinePx : 0;  // where a line puts the fill
                SDL_Rect from{0, 0, std::min(g->w, cell - o), std::min(g->h, rowH - o)};
                SDL_Rect to{int(i) * cell + o, row * rowH + o, from.w, from.h};
                SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(g, &from, strip, &to);
            }
            SDL_FreeSurface(g);
        }
    return strip;
}

}  // namespace

// ---------------------------------------------------------------- backend

DrawBackend::DrawBackend(SDL_Renderer* renderer)
    : m_Renderer(renderer), m_Sprites(renderer), m_Panels(renderer), m_TextInbox(RasterInbox::Create()) {
    if (Settings::Has("texture_budget_mb")) {
        SpriteCache::Limits limits = m_Sprites.GetLimits();
        limits.budgetBytes = size_t(std::max(16, Settings::GetInt("texture_budget_mb", 160))) << 20;
        m_Sprites.SetLimits(limits);
    }
    SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_BLEND);
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    m_White = SDL_CreateTextureFromSurface(m_Renderer, white);
    SDL_FreeSurface(white);
    SDL_SetTextureBlendMode(m_White, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_Backdrop.enabled = SDL_GetRendererInfo(m_Renderer, &info) == 0 && info.name && std::string_view(info.name) == "software";
    SetCanvasView();
}

DrawBackend::~DrawBackend() {
    ReleaseTextures();
    m_TextInbox->Close();
    if (m_White) SDL_DestroyTexture(m_White);
}

void DrawBackend::ReleaseTextures() {
    SetHoldBackdrop(m_Backdrop.enabled);  // lets its texture go
    m_Sprites.Clear();
    m_TextInbox->CancelQueued();
    m_Panels.Release();
    for (auto& [key, t] : m_Text)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_Text.clear();
    m_TextJobs.clear();  // lines still on their way are freed when they arrive
}

void DrawBackend::DropText(TextMap::iterator it) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    m_Text.erase(it);
}

void DrawBackend::BeginFrame() {
    m_Sprites.BeginFrame();
    UploadText();
}

void DrawBackend::FinishPending(double timeoutMs, bool all) {
    const auto start = std::chrono::steady_clock::now();
    m_Sprites.FinishPending(timeoutMs, all);
    const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    m_TextInbox->WaitIdle(std::max(0.0, timeoutMs - spent));
    UploadText();
}

void DrawBackend::ReleaseUnusedSince(uint64_t frame) {
    m_Sprites.ReleaseUnusedSince(frame);
    for (auto it = m_Text.begin(); it != m_Text.end();) {
        auto next = std::next(it);
        if (it->second.lastUsed + 1 < m_Frame) DropText(it);
        it = next;
    }
    for (auto it = m_TextAsked.begin(); it != m_TextAsked.end();) {
        if (it->second.last + 2 < m_Frame) it = m_TextAsked.erase(it);
        else ++it;
    }
}

// Text is counted at four bytes a pixel; the small white texture is not included.
size_t DrawBackend::TextureBytes() const {
    size_t bytes = m_Sprites.Bytes();
    for (auto& [key, t] : m_Text) bytes += size_t(t.width) * size_t(t.height) * 4;
    return bytes;
}

// Asked afresh on every call, so a resize shows at once. Width and height stay 0 if SDL cannot
// tell, which is why the view setters guard their divisions.
Vec2 DrawBackend::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_Renderer, &w, &h);
    return {float(w), float(h)};
}

void DrawBackend::SetWorldView(Vec2 center, float halfHeight) {
    Vec2 out = OutputSize();
    m_Center = center;
    m_PixelsPerUnit = halfHeight > 0 ? out.y / (2 * halfHeight) : 1;
    m_Signature.Add(m_Center), m_Signature.Add(m_PixelsPerUnit);
}

void DrawBackend::SetCanvasView() {
    Vec2 out = OutputSize();
    m_PixelsPerUnit = out.y > 0 ? out.y / kCanvasHeight : 1;
    m_Center = CanvasSize() * 0.5f;
    m_Signature.Add(m_Center), m_Signature.Add(m_PixelsPerUnit);
}

// The height is fixed and the width follows the output's shape; with no output height the canvas
// is square.
Vec2 DrawBackend::CanvasSize() const {
    Vec2 out = OutputSize();
    return {out.y > 0 ? out.x / out.y * kCanvasHeight : kCanvasHeight, kCanvasHeight};
}

Vec2 DrawBackend::ToPixels(Vec2 u) const {
    Vec2 out = OutputSize();
    return {(u.x - m_Center.x) * m_PixelsPerUnit + out.x * 0.5f, out.y * 0.5f - (u.y - m_Center.y) * m_PixelsPerUnit};
}

void DrawBackend::Clear(Color color) {
    if (m_Preparing) return;
    SDL_RenderSetClipRect(m_Renderer, nullptr);
    m_Clip = Rect{};
    m_Signature.Add(color);
    m_ClearColor = color;
    m_FirstList = true;
    SDL_SetRenderDrawColor(m_Renderer, Byte(color.r), Byte(color.g), Byte(color.b), 255);
    SDL_RenderClear(m_Renderer);
}

// A width of 0 or less means no clip. Clips are compared in units, not pixels, so an unchanged
// clip would keep its old pixels if the view changed in between; Draw for a list drops the clip at
// its end, so a view set between lists is picked up.
void DrawBackend::ApplyClip(const Rect& clip) {
    if (clip.x == m_Clip.x && clip.y == m_Clip.y && clip.w == m_Clip.w && clip.h == m_Clip.h) return;
    m_Clip = clip;
    if (clip.w <= 0) {
        SDL_RenderSetClipRect(m_Renderer, nullptr);
        return;
    }
    // The top edge in pixels is the clip's y plus its height, because y is flipped.
    Vec2 tl = ToPixels({clip.x, clip.y + clip.h}), br = ToPixels({clip.x + clip.w, clip.y});
    // Rounded outwards so partly covered pixels stay visible: edges at 10.4 and 20.2 give a clip
    // from 10 that is 11 wide.
    int x0 = int(std::floor(tl.x)), y0 = int(std::floor(tl.y));
    SDL_Rect r{x0, y0, std::max(0, int(std::ceil(br.x)) - x0), std::max(0, int(std::ceil(br.y)) - y0)};
    SDL_RenderSetClipRect(m_Renderer, &r);
}

void DrawBackend::Draw(const DrawList& list) {
    const size_t held = m_FirstList && m_Backdrop.enabled && !m_Preparing ? DrawBackdrop(list) : 0;
    m_FirstList = false;
    for (size_t i = held; i < list.items.size(); ++i) Draw(list.items[i]);
    ApplyClip(Rect{});
}

void DrawBackend::SetHoldBackdrop(bool on) {
    Backdrop& b = m_Backdrop;
    if (b.texture) SDL_DestroyTexture(b.texture);
    b = Backdrop{};
    b.enabled = on;
}

namespace {
// Sprites and plain rectangles outside any clip: what a backdrop holds. Text and shapes
// end it (their pictures and buffers are kept apart).
bool Holdable(const DrawItem& it) {
    return it.clip.w <= 0 &&
           (it.kind == DrawItem::Kind::Sprite || (it.kind == DrawItem::Kind::Rect && it.cornerRadius <= 0));
}
}  // namespace

size_t DrawBackend::DrawBackdrop(const DrawList& list) {
    Backdrop& b = m_Backdrop;
    b.now.clear();
    size_t same = 0;
    for (const DrawItem& it : list.items) {
        if (!Holdable(it)) break;
        DrawSignature s;
        s.Add(it);
        b.now.push_back(s.Value());
        if (same + 1 == b.now.size() && same < b.last.size() && b.last[same] == b.now.back()) ++same;
    }
    std::swap(b.last, b.now);
    if (same == b.steadyLength) ++b.steadyFrames;
    else b.steadyLength = same, b.steadyFrames = 0;

    // What the held items look like apart from where the view is: their hashes, the scale
    // and what lies under them.
    auto hashOf = [&](size_t count) {
        DrawSignature s;
        s.Add(m_PixelsPerUnit), s.Add(m_ClearColor);
        for (size_t i = 0; i < count; ++i) s.Add(Vec2{float(b.last[i] & 0xFFFFFFFFu), float(b.last[i] >> 32)});
        return s.Value();
    };
    const Vec2 out = OutputSize();
    // Where the output lies in the held picture: it was drawn with a margin around the view
    // of then, and a view moved since (a slow pan) is followed in whole pixels.
    auto corner = [&](int& x, int& y) {
        x = kBackdropMargin - int(std::lround((b.center.x - m_Center.x) * m_PixelsPerUnit));
        y = kBackdropMargin - int(std::lround((m_Center.y - b.center.y) * m_PixelsPerUnit));
        return x >= 0 && y >= 0 && x <= 2 * kBackdropMargin && y <= 2 * kBackdropMargin;
    };
    int x = 0, y = 0;
    const bool current = b.texture && b.outW == int(out.x) && b.outH == int(out.y) && b.items > 0 &&
                         b.items <= b.last.size() && b.spriteChanges == m_Sprites.Changes() &&
                         hashOf(b.items) == b.hash && corner(x, y);
    if (current) {
        // Drawn silently: their pictures stay fresh in the cache and the frame's signature
        // sees them.
        m_Silent = true;
        for (size_t i = 0; i < b.items; ++i) Draw(list.items[i]);
        m_Silent = false;
    } else {
        b.items = 0;
        const bool steady = same > 0 && b.steadyFrames >= kBackdropSteadyFrames && m_Sprites.PendingCount() == 0;
        if (!steady || !MakeBackdrop(list, same)) return 0;
        b.hash = hashOf(same);
        x = y = kBackdropMargin;
    }
    SDL_Rect from{x, y, int(out.x), int(out.y)};
    SDL_RenderCopy(m_Renderer, b.texture, &from, nullptr);
    Submitted(b.texture);
    return b.items;
}

bool DrawBackend::MakeBackdrop(const DrawList& list, size_t count) {
    Backdrop& b = m_Backdrop;
    const Vec2 out = OutputSize();
    if (!b.texture || b.outW != int(out.x) || b.outH != int(out.y)) {
        if (b.texture) SDL_DestroyTexture(b.texture);
        // The output's own format, so blending into it gives the same pixels as on the output.
        SDL_Window* window = SDL_RenderGetWindow(m_Renderer);
        const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_ARGB8888);
        b.texture = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_TARGET, int(out.x) + 2 * kBackdropMargin,
                                      int(out.y) + 2 * kBackdropMargin);
        if (!b.texture) {
            Log::Infof("window: no backdrop texture ({}), drawing every picture", SDL_GetError());
            b.enabled = false;
            return false;
        }
        SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
        b.outW = int(out.x), b.outH = int(out.y);
    }
    // The target is larger than the output by the margin on every side; the view's centre
    // stays its centre, so the items land where they do on the output, shifted by the margin.
    if (SDL_SetRenderTarget(m_Renderer, b.texture) != 0) return false;
    SDL_SetRenderDrawColor(m_Renderer, Byte(m_ClearColor.r), Byte(m_ClearColor.g), Byte(m_ClearColor.b), 255);
    SDL_RenderClear(m_Renderer);
    for (size_t i = 0; i < count; ++i) Draw(list.items[i]);
    ApplyClip(Rect{});
    SDL_SetRenderTarget(m_Renderer, nullptr);
    b.items = count;
    b.center = m_Center;
    b.spriteChanges = m_Sprites.Changes();
    return true;
}

void DrawBackend::Draw(const DrawItem& item) {
    if (m_Preparing) {
        if (item.kind == DrawItem::Kind::Sprite || (item.kind == DrawItem::Kind::Rect && item.cornerRadius <= 0))
            DrawSprite(item);
        else if (item.kind == DrawItem::Kind::Text)
            DrawText(item);
        return;
    }
    m_Signature.Add(item);
    ApplyClip(item.clip);
    switch (item.kind) {
        case DrawItem::Kind::Sprite: DrawSprite(item); break;
        case DrawItem::Kind::Rect:
            if (item.cornerRadius > 0) DrawRoundedRect(item);
            else DrawSprite(item);
            break;
        case DrawItem::Kind::Circle: DrawCircle(item); break;
        case DrawItem::Kind::Line: DrawLine(item); break;
        case DrawItem::Kind::Text: DrawText(item); break;
    }
}

namespace {
// Cuts an upright piece down to the part on the output, in whole texels so the picture does
// not shift: a software renderer scales and flips the whole piece into a temporary picture,
// which for a zoomed picture would be far larger than the screen. False when nothing shows.
bool ClipUpright(SDL_FRect& dst, SDL_Rect& src, bool flipX, bool flipY, Vec2 out) {
    // Handles one axis, and both use it. With a piece at -100, 400 wide, showing 10 texels on a
    // 200 pixel output, the visible fractions 0.25 to 0.75 cover texels 2.5 to 7.5, widened to
    // 2..8. The piece then runs from -20 to 220, so the texels keep their scale and a little still
    // hangs over each side.
    auto axis = [](float& d0, float& dl, int& s0, int& sl, bool flip, float limit) {
        if (d0 >= 0 && d0 + dl <= limit) return true;
        float f0 = std::clamp(-d0 / dl, 0.f, 1.f), f1 = std::clamp((limit - d0) / dl, 0.f, 1.f);
        if (f1 <= f0) return false;
        float t0 = flip ? 1 - f1 : f0, t1 = flip ? 1 - f0 : f1;  // fractions of the texels
        int a = std::clamp(int(std::floor(float(s0) + t0 * float(sl))), s0, s0 + sl);
        int b = std::clamp(int(std::ceil(float(s0) + t1 * float(sl))), s0, s0 + sl);
        if (b <= a) return false;
        float g0 = float(a - s0) / float(sl), g1 = float(b - s0) / float(sl);
        // Back from texels to places on the output; a flipped piece shows its last texels first,
        // so the fractions are mirrored again.
        float e0 = flip ? 1 - g1 : g0, e1 = flip ? 1 - g0 : g1;
        float start = d0 + e0 * dl;
        dl = (e1 - e0) * dl;
        d0 = start;
        s0 = a;
        sl = b - a;
        return true;
    };
    return axis(dst.x, dst.w, src.x, src.w, flipX, out.x) && axis(dst.y, dst.h, src.y, src.h, flipY, out.y);
}

// Where a point of an item's box, given as a fraction of the box (0..1, y up), lands.
Vec2 BoxPoint(const DrawBackend& b, const DrawItem& it, Vec2 f) {
    // The offset from the pivot is in units and is turned before the view applies. Sizes are taken
    // as positive here because a negative one means mirroring, which callers handle as a flip.
    Vec2 local{(f.x - it.pivot.x) * std::fabs(it.size.x), (f.y - it.pivot.y) * std::fabs(it.size.y)};
    return b.ToPixels(it.center + local.Rotated(it.rotation));
}
}  // namespace

void DrawBackend::DrawSprite(const DrawItem& it) {
    const float ppu = m_PixelsPerUnit;
    const float boxW = std::fabs(it.size.x) * ppu, boxH = std::fabs(it.size.y) * ppu;
    if (boxW < 0.05f || boxH < 0.05f || it.color.a <= 0) return;
    if (it.fill != FillMethod::None && it.fillAmount <= 0) return;

    // Where the box lands on the output: off it, nothing is drawn (or rasterised).
    Vec2 out = OutputSize();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 f : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        Vec2 p = BoxPoint(*this, it, f);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const bool onOutput = maxX > 0 && maxY > 0 && minX < out.x && minY < out.y;
    const float aheadX = out.x * kAheadMargin, aheadY = out.y * kAheadMargin;
    const bool nearOutput = maxX > -aheadX && maxY > -aheadY && minX < out.x + aheadX && minY < out.y + aheadY;
    if (!onOutput && !(nearOutput && m_Sprites.Streaming())) return;

    SDL_Texture* tex = m_White;
    int tw = 4, th = 4;
    Color color = it.grey ? GreyOf(it.color) : it.color;
    Vec2 picture{1, 1};
    bool textured = false;
    const bool flipX = it.flipX != (it.size.x < 0), flipY = it.flipY != (it.size.y < 0);
    if (it.sprite.empty() && (m_Preparing || !onOutput)) return;
    // A picture drawn larger than one raster may be: tiles, each drawn when on show.
    SpriteCache::TileGrid grid;
    bool tiled = false;
    Vec2 pictureUnits;
    // Where tile (column, row) lies in the box (fractions, y up) and whether it is on the
    // output (2), just outside it (1) or far off (0).
    auto tileView = [&](int column, int row, float& u0, float& u1, float& v0, float& v1) {
        Rect part = SpriteCache::TilePart(pictureUnits, grid, column, row);
        u0 = part.x / pictureUnits.x, u1 = (part.x + part.w) / pictureUnits.x;
        v0 = 1 - (part.y + part.h) / pictureUnits.y, v1 = 1 - part.y / pictureUnits.y;
        float su0 = flipX ? 1 - u1 : u0, su1 = flipX ? 1 - u0 : u1, sv0 = flipY ? 1 - v1 : v0, sv1 = flipY ? 1 - v0 : v1;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 f : {Vec2{su0, sv0}, Vec2{su1, sv0}, Vec2{su0, sv1}, Vec2{su1, sv1}}) {
            Vec2 p = BoxPoint(*this, it, f);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        if (x1 > 0 && y1 > 0 && x0 < out.x && y0 < out.y) return 2;
        return x1 > -aheadX && y1 > -aheadY && x0 < out.x + aheadX && y0 < out.y + aheadY ? 1 : 0;
    };
    float rw = boxW, rh = boxH;  // the size the picture is wanted at
    if (!it.sprite.empty()) {
        const auto& info = it.sprite.info();
        if (it.slice > 0 && info.size.x > 0) {
            rw = info.size.x * ppu;
            rh = info.size.y * ppu;
        }
        pictureUnits = info.size;
        tiled = !it.round && it.slice <= 0 && it.fill == FillMethod::None && m_Sprites.TilesFor(it.sprite, rw, rh, grid);
        if (m_Preparing || !onOutput) {
            // Preparing, what is on show is wanted now; what is just outside, in the background.
            const bool now = m_Preparing && onOutput;
            if (!tiled) m_Sprites.Want(it.sprite, rw, rh, it.grey, now);
            if (tiled) {
                for (int row = 0; row < grid.rows; ++row)
                    for (int column = 0; column < grid.columns; ++column) {
                        float u0, u1, v0, v1;
                        int view = tileView(column, row, u0, u1, v0, v1);
                        if (view == 2 || (view == 1 && m_Sprites.Streaming()))
                            m_Sprites.GetTile(it.sprite, grid, column, row, it.grey, false, now && view == 2);
                    }
                // While streaming, the whole (capped) raster stands in where a tile of a new
                // size is not ready yet (a camera ease); it is made after the tiles.
                if (!m_Preparing || m_Sprites.Streaming()) m_Sprites.Want(it.sprite, rw, rh, it.grey, false);
            }
            return;
        }
        auto t = tiled ? SpriteCache::Texture{} : m_Sprites.Get(it.sprite, rw, rh, it.grey);
        if (t.pending) return;  // on its way; no nearby size is ready yet
        if (tiled) {
            picture = info.size;
            textured = true;
        } else if (t.texture) {
            tex = t.texture;
            tw = t.width;
            th = t.height;
            picture = info.size;
            textured = true;
        } else {
            color = Color{1, 0, 1, it.color.a};  // missing picture
        }
    }
    SDL_Color c = ToSdl(color);
    const Vec2 pivotPx = ToPixels(it.center);

    // A textured fan: the picture's parts at the box fractions given, flipped as the item is.
    auto fan = [&](const std::vector<Vec2>& fractions) {
        if (m_Silent) return;
        auto& v = Shapes().vertices;
        auto& idx = Shapes().indices;
        v.clear();
        idx.clear();
        for (Vec2 f : fractions) {
            Vec2 shown{flipX ? 1 - f.x : f.x, flipY ? 1 - f.y : f.y};
            Vec2 uv = textured ? Vec2{f.x, 1 - f.y} : Vec2{0.5f, 0.5f};
            v.push_back(Vertex(BoxPoint(*this, it, shown), c, uv));
        }
        for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderGeometry(m_Renderer, tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
        Submitted(tex);
    };

    if (it.round && it.fill == FillMethod::None) {
        constexpr int kSides = 48;
        auto& fractions = Shapes().outline;
        fractions.assign(1, {0.5f, 0.5f});
        for (int i = 0; i <= kSides; ++i) {
            float a = float(i) / kSides * 2 * 3.14159265f;
            fractions.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        fan(fractions);
        return;
    }

    if (it.fill == FillMethod::Radial360 && it.fillAmount < 1) {
        // A fan from the middle, clockwise from 12 o'clock.
        float sweep = Mathf::Clamp01(it.fillAmount) * 360.f;
        float angles[6] = {0};
        int count = 1;
        for (float corner : {45.f, 135.f, 225.f, 315.f})
            if (corner < sweep) angles[count++] = corner;
        angles[count++] = sweep;
        auto& fractions = Shapes().outline;
        fractions.assign(1, {0.5f, 0.5f});
        for (float a : std::span(angles, size_t(count))) {
            Vec2 d{std::sin(a * kDeg2Rad), std::cos(a * kDeg2Rad)};
            float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
            fractions.push_back(Vec2{0.5f, 0.5f} + d * t);
        }
        fan(fractions);
        return;
    }

    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const Vec2 outputSize = out;
    const bool upright = std::fabs(std::remainder(it.rotation, 360.f)) < 1e-3f;
    const SDL_RendererFlip flip = SDL_RendererFlip((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
    // One axis-aligned piece of the box (fractions, y up) showing a piece of the texture
    // (fractions, y up), turned about the item's pivot.
    auto piece = [&](float u0, float u1, float v0, float v1, float s0, float s1, float t0, float t1) {
        if (m_Silent || u1 <= u0 || v1 <= v0) return;
        if (flipX) std::tie(u0, u1) = std::pair(1 - u1, 1 - u0);
        if (flipY) std::tie(v0, v1) = std::pair(1 - v1, 1 - v0);
        float x0 = pivotPx.x + (u0 - it.pivot.x) * boxW, x1 = pivotPx.x + (u1 - it.pivot.x) * boxW;
        float y0 = pivotPx.y - (v1 - it.pivot.y) * boxH, y1 = pivotPx.y - (v0 - it.pivot.y) * boxH;
        if (upright) {
            // Whole pixels, so neighbouring pieces (9-slice) meet without a seam.
            x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
            if (x1 <= x0 || y1 <= y0) return;
        }
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!textured && upright) {
            // A plain colour (a pop-up's dim, a bar): a filled rectangle, far cheaper in
            // software than a small white picture stretched over it.
            SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(m_Renderer, &dst);
            Submitted(nullptr);
            return;
        }
        int sx0 = int(std::lround(s0 * tw)), sx1 = int(std::lround(s1 * tw));
        int sy0 = int(std::lround((1 - t1) * th)), sy1 = int(std::lround((1 - t0) * th));
        SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
        if (!textured) src = SDL_Rect{1, 1, 2, 2};
        if (upright && textured && !ClipUpright(dst, src, flipX, flipY, outputSize)) return;
        // Upright and unflipped is a plain copy: a software renderer clips it to the output
        // instead of scaling the whole piece into a temporary picture first.
        if (upright && flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(m_Renderer, tex, &src, &dst);
            Submitted(tex);
            return;
        }
        SDL_FPoint center{pivotPx.x - dst.x, pivotPx.y - dst.y};
        SDL_RenderCopyExF(m_Renderer, tex, &src, &dst, -double(it.rotation), &center, flip);
        Submitted(tex);
    };

    if (tiled) {
        // Each tile's part of the box from the tile, or from the whole (capped) raster while
        // the tile is not ready.
        SpriteCache::Texture whole;
        bool wholeAsked = false;
        for (int row = 0; row < grid.rows; ++row)
            for (int column = 0; column < grid.columns; ++column) {
                float u0, u1, v0, v1;
                int view = tileView(column, row, u0, u1, v0, v1);
                if (view == 0) continue;
                auto t = m_Sprites.GetTile(it.sprite, grid, column, row, it.grey, view == 2, false);
                if (view != 2) continue;
                if (t.texture) {
                    tex = t.texture, tw = t.width, th = t.height;
                    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    piece(u0, u1, v0, v1, 0, 1, 0, 1);
                } else {
                    if (!wholeAsked) {
                        whole = m_Sprites.Get(it.sprite, rw, rh, it.grey);
                        wholeAsked = true;
                    }
                    if (!whole.texture) continue;
                    tex = whole.texture, tw = whole.width, th = whole.height;
                    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    piece(u0, u1, v0, v1, u0, u1, v0, v1);
                }
            }
        return;
    }
    if (it.fill == FillMethod::Horizontal) {
        float f = Mathf::Clamp01(it.fillAmount);
        piece(0, f, 0, 1, 0, f, 0, 1);
    } else if (it.fill == FillMethod::Vertical) {
        float f = Mathf::Clamp01(it.fillAmount);
        piece(0, 1, 0, f, 0, 1, 0, f);
    } else if (it.slice > 0 && textured) {
        // Corners keep the picture's own size; edges stretch along one axis, the middle both.
        float border = it.slice * std::min(picture.x, picture.y);
        float bs = border / picture.x, bt = border / picture.y;
        float bu = std::min(0.5f, border / std::fabs(it.size.x)), bv = std::min(0.5f, border / std::fabs(it.size.y));
        const float us[4] = {0, bu, 1 - bu, 1}, ss[4] = {0, bs, 1 - bs, 1};
        const float vs[4] = {0, bv, 1 - bv, 1}, ts[4] = {0, bt, 1 - bt, 1};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) piece(us[i], us[i + 1], vs[j], vs[j + 1], ss[i], ss[i + 1], ts[j], ts[j + 1]);
    } else {
        piece(0, 1, 0, 1, 0, 1, 0, 1);
    }
}

void DrawBackend::DrawRoundedRect(const DrawItem& it) {
    float w = std::fabs(it.size.x), h = std::fabs(it.size.y);
    if (w <= 0 || h <= 0) return;
    float r = std::min(it.cornerRadius, std::min(w, h) * 0.5f);
    SDL_Color color = ToSdl(it.grey ? GreyOf(it.color) : it.color);
    if (color.a == 0) return;
    if (std::fabs(std::remainder(it.rotation, 360.f)) < 1e-3f) {
        Vec2 a = BoxPoint(*this, it, {0, 1}), b = BoxPoint(*this, it, {1, 0});
        const unsigned char rgba[4] = {color.r, color.g, color.b, color.a};
        const auto drawn = m_Panels.Draw(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                         std::max(a.y, b.y), r * m_PixelsPerUnit, rgba);
        for (int i = 0; i < drawn.calls; ++i) Submitted(drawn.texture);
        if (drawn.calls > 0) return;
    }
    int steps = std::clamp(int(r * m_PixelsPerUnit * 0.5f), 2, 24);
    auto& pts = Shapes().outline;
    pts.clear();
    const Vec2 corners[4] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s <= steps; ++s) {
            float a = (90.f * k + 90.f * float(s) / float(steps)) * kDeg2Rad;
            Vec2 p = corners[k] + Vec2{std::cos(a), std::sin(a)} * r;
            pts.push_back(BoxPoint(*this, it, {p.x / w, p.y / h}));
        }
    FillConvexSoft(m_Renderer, pts, color);
    Submitted(nullptr);
}

void DrawBackend::DrawCircle(const DrawItem& it) {
    float rx = std::fabs(it.size.x) * 0.5f * m_PixelsPerUnit, ry = std::fabs(it.size.y) * 0.5f * m_PixelsPerUnit;
    if (rx <= 0 || ry <= 0) return;
    int n = SegmentsFor(std::max(rx, ry));
    auto& pts = Shapes().outline;
    pts.clear();
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * float(i) / float(n);
        pts.push_back(BoxPoint(*this, it, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    FillConvexSoft(m_Renderer, pts, ToSdl(it.grey ? GreyOf(it.color) : it.color));
    Submitted(nullptr);
}

void DrawBackend::DrawLine(const DrawItem& it) {
    if (it.points.size() < 2) return;
    Color color = it.grey ? GreyOf(it.color) : it.color;
    float widthPx = it.width * m_PixelsPerUnit;
    if (widthPx < 1) {
        color.a *= std::max(widthPx, 0.f);  // hairlines fade instead of vanishing
        widthPx = 1;
    }
    SDL_Color c = ToSdl(color), clear = c;
    clear.a = 0;
    if (c.a == 0) return;
    std::vector<Vec2> pts;
    for (auto& p : it.points) {
        Vec2 px = ToPixels(p);
        if (pts.empty() || (px - pts.back()).SqrLength() > 1e-4f) pts.push_back(px);
    }
    if (pts.size() < 2) return;
    float core = std::max(widthPx * 0.5f - 0.5f, 0.f), edge = widthPx * 0.5f + 0.5f;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        Vec2 d = (b - a).Normalized(), n{-d.y, d.x};
        int base = int(v.size());
        // outer-left, core-left, core-right, outer-right at a, then the same at b
        for (Vec2 p : {a, b}) {
            v.push_back(Vertex(p + n * edge, clear));
            v.push_back(Vertex(p + n * core, c));
            v.push_back(Vertex(p - n * core, c));
            v.push_back(Vertex(p - n * edge, clear));
        }
        for (int k = 0; k < 3; ++k) {
            int a0 = base + k, a1 = base + k + 1, b0 = base + 4 + k, b1 = base + 5 + k;
            idx.insert(idx.end(), {a0, a1, b1, a0, b1, b0});
        }
    }
    SDL_RenderGeometry(m_Renderer, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    Submitted(nullptr);
    // Round joins; skipped for see-through lines, where the overlap would show darker.
    if (c.a == 255 && widthPx >= 3)
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            FillConvexSoft(m_Renderer, CirclePoints(pts[i], widthPx * 0.5f, SegmentsFor(widthPx * 0.5f)), c);
            Submitted(nullptr);
        }
}

DrawBackend::TextTexture* DrawBackend::NearbySize(const TextView& key) {
    // The line at a size within a step of this one, drawn last frame: drawn scaled meanwhile.
    const auto& [line, px, bold, rgb, outline, outlinePx] = key;
    const int lo = int(std::floor(float(px) * 0.8f)), hi = int(std::ceil(float(px) * 1.25f));
    TextTexture* best = nullptr;
    for (auto n = m_Text.lower_bound(std::make_tuple(line, lo, false, 0u, 0u, 0));
         n != m_Text.end() && std::get<0>(n->first) == line && std::get<1>(n->first) <= hi; ++n) {
        const auto& k = n->first;
        if (std::get<2>(k) != bold || std::get<3>(k) != rgb || std::get<4>(k) != outline) continue;
        if (!n->second.texture || n->second.lastUsed + 1 < m_Frame) continue;
        if (!best || std::abs(std::get<1>(k) - px) < std::abs(best->px - px)) best = &n->second;
    }
    if (best) best->lastUsed = m_Frame;
    return best;
}

void DrawBackend::AdoptText(TextTexture& t, SDL_Surface* surface) {
    if (!surface) return;  // nothing to show (blank), or no font
    t.texture = SDL_CreateTextureFromSurface(m_Renderer, surface);
    t.width = surface->w;
    t.height = surface->h;
    SDL_FreeSurface(surface);
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    }
    ++m_Counters.textLines;
    m_MadeText = true;
}

void DrawBackend::UploadText() {
    auto done = m_TextInbox->TakeDone();
    if (done.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    for (auto& [id, surface] : done) {
        auto job = m_TextJobs.find(id);
        auto it = job == m_TextJobs.end() ? m_Text.end() : m_Text.find(job->second);
        if (job != m_TextJobs.end()) m_TextJobs.erase(job);
        if (it == m_Text.end() || it->second.job != id) {  // let go meanwhile
            if (surface) SDL_FreeSurface(surface);
            continue;
        }
        it->second.job = 0;
        AdoptText(it->second, surface);
    }
    m_Counters.textMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

DrawBackend::TextTexture* DrawBackend::TextPicture(const TextView& key, const TextTexture& fresh,
                                                   std::function<SDL_Surface*()> make, bool allowNearby) {
    auto it = m_Text.find(key);
    if (!m_Sprites.Streaming() && !m_Preparing) {  // made here and now
        const auto start = std::chrono::steady_clock::now();
        if (it == m_Text.end()) it = m_Text.emplace(TextKey(key), fresh).first;
        TextTexture& t = it->second;
        t = fresh;
        t.lastUsed = m_Frame;
        AdoptText(t, make());
        m_Counters.textMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return t.texture ? &t : nullptr;
    }
    if (it == m_Text.end()) {
        if (allowNearby && !m_Preparing) {
            // While a zoom changes the size every frame, the line drawn last frame is drawn
            // scaled; the new size is made once it has been asked for a few frames in a row.
            auto at = m_TextAsked.find(key);
            if (at == m_TextAsked.end()) at = m_TextAsked.emplace(TextKey(key), Asked{}).first;
            auto& asked = at->second;
            if (asked.last + 1 < m_Frame) asked.since = m_Frame;
            asked.last = m_Frame;
            if (m_Frame - asked.since < kTextSettleFrames)
                if (TextTexture* near = NearbySize(key)) return near;
        }
        // Rasterised on the picture threads; the drawing thread only makes the texture.
        it = m_Text.emplace(TextKey(key), fresh).first;
        TextTexture& t = it->second;
        t.job = ++m_NextTextJob;
        m_TextJobs.emplace(t.job, it->first);
        RasterInbox::Job job;
        job.id = t.job;
        job.make = std::move(make);
        m_TextInbox->Push(job);
    }
    it->second.lastUsed = m_Frame;  // still on its way
    return allowNearby ? NearbySize(key) : nullptr;
}

DrawBackend::TextTexture* DrawBackend::MadeText(const TextView& key, bool& made) {
    auto it = m_Text.find(key);
    made = it != m_Text.end() && it->second.job == 0;
    if (!made) return nullptr;
    it->second.lastUsed = m_Frame;
    return it->second.texture ? &it->second : nullptr;
}

DrawBackend::TextTexture* DrawBackend::TextLine(std::string_view line, int px, bool bold, Color color, Color outline,
                                                int outlinePx, uint64_t place) {
    Color opaque{color.r, color.g, color.b, 1};
    const TextView key{line, px, bold, Pack(opaque), Pack(outline), outlinePx};
    // A line already made is found without copying its text or building its maker.
    bool made = false;
    TextTexture* t = MadeText(key, made);
    if (!made) {
        TextTexture fresh;
        fresh.px = px;
        t = TextPicture(key, fresh,
                        [line = std::string(line), px, bold, opaque, outline, outlinePx] {
                            return Fonts::RenderLine(line, px, bold, opaque, outline, outlinePx);
                        },
                        true);
    }
    Shown& shown = m_TextShownAt[place];
    if (t) {
        if (auto exact = m_Text.find(key); exact != m_Text.end() && &exact->second == t && shown.key != key)
            shown.key = TextKey(key);
    } else if (shown.frame + 1 >= m_Frame) {
        // On its way: what was drawn here last frame stays on show meanwhile (a counter).
        if (auto old = m_Text.find(shown.key); old != m_Text.end() && old->second.texture) {
            t = &old->second;
            t->lastUsed = m_Frame;
        }
    }
    if (t) shown.frame = m_Frame;
    return t;
}

DrawBackend::TextTexture* DrawBackend::DigitStrip(bool persian, int px, bool bold, Color color, Color outline,
                                                  int outlinePx) {
    Color opaque{color.r, color.g, color.b, 1};
    // Named so that no line of text can be the same key.
    const TextView key{persian ? "\x1F" "digits-fa" : "\x1F" "digits-latin", px, bold, Pack(opaque), Pack(outline), outlinePx};
    bool made = false;
    if (TextTexture* t = MadeText(key, made); made) return t;
    TextTexture fresh;
    fresh.px = px;
    int widest = 0;
    for (size_t i = 0; i < kStripGlyphs; ++i) {
        fresh.advance[i] = Fonts::LineWidth(StripGlyph(persian, i), px, bold);
        widest = std::max(widest, fresh.advance[i]);
    }
    // Room for a glyph reaching past its advance, and for its outline on both sides.
    fresh.cell = widest + 2 * outlinePx + px / 3;
    return TextPicture(key, fresh,
                       [persian, px, bold, opaque, outline, outlinePx, cell = fresh.cell] {
                           return MakeDigitStrip(persian, px, bold, opaque, outline, outlinePx, cell);
                       },
                       false);
}

void DrawBackend::DrawText(const DrawItem& it) {
    if (it.text.empty() || it.color.a <= 0) return;
    const float ppu = m_PixelsPerUnit;
    // Rasterised at the size it settles at; while a scale tween runs, that picture is drawn scaled.
    const int drawnPx = std::clamp(int(std::lround(it.fontSize * ppu)), 1, 1024);
    const int px = it.restFontSize > 0 ? std::clamp(int(std::lround(it.restFontSize * ppu)), 1, 1024) : drawnPx;
    const float drawScale = px == drawnPx ? 1.f : it.fontSize * ppu / float(px);
    Color color = it.grey ? GreyOf(it.color) : it.color;
    Color outline = it.grey ? GreyOf(it.outline) : it.outline;
    int outlinePx = outline.a > 0 ? std::max(1, int(std::lround(px * 0.08f))) : 0;

    const std::string_view text = it.text;
    const size_t lineCount = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    const float skip = float(Fonts::LineSkip(px, it.bold)) * drawScale;
    const float boxW = std::fabs(it.size.x) * ppu, boxH = std::fabs(it.size.y) * ppu;
    const Vec2 pivotPx = ToPixels(it.center);
    const float left = pivotPx.x - it.pivot.x * boxW, top = pivotPx.y - (1 - it.pivot.y) * boxH;
    const float blockH = skip * float(lineCount);
    // Off the output: nothing to draw, and no text picture to make.
    const Vec2 out = OutputSize();
    const float reach = std::max(boxW, boxH) + blockH;  // generous for long lines and turns
    if (left > out.x + reach || left + boxW < -reach || top > out.y + reach || top + boxH < -reach) return;
    float y = it.vAlign == TextAlign::Start ? top
              : it.vAlign == TextAlign::End ? top + boxH - blockH
                                            : top + (boxH - blockH) * 0.5f;
    uint64_t lineIndex = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineIndex;
        std::array<uint8_t, 16> cells;
        size_t count = 0;
        bool persian = false;
        if (it.digitStrip && StripCells(line, cells, count, persian)) {
            TextTexture* s = DigitStrip(persian, px, it.bold, color, outline, outlinePx);
            if (s && !m_Preparing) {
                const bool outlined = outline.a > 0 && outlinePx > 0;
                const float k = drawScale, rowH = float(s->height) / (outlined ? 2.f : 1.f);
                int advance = 0;
                for (size_t i = 0; i < count; ++i) advance += s->advance[cells[i]];
                const float w = float(advance + 2 * outlinePx) * k, h = rowH * k, o = float(outlinePx) * k;
                const float x = std::round(it.hAlign == TextAlign::Start ? left - o
                                           : it.hAlign == TextAlign::End ? left + boxW - w + o
                                                                         : left + (boxW - w) * 0.5f);
                const float top = std::round(y + (skip - h) * 0.5f);
                SDL_SetTextureColorMod(s->texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(s->texture, Byte(color.a));
                for (int row = 0; row < (outlined ? 2 : 1); ++row) {
                    int pen = 0;
                    for (size_t i = 0; i < count; ++i) {
                        SDL_Rect src{int(cells[i]) * s->cell, int(float(row) * rowH), s->cell, int(rowH)};
                        SDL_FRect dst{x + float(pen) * k, top, float(s->cell) * k, h};
                        SDL_FPoint center{pivotPx.x - dst.x, pivotPx.y - dst.y};
                        SDL_RenderCopyExF(m_Renderer, s->texture, &src, &dst, -double(it.rotation), &center, SDL_FLIP_NONE);
                        Submitted(s->texture);
                        pen += s->advance[cells[i]];
                    }
                }
            }
            y += skip;
            continue;
        }
        // Where this line is drawn, so a new text there shows the old one until it arrives.
        const uint64_t place = (uint64_t(uint32_t(std::lround(pivotPx.x))) * 0x9E3779B97F4A7C15ull) ^
                               (uint64_t(uint32_t(std::lround(pivotPx.y))) << 32) ^ (lineIndex << 20) ^ uint64_t(px) ^
                               (uint64_t(Pack(color)) * 0xC2B2AE3D27D4EB4Full);
        TextTexture* t = line.empty() ? nullptr : TextLine(line, px, it.bold, color, outline, outlinePx, place);
        if (t && !m_Preparing) {
            // A nearby size (a zoom), or the settled size during a scale tween, scaled.
            const float k = (t->px > 0 ? float(px) / float(t->px) : 1.f) * drawScale;
            float w = float(t->width) * k, h = float(t->height) * k, o = float(outlinePx) * drawScale;
            float x = it.hAlign == TextAlign::Start ? left - o
                      : it.hAlign == TextAlign::End ? left + boxW - w + o
                                                    : left + (boxW - w) * 0.5f;
            SDL_FRect dst{std::round(x), std::round(y + (skip - h) * 0.5f), w, h};
            SDL_FPoint center{pivotPx.x - dst.x, pivotPx.y - dst.y};
            SDL_SetTextureColorMod(t->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t->texture, Byte(color.a));
            SDL_RenderCopyExF(m_Renderer, t->texture, nullptr, &dst, -double(it.rotation), &center, SDL_FLIP_NONE);
            Submitted(t->texture);
        }
        y += skip;
    }
}

void DrawBackend::Submitted(SDL_Texture* texture) {
    ++m_Counters.drawCalls;
    if (texture) m_DrawnFrom.push_back(texture);
}

void DrawBackend::EndFrame() {
    std::sort(m_DrawnFrom.begin(), m_DrawnFrom.end());
    m_Counters.textures = int(std::unique(m_DrawnFrom.begin(), m_DrawnFrom.end()) - m_DrawnFrom.begin());
    m_DrawnFrom.clear();
    m_LastCounters = m_Counters;
    m_Counters = {};
    // A picture on its way lands in a later frame, and one that landed shows in this one.
    const bool pending = m_Sprites.PendingCount() > 0 || !m_TextJobs.empty();
    m_FrameChanged = m_Signature.Value() != m_LastSignature || m_MadeText || pending || m_WasPending;
    m_LastSignature = m_Signature.Value();
    m_Signature.Reset();
    m_MadeText = false;
    m_WasPending = pending;
    m_Sprites.EndFrame();
    ++m_Frame;
    if (m_Frame % 120 != 0) return;
    for (auto it = m_Text.begin(); it != m_Text.end();) {
        auto next = std::next(it);
        if (m_Frame - it->second.lastUsed > 240) DropText(it);
        it = next;
    }
    std::erase_if(m_TextShownAt, [this](const auto& entry) { return entry.second.frame + 120 < m_Frame; });
}

}  // namespace tv
