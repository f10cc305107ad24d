#pragma once
// The window (or the off-screen surface of a headless run), the SDL renderer that draws into it,
// and the device events turned into the engine's input queue.
//
// Sizes are output pixels: on a high-DPI screen the window may be 1280x720 points while the
// renderer draws 2560x1440 pixels; everything the engine sees (InputQueue positions, the screen
// size, cameras) is in output pixels, so a finger lands on what it touches at any density.
#include "engine/core/input.hpp"

#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sky {

/// How to open the platform. Defaults suit a desktop run of the game.
struct PlatformOptions {
    /// No window: the SDL software renderer draws into an off-screen surface of width x height.
    bool headless = false;
    /// A window run refuses SDL's stand-in video drivers ("offscreen", "dummy") unless they were
    /// asked for through SDL_VIDEODRIVER: without a display SDL falls back to them silently and
    /// the game would run unseen. Open then fails naming the missing display, and the app can run
    /// headless instead, saying so.
    bool requireDisplay = true;
    int width = 1280; // window size in points (headless: surface size in pixels); landscape
    int height = 720;
    bool vsync = true;
    bool fullscreen = false; // desktop fullscreen; F11 toggles it while running
    std::string title = "Skylift";
};

class Platform {
public:
    Platform() = default;
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Opens the window and its renderer (or the headless surface). On failure returns false,
    /// sets `error` to what went wrong and leaves nothing open. Opening twice is refused.
    bool Open(const PlatformOptions& options, std::string& error);
    bool IsOpen() const { return renderer_ != nullptr; }
    bool Headless() const { return headless_; }

    /// Turns pending SDL events into input events stamped `now` (unscaled seconds of the run):
    /// the mouse is finger 0 while a button is held, touch fingers are 1, 2, ... in the order they
    /// land; keys are Key events named "back" (Escape, Android back), "space", "a".."z", "0".."9",
    /// "f1".."f12", "return", "tab", "left", "right", "up", "down". F11 also toggles fullscreen.
    /// Other keys come once, when pressed; "back" comes again on every call while it is held,
    /// because a scene's back-key handler looks for it in every frame it is held down (a held
    /// key's own repeats start late and come at the keyboard's rate, not the frame's).
    /// Keeps `q`'s screen size equal to the output size. False once the window was closed (quit).
    bool PumpEvents(InputQueue& q, double now);
    bool QuitRequested() const { return quit_; }

    /// The window has the keyboard focus (always true headless).
    bool Focused() const { return focused_; }
    /// The window is minimised or hidden, so nothing drawn would be seen (false headless).
    bool Minimised() const { return minimised_; }
    /// Sleeps until an SDL event arrives or `ms` milliseconds pass (a minimised window's loop).
    void WaitForEvent(int ms);
    /// Whether Present waits for the display's refresh (false headless, and for a renderer that
    /// cannot, such as the software one on a bare X server): the app's loop paces itself then.
    bool PresentWaitsForRefresh() const { return vsyncActive_; }
    /// The refresh rate of the window's display in Hz (60 when it cannot be told).
    int RefreshRate() const;
    /// The SDL video driver of the window ("x11", "wayland" ...; "" headless).
    const std::string& VideoDriver() const { return videoDriver_; }

    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }
    /// Output size in pixels (what the renderer draws into).
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Starts a frame: the renderer draws into the frame buffer from here until Present. The frame
    /// is kept after Present so a screenshot shows exactly what was shown.
    void BeginFrame();
    /// Shows the frame drawn since BeginFrame (headless: keeps it on the surface).
    void Present();
    /// Writes the last presented frame (or the frame being drawn, before its Present) as PNG.
    bool SaveScreenshot(const std::string& png, std::string& error);
    /// The frame as 32-bit RGBA bytes, row by row from the top; false and `error` on failure.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error);

    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    /// Closes the window and the renderer; safe to call twice.
    void Close();

private:
    void UpdateOutputSize();
    bool EnsureFrameTarget();
    int FingerFor(long long sdlFinger, bool allocate);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless target
    SDL_Texture* frame_ = nullptr;   // windowed: the frame buffer kept between frames
    bool headless_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool backHeld_ = false;
    bool vsyncActive_ = false;
    std::string videoDriver_;
    bool fullscreen_ = false;
    bool quit_ = false;
    bool sdlVideo_ = false;
    bool frameTargetFailed_ = false;
    unsigned initialised_ = 0; // SDL subsystems this platform started
    bool mouseDown_ = false;
    int width_ = 0, height_ = 0;
    int windowW_ = 0, windowH_ = 0;
    std::vector<long long> fingers_; // SDL finger ids by our finger number - 1; -1 = free
};

} // namespace sky
