/*
 * Runs the game's window on SDL. Open builds the window, renderer and draw backend in that order,
 * and Impl's destructor takes them down in reverse. Each frame PumpEvents turns queued events into
 * Input and Screen state, then Present or PresentAndSave draws a scene and shows it. WaitUntil can
 * end on an event, which it parks in `early` for the next PumpEvents, so pump between two waking
 * waits or the parked event is overwritten.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <optional>
#include <thread>

#include "core/Log.h"
#include "platform/Input.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/RenderScene.h"

namespace tv {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DrawBackend> backend;
    bool ownsVideo = false;
    bool closed = false;
    bool vsync = false;
    bool hadInput = false;  // in this frame's events
    std::optional<SDL_Event> early;  // the event that ended a wait, read with the next frame's
    std::map<SDL_FingerID, int> fingers;  // SDL finger -> our small touch id
    // Output size in pixels and window size in SDL's window units; they differ on high-density
    // displays, and ToScreen converts between them.
    int outW = 0, outH = 0, winW = 0, winH = 0;

    ~Impl() {
        // The backend was built on the renderer and the renderer on the window, so each goes
        // before what it rests on. Open's early returns also pass through here, hence the null
        // checks.
        backend.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void RefreshSize() {
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        SDL_GetWindowSize(window, &winW, &winH);
        // Screen never reports less than 1, so dividing by it is defined; outW and outH keep the
        // real values, which SaveBackBuffer tests for zero.
        Screen::width = std::max(outW, 1);
        Screen::height = std::max(outH, 1);
    }

    void Draw(Scene* scene) {
        if (scene) RenderScene(*scene, *backend);
        else backend->Clear(Color::FromHex("#7EC8F2"));
    }

    void Show() {
        SDL_RenderPresent(renderer);
        backend->EndFrame();
    }

    // The back buffer as drawn so far (before it is shown: afterwards drivers may drop it).
    bool SaveBackBuffer(const std::string& pngPath) {
        if (outW <= 0 || outH <= 0) return false;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
        bool ok = rc == 0 && IMG_SavePNG(s, pngPath.c_str()) == 0;
        if (!ok) Log::Errorf("window: cannot save {}: {}", pngPath, SDL_GetError());
        SDL_FreeSurface(s);
        return ok;
    }

    // Window coordinates to bottom-left-origin pixels.
    Vec2 ToScreen(float x, float y) const {
        float sx = winW > 0 ? float(outW) / float(winW) : 1, sy = winH > 0 ? float(outH) / float(winH) : 1;
        // SDL counts y downwards from the top. With a 600 high window and 1200 output rows, y = 0
        // gives 1199 and y = 100 gives 1199 - 200 = 999.
        return {x * sx, float(outH) - 1 - y * sy};
    }

    int FingerId(SDL_FingerID sdl) {
        if (auto it = fingers.find(sdl); it != fingers.end()) return it->second;
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](auto& f) { return f.second == id; })) ++id;
        // Takes the smallest id not in use: with fingers 0 and 1 down, lifting 0 makes the next
        // new finger 0 again, while the other keeps 1.
        fingers[sdl] = id;
        return id;
    }

    static std::string KeyName(SDL_Scancode code) {
        std::string name = SDL_GetScancodeName(code);
        // Scancodes name the key's place, not the letter the layout puts there; "Left Shift"
        // becomes "left shift". A key SDL has no name for gives an empty string, which PumpEvents
        // skips.
        for (auto& c : name) c = char(std::tolower((unsigned char)c));
        return name;
    }
};

Window::Window(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    auto impl = std::make_unique<Impl>();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Errorf("window: no video: {}", SDL_GetError());
            return nullptr;
        }
        // Only a window that started the video subsystem shuts it down again.
        impl->ownsVideo = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Drawn in software, the window's pixels go to the display as they are (X11 shared
    // memory): SDL would otherwise upload them to an OpenGL texture every frame, which
    // without a GPU is Mesa's software GL with a thread per core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width > 0 ? width : 1280, height > 0 ? height : 720, SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        Log::Errorf("window: cannot open: {}", SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) {
        Log::Infof("window: no accelerated renderer ({}), drawing in software", SDL_GetError());
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        Log::Errorf("window: no renderer: {}", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    // Vsync was only a request, so the flag is read back from the renderer that was really
    // created; PacedByDisplay relies on it.
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Infof("window: {}x{} with the {} renderer", width, height, info.name ? info.name : "?");
    impl->backend = std::make_unique<DrawBackend>(impl->renderer);
    impl->backend->Sprites().SetStreaming(true);
    impl->RefreshSize();
    SDL_StartTextInput();
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PumpEvents() {
    Impl& w = *m_Impl;
    w.hadInput = false;
    auto next = [&w](SDL_Event& e) {
        // The event that ended a wait has already left SDL's queue, so it is handed out first to
        // keep the order of arrival.
        if (!w.early) return SDL_PollEvent(&e) == 1;
        e = *w.early;
        w.early.reset();
        return true;
    };
    SDL_Event e;
    while (next(e)) {
        // The range of type numbers takes in keyboard, text, mouse, controller and touch events.
        // Key repeats count here too, although they do not reach SetKey.
        if ((e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) || e.type == SDL_WINDOWEVENT) w.hadInput = true;
        switch (e.type) {
            case SDL_QUIT: w.closed = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) w.closed = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) w.RefreshSize();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // After a reset the textures or their contents may be lost, so the backend has to
                // let go of them.
                w.backend->ReleaseTextures();
                w.RefreshSize();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                if (auto name = Impl::KeyName(e.key.keysym.scancode); !name.empty())
                    Input::SetKey(name, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION: Input::SetMousePosition(w.ToScreen(float(e.motion.x), float(e.motion.y))); break;
            case SDL_MOUSEWHEEL: {
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                // A flipped wheel reports both axes reversed; the factor undoes that.
                Input::AddMouseScroll(Vec2{float(e.wheel.x), float(e.wheel.y)} * flip);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                             : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                // The position goes in before the button, so a press is registered where it
                // happened. Buttons other than left, right and middle only move the pointer.
                Input::SetMousePosition(w.ToScreen(float(e.button.x), float(e.button.y)));
                if (button >= 0) Input::SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Input::SetTouchSupported(true);
                // Finger positions run from 0 to 1 with y downwards: y = 0.25 on 720 rows gives
                // 0.75 * 720 = 540 from the bottom.
                Vec2 p{e.tfinger.x * float(w.outW), (1 - e.tfinger.y) * float(w.outH)};
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
                Input::SetTouch(w.FingerId(e.tfinger.fingerId), p, phase);
                // Erased only after SetTouch has used the id for the Ended phase; this frees the
                // number for a later finger.
                if (e.type == SDL_FINGERUP) w.fingers.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
            default: break;
        }
    }
    return !w.closed;
}

void Window::Present(Scene* scene) {
    m_Impl->Draw(scene);
    m_Impl->Show();
}

bool Window::PresentAndSave(Scene* scene, const std::string& pngPath) {
    m_Impl->Draw(scene);
    // Must come between Draw and Show, since the back buffer may be gone once presented.
    bool ok = m_Impl->SaveBackBuffer(pngPath);
    m_Impl->Show();
    return ok;
}

bool Window::FrameChanged() const { return m_Impl->hadInput || m_Impl->backend->FrameChanged(); }

float Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(m_Impl->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return float(mode.refresh_rate);
}

bool Window::PacedByDisplay(int maxFps) const {
    float rate = RefreshRate();
    // On a 60 Hz display with vsync, a cap of 60 or 120, or none (0 or less), gives true; a cap of
    // 30 gives false, so the caller has to wait itself.
    return m_Impl->vsync && rate > 0 && (maxFps <= 0 || float(maxFps) >= rate);
}

bool Window::WaitUntil(std::chrono::steady_clock::time_point deadline, bool wakeOnInput) {
    using namespace std::chrono;
    if (!wakeOnInput) {
        std::this_thread::sleep_until(deadline);
        return false;
    }
    for (;;) {
        // The cast drops fractions, so with less than a millisecond left the wait ends slightly
        // early. A timeout loops back here to check the clock again.
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return false;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, int(left)) == 1) {
            m_Impl->early = e;
            return true;
        }
    }
}

}  // namespace tv
