#pragma once
// Turning a picture file into pixels at a given size, on the calling thread or on the
// background raster threads. Only surfaces are made here; textures belong to a renderer and
// are made on the main thread from what these return.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Math.h"

struct SDL_Surface;

namespace tv {

namespace SpriteFiles {
struct Info;
}

// The picture at `width` x `height` pixels (an SVG) or at its own size (a PNG), ARGB8888,
// greyed when asked. With a `part` (in the picture's units, from its top-left corner), only
// that part of an SVG fills the pixels (a tile of a picture drawn very large). nullptr when
// it does not decode.
SDL_Surface* RasterisePicture(const SpriteFiles::Info& info, int width, int height, bool grey, Rect part = {});

// The SVG text showing only `part` of the picture (units from its top-left corner).
std::string SvgPart(const std::string& svgText, Vec2 pictureSize, Rect part);

// Raster jobs of one owner (a sprite cache, a renderer's text lines) and the surfaces they produced. Jobs run on a
// few shared threads; jobs dropped by CancelQueued() never run, and surfaces that arrive
// after Close() are freed.
class RasterInbox : public std::enable_shared_from_this<RasterInbox> {
public:
    struct Job {
        uint64_t id = 0;
        const SpriteFiles::Info* info = nullptr;  // lives as long as the process
        int width = 0, height = 0;
        bool grey = false;
        Rect part;  // w == 0: the whole picture
        std::function<SDL_Surface*()> make;  // set: other pixels instead of a picture (a text line)
    };
    struct Done {
        uint64_t id = 0;
        SDL_Surface* surface = nullptr;
    };

    static std::shared_ptr<RasterInbox> Create();
    ~RasterInbox();

    void Push(const Job& job);
    // Finished surfaces, oldest first; the caller owns them.
    std::vector<Done> TakeDone();
    // Blocks until every job asked so far is done or skipped, at most `timeoutMs`.
    bool WaitIdle(double timeoutMs);
    // Blocks until a surface is done (or nothing is left to do), at most `timeoutMs`.
    void WaitAny(double timeoutMs);
    // Jobs not yet started are dropped (their ids never come back).
    void CancelQueued();
    // The owner is going: surfaces still in flight are freed when they arrive.
    void Close();
    size_t InFlight() const;

private:
    RasterInbox() = default;
    friend class RasterThreads;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Job> m_Queue;
    std::vector<Done> m_Done;
    size_t m_Running = 0;
    bool m_Closed = false;
};

}  // namespace tv
