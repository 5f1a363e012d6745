/*
 * Draws scenes into a memory surface with SDL's software renderer, and turns the result into
 * colours, a PNG file or PNG bytes. RenderSceneToPng ties it together: it builds an
 * OffscreenImage, draws through its backend, then saves the surface. Reading or saving starts with
 * a flush, because SDL may still hold queued draw calls. Surfaces store the top row first while
 * callers count y from the bottom, so the Pixel methods flip the row.
 */
#include "platform/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "core/Log.h"
#include "platform/Input.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/RenderScene.h"

namespace tv {

// Each step needs the one before it: surface, renderer, backend. A failure returns early with the
// backend still null, which is what Ok() reports.
OffscreenImage::OffscreenImage(int width, int height) : m_Width(width), m_Height(height) {
    if (width <= 0 || height <= 0) {
        Log::Errorf("off-screen picture: bad size {}x{}", width, height);
        return;
    }
    // SDL reads this hint when a texture is created, so it has to be set before any are made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m_Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_Surface) m_Renderer = SDL_CreateSoftwareRenderer(m_Surface);
    if (!m_Renderer) {
        Log::Errorf("off-screen picture: no software renderer: {}", SDL_GetError());
        return;
    }
    m_Backend = std::make_unique<DrawBackend>(m_Renderer);
}

OffscreenImage::~OffscreenImage() {
    // Reverse order of creation: the backend was given the renderer, and the renderer draws into
    // the surface.
    m_Backend.reset();
    if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
    if (m_Surface) SDL_FreeSurface(m_Surface);
}

Color OffscreenImage::Pixel(int x, int y) const {
    if (!m_Surface || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color::Clear();
    SDL_RenderFlush(m_Renderer);
    // With a height of 100, y = 0 reads row 99, the bottom one.
    int row = m_Height - 1 - y;
    // The pitch is in bytes and may include padding, so it is divided by 4 to step in whole pixels
    // rather than using the width.
    uint32_t p = static_cast<const uint32_t*>(m_Surface->pixels)[row * (m_Surface->pitch / 4) + x];
    return Color{float((p >> 16) & 0xFF) / 255.f, float((p >> 8) & 0xFF) / 255.f, float(p & 0xFF) / 255.f,
                 float(p >> 24) / 255.f};
}

bool OffscreenImage::SavePng(const std::string& path) const {
    if (!m_Surface) return false;
    SDL_RenderFlush(m_Renderer);
    if (IMG_SavePNG(m_Surface, path.c_str()) != 0) {
        Log::Errorf("screenshot {}: {}", path, IMG_GetError());
        return false;
    }
    return true;
}

std::string OffscreenImage::PngBytes() const {
    if (!m_Surface) return {};
    SDL_RenderFlush(m_Renderer);
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return {};
    // The stream only carries a pointer to the local string, so it must be closed before this
    // method returns.
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not bytes; a smaller number would count as a
        // failed write.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    // The 1 has SDL_image close the stream, which runs the close callback above and frees it.
    if (IMG_SavePNG_RW(m_Surface, rw, 1) != 0) {
        Log::Errorf("picture: cannot encode a PNG: {}", IMG_GetError());
        return {};
    }
    return bytes;
}

bool PictureDecodes(const std::string& bytes) {
    // Reads the caller's bytes in place; empty input gives no stream and so false.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    bool ok = s && s->w > 0 && s->h > 0;
    if (s) SDL_FreeSurface(s);
    return ok;
}

Color PngPicture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // In a 3 x 2 picture, (1, 0) is index (2 - 1 - 0) * 3 + 1 = 4, in the second stored row.
    return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
}

bool LoadPng(const std::string& path, PngPicture& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // Brings every source format, palettes included, to the one layout the shifts below rely on.
    // Until this succeeds, out is left untouched.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
            out.pixels[size_t(y) * size_t(s->w) + size_t(x)] =
                Color{float((p >> 16) & 0xFF) / 255.f, float((p >> 8) & 0xFF) / 255.f, float(p & 0xFF) / 255.f,
                      float(p >> 24) / 255.f};
        }
    SDL_FreeSurface(s);
    return true;
}

bool RenderSceneToPng(Scene& scene, int width, int height, const std::string& pngPath) {
    OffscreenImage image(width, height);
    if (!image.Ok()) return false;
    const int oldW = Screen::width, oldH = Screen::height;
    Screen::width = width;
    Screen::height = height;
    RenderScene(scene, image.Backend());
    // Put back before saving, so a failed save also leaves the old screen size in place.
    Screen::width = oldW;
    Screen::height = oldH;
    return image.SavePng(pngPath);
}

}  // namespace tv
