#pragma once
// The game's window: SDL events become Input and Screen state, scenes become pixels.
// Accelerated rendering with vsync where there is a GPU, SDL's software renderer elsewhere.
#include <chrono>
#include <memory>
#include <string>

namespace tv {

class Scene;

class Window {
public:
    // nullptr (and a log line) when no window can be opened.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    ~Window();
    // Feeds this frame's events into Input and Screen (call after Input::BeginFrame()); false
    // once the user closed the window.
    bool PumpEvents();
    void Present(Scene* scene);  // draws the scene (or a plain sky colour) and shows it
    // Present, with the drawn picture read back and saved as a PNG before it is shown.
    bool PresentAndSave(Scene* scene, const std::string& pngPath);
    // Whether the last frame showed anything new: a change on show, input or a window event.
    bool FrameChanged() const;
    // The display paces presents itself (vsync): a cap at or above its rate needs no sleep.
    bool PacedByDisplay(int maxFps) const;
    float RefreshRate() const;  // of the window's display; 0 when unknown
    // Sleeps until `deadline`; with `wakeOnInput` an event ends the wait early (true).
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, bool wakeOnInput);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tv
