#include "platform/render/RoundedPanels.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {
constexpr size_t kMaxDiscs = 64;
}

void RoundedPanels::Release() {
    for (auto& [key, disc] : m_Discs)
        if (disc.texture) SDL_DestroyTexture(disc.texture);
    m_Discs.clear();
}

const RoundedPanels::Disc* RoundedPanels::DiscFor(float radius) {
    const int key = int(std::lround(radius * 4));
    if (auto it = m_Discs.find(key); it != m_Discs.end()) return it->second.texture ? &it->second : nullptr;
    // A panel that grows or shrinks asks for a new radius each frame: the pictures are few
    // and small, so past a handful they are simply all made again.
    if (m_Discs.size() >= kMaxDiscs) Release();
    const float r = float(key) / 4;
    Disc disc;
    disc.half = int(std::ceil(r)) + 1;  // one pixel beyond the soft edge
    const int size = 2 * disc.half;
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888)) {
        // Coverage falls from 1 to 0 over the pixel across the circle, as the soft edge of
        // the shapes drawn with geometry does.
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < size; ++x) {
                float d = std::hypot(float(x) + 0.5f - float(disc.half), float(y) + 0.5f - float(disc.half));
                float a = std::clamp(r + 0.5f - d, 0.f, 1.f);
                row[x] = (Uint32(a * 255.f + 0.5f) << 24) | 0xFFFFFFu;
            }
        }
        disc.texture = SDL_CreateTextureFromSurface(m_Renderer, s);
        SDL_FreeSurface(s);
        if (disc.texture) SDL_SetTextureBlendMode(disc.texture, SDL_BLENDMODE_BLEND);
    }
    auto& kept = m_Discs[key] = disc;
    return kept.texture ? &kept : nullptr;
}

RoundedPanels::Drawn RoundedPanels::Draw(float x0, float y0, float x1, float y1, float radius,
                                         const unsigned char rgba[4]) {
    const Disc* disc = DiscFor(radius);
    if (!disc) return {};
    const int h = disc->half;
    // The corners' centres sit `radius` inside the box; the pieces are whole pixels.
    const float r = float(std::lround(radius * 4)) / 4;
    const int left = int(std::lround(x0 + r)) - h, right = int(std::lround(x1 - r)) + h;
    const int top = int(std::lround(y0 + r)) - h, bottom = int(std::lround(y1 - r)) + h;
    const int midW = right - left - 2 * h, midH = bottom - top - 2 * h;
    if (midW < 0 || midH < 0) return {};
    Drawn drawn{0, disc->texture};
    SDL_SetTextureColorMod(disc->texture, rgba[0], rgba[1], rgba[2]);
    SDL_SetTextureAlphaMod(disc->texture, rgba[3]);
    auto copy = [&](int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
        if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
        SDL_Rect src{sx, sy, sw, sh}, dst{dx, dy, dw, dh};
        SDL_RenderCopy(m_Renderer, disc->texture, &src, &dst);
        ++drawn.calls;
    };
    // Corners, then the four edges from the disc's middle row and column (their soft outer
    // pixels), then the middle.
    copy(0, 0, h, h, left, top, h, h);
    copy(h, 0, h, h, right - h, top, h, h);
    copy(0, h, h, h, left, bottom - h, h, h);
    copy(h, h, h, h, right - h, bottom - h, h, h);
    copy(h - 1, 0, 1, h, left + h, top, midW, h);
    copy(h - 1, h, 1, h, left + h, bottom - h, midW, h);
    copy(0, h - 1, h, 1, left, top + h, h, midH);
    copy(h, h - 1, h, 1, right - h, top + h, h, midH);
    if (midW > 0 && midH > 0) {
        SDL_Rect mid{left + h, top + h, midW, midH};
        SDL_SetRenderDrawColor(m_Renderer, rgba[0], rgba[1], rgba[2], rgba[3]);
        SDL_RenderFillRect(m_Renderer, &mid);
        ++drawn.calls;
    }
    return drawn;
}

}  // namespace tv
