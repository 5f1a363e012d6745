#pragma once
// Upright rounded rectangles as nine pieces: the four corners from a disc picture made once
// per radius (white, tinted when drawn), the edges and the middle as filled rectangles. A
// software renderer then fills each pixel of a panel once, where a triangle fan with soft
// edges covered it several times over.
#include <map>

struct SDL_Renderer;
struct SDL_Texture;

namespace tv {

class RoundedPanels {
public:
    explicit RoundedPanels(SDL_Renderer* renderer) : m_Renderer(renderer) {}
    ~RoundedPanels() { Release(); }
    RoundedPanels(const RoundedPanels&) = delete;
    RoundedPanels& operator=(const RoundedPanels&) = delete;

    // What a drawn panel asked of the renderer: its draw calls and the picture they copy from.
    struct Drawn {
        int calls = 0;  // 0: it could not be drawn this way (too small for its corners, no picture)
        SDL_Texture* texture = nullptr;
    };
    // The box in pixels (top-left origin), its corner radius in pixels and colour (0..255).
    Drawn Draw(float x0, float y0, float x1, float y1, float radius, const unsigned char rgba[4]);
    void Release();  // the renderer lost its textures, or memory is wanted back

private:
    struct Disc {
        SDL_Texture* texture = nullptr;
        int half = 0;  // a corner piece is half x half pixels
    };
    const Disc* DiscFor(float radius);

    SDL_Renderer* m_Renderer;
    std::map<int, Disc> m_Discs;  // by radius in quarter pixels
};

}  // namespace tv
