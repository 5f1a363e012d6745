#pragma once
// Pictures of scenes without a window, drawn by SDL's software renderer.
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace tv {

class Scene;
class DrawBackend;

// Renders a scene off-screen at that pixel size and writes it as a PNG; Screen::width and
// height match the picture while it is drawn. False (and a log line) on failure.
bool RenderSceneToPng(Scene& scene, int width, int height, const std::string& pngPath);

// A PNG read back (tests and tools check what was written).
struct PngPicture {
    int width = 0, height = 0;
    std::vector<Color> pixels;  // top row first
    // (x, y) counted from the bottom-left corner like Input; clear outside.
    Color Pixel(int x, int y) const;
};
bool LoadPng(const std::string& path, PngPicture& out);

// Whether PNG or JPEG bytes decode into a picture (checked in memory, nothing is kept).
bool PictureDecodes(const std::string& bytes);

// A software-rendered picture with its own draw backend (screenshots, tests).
class OffscreenImage {
public:
    OffscreenImage(int width, int height);
    ~OffscreenImage();
    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;

    bool Ok() const { return m_Backend != nullptr; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    DrawBackend& Backend() { return *m_Backend; }
    // The colour at pixel (x, y), counted from the bottom-left corner like Input.
    Color Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;
    // The picture as PNG bytes, made in memory ("" on failure).
    std::string PngBytes() const;

private:
    int m_Width, m_Height;
    SDL_Surface* m_Surface = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    std::unique_ptr<DrawBackend> m_Backend;
};

}  // namespace tv
