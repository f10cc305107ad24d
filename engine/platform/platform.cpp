/*
 * Starts SDL with either a window or an off-screen surface, puts a renderer on it, and turns
 * device events into InputQueue entries. Open builds these in order, and a null renderer_ or
 * window_ makes the later methods return early. A frame is BeginFrame, the caller's drawing, then
 * Present; in a window the drawing goes to the frame_ texture, which Present copies to the window
 * and ReadPixels can still read afterwards. UpdateOutputSize keeps the pixel and point sizes that
 * scale mouse and touch positions. Close releases everything, for the destructor and for an Open
 * that fails after SDL has started.
 */
#include "engine/platform/platform.hpp"

#include "engine/core/log.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace sky {

namespace {

// Our key names: short, lower case, layout-aware for letters (the key that prints "a" is "a").
std::string KeyName(const SDL_Keysym& k) {
    // An empty result means the key has no name here, and PumpEvents then pushes nothing for it.
    SDL_Keycode s = k.sym;
    if (s == SDLK_ESCAPE || s == SDLK_AC_BACK) return "back";
    // SDL's letter keycodes are consecutive, so the offset from SDLK_a picks the letter: SDLK_c is
    // 2 past it and gives "c".
    if (s >= SDLK_a && s <= SDLK_z) return std::string(1, static_cast<char>('a' + (s - SDLK_a)));
    if (s >= SDLK_0 && s <= SDLK_9) return std::string(1, static_cast<char>('0' + (s - SDLK_0)));
    // The function keycodes are consecutive too: SDLK_F11 is 10 past SDLK_F1, so the name is
    // "f11".
    if (s >= SDLK_F1 && s <= SDLK_F12) return "f" + std::to_string(1 + (s - SDLK_F1));
    switch (s) {
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: return "return";
    case SDLK_TAB: return "tab";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_BACKSPACE: return "backspace";
    default: return "";
    }
}

} // namespace

Platform::~Platform() { Close(); }

// Checks the options first, then starts SDL, then makes the drawing target and its renderer.
// Failures before SDL_InitSubSystem succeeds just return, since nothing is held yet; later ones
// write the error and then call Close to release what was already made.
bool Platform::Open(const PlatformOptions& o, std::string& error) {
    if (IsOpen()) {
        error = "the platform is already open";
        return false;
    }
    if (o.width <= 0 || o.height <= 0 || o.width > 16384 || o.height > 16384) {
        error = "window size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                " is not usable (each side must be 1 to 16384 pixels)";
        return false;
    }
    // Set before anything is created, because UpdateOutputSize and EnsureFrameTarget choose their
    // path by it.
    headless_ = o.headless;
    quit_ = false;
    fullscreen_ = false;
    // Touches are read as touches; letting SDL turn them into mouse events too would make one
    // finger land twice (as finger 0 and finger 1).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The hints go in before SDL starts and before the window and renderer exist, so they are in
    // force when those are made.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With this, Android's back button arrives as an SDLK_AC_BACK key event, which KeyName maps to
    // "back", instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not asked for.
    const bool driverAsked = asked && *asked;
    if (!headless_ && o.requireDisplay && !driverAsked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        // Nothing to show a window on. Asking SDL anyway only makes the display libraries print
        // their own complaints before SDL settles on a driver that draws nowhere.
        error = "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
        return false;
    }
    // A headless run leaves the video subsystem alone, so it needs no display at all.
    Uint32 systems = headless_ ? (SDL_INIT_EVENTS | SDL_INIT_TIMER) : (SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (SDL_InitSubSystem(systems) != 0) {
        error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    sdlVideo_ = !headless_;
    // Recorded only once the start has succeeded, so Close quits exactly the subsystems that were
    // started here.
    initialised_ = systems;
    focused_ = true;
    minimised_ = false;
    backHeld_ = false;
    vsyncActive_ = false;
    videoDriver_.clear();
    if (!headless_) {
        const char* driver = SDL_GetCurrentVideoDriver();
        videoDriver_ = driver ? driver : "";
        // SDL can start successfully on a driver that shows nothing, so success alone does not
        // prove there is a display. This catches the case where DISPLAY is set but leads nowhere.
        bool standIn = videoDriver_ == "offscreen" || videoDriver_ == "dummy";
        if (o.requireDisplay && standIn && !driverAsked) {
            error = "there is no display to open a window on (SDL found only its '" + videoDriver_ +
                    "' video driver: the display named by DISPLAY or WAYLAND_DISPLAY cannot be reached)";
            Close();
            return false;
        }
    }

    if (headless_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error = std::string("cannot make the off-screen surface: ") + SDL_GetError();
            Close();
            return false;
        }
        // The renderer draws straight into surface_, so the surface has to outlive it; Close
        // destroys them in that order.
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot make the software renderer: ") + SDL_GetError();
            Close();
            return false;
        }
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            Close();
            return false;
        }
        fullscreen_ = o.fullscreen;
        Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        if (!renderer_) {
            // No GPU driver (a virtual machine, a bare X server): the software renderer still draws.
            Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
            // The failed attempt returned null, so nothing has to be released before this second
            // try.
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
            Close();
            return false;
        }
        SDL_RendererInfo info{};
        // Asks the renderer what it really got instead of trusting the request: vsync counts only
        // if it was wanted, the renderer reports it, and drawing is not in software. The app's
        // loop relies on this to know whether it must pace itself.
        vsyncActive_ = o.vsync && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                       !(info.flags & SDL_RENDERER_SOFTWARE);
        // Reads the starting state from the window itself; after this, PumpEvents keeps minimised_
        // current from window events.
        Uint32 wflags = SDL_GetWindowFlags(window_);
        minimised_ = (wflags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    }
    // Makes filled shapes and lines honour their alpha; SDL's default for them is to overwrite.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Fills in the sizes now, so Width, Height and mouse scaling are right before the first frame
    // or event.
    UpdateOutputSize();
    return true;
}

// Keeps two sizes: windowW_ and windowH_ in points, width_ and height_ in pixels. On a
// high-density screen they may be 1280x720 and 2560x1440. If the renderer cannot tell its size,
// pixels are taken to equal points.
void Platform::UpdateOutputSize() {
    if (!renderer_) return;
    if (headless_) {
        width_ = windowW_ = surface_->w;
        height_ = windowH_ = surface_->h;
        return;
    }
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    } else {
        width_ = windowW_;
        height_ = windowH_;
    }
}

// Maps an SDL finger id to a small number, the slot index plus one, as 0 belongs to the mouse. If
// A and B are down they are 1 and 2; when A lifts, its slot becomes -1, B stays 2, and a new
// finger C takes 1. An unknown id gives -1 unless allocate is set.
int Platform::FingerFor(long long sdlFinger, bool allocate) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == sdlFinger) return static_cast<int>(i) + 1;
    if (!allocate) return -1;
    // The lowest free number, so a second finger is 2 again after the first two were lifted.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = sdlFinger;
            return static_cast<int>(i) + 1;
        }
    // No slot is free, so the list grows by one and its new size is the finger's number.
    fingers_.push_back(sdlFinger);
    return static_cast<int>(fingers_.size());
}

// Drains SDL's queue in one call and stamps everything it pushes with the same now, so events
// within a call are told apart by order, not by time.
bool Platform::PumpEvents(InputQueue& q, double now) {
    if (!IsOpen()) return false;
    auto push = [&](InputEvent::Type type, int finger, Vec2 pos, std::string key = {}) {
        InputEvent e;
        e.type = type;
        e.time = now;
        e.finger = finger;
        e.position = pos;
        e.key = std::move(key);
        q.Push(std::move(e));
    };
    // Mouse positions come in window points; input is in output pixels.
    auto mouse = [&](int x, int y) {
        // With 2560 pixels across 1280 points the factor is 2, so a click at x = 100 becomes 200.
        // A zero window size gives a factor of 1 and avoids dividing by zero.
        float sx = windowW_ > 0 ? static_cast<float>(width_) / windowW_ : 1.0f;
        float sy = windowH_ > 0 ? static_cast<float>(height_) / windowH_ : 1.0f;
        return Vec2(x * sx, y * sy);
    };
    // Remembers whether this call already pushed "back", so the held-key push after the loop does
    // not double it.
    bool backPushed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL may send both events for one resize; running this twice only reads the same
            // sizes again.
            case SDL_WINDOWEVENT_RESIZED: UpdateOutputSize(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                // The key-up goes to whichever window has the focus now.
                backHeld_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_EXPOSED: minimised_ = false; break;
            default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Drops mouse events that SDL made from touches, as the finger cases below already
            // report those.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            if (window_) SDL_CaptureMouse(SDL_TRUE); // keep the drag when it leaves the window
            push(InputEvent::Type::Down, 0, mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion with no button held is dropped, so hovering produces no input.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            push(InputEvent::Type::Move, 0, mouse(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // An Up is passed on only after a Down was seen, so a release whose press happened
            // elsewhere does not reach the queue.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            if (window_) SDL_CaptureMouse(SDL_FALSE);
            push(InputEvent::Type::Up, 0, mouse(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            int f = FingerFor(static_cast<long long>(e.tfinger.fingerId), true);
            // Touch positions come as fractions of the window, so they scale directly to pixels:
            // 0.5 across 2560 is 1280. The mouse's point-to-pixel factor must not be applied here.
            push(InputEvent::Type::Down, f, Vec2(e.tfinger.x * width_, e.tfinger.y * height_));
            break;
        }
        case SDL_FINGERMOTION: {
            // Only a press hands out a number; motion or release of an unknown finger gives -1 and
            // is ignored.
            int f = FingerFor(static_cast<long long>(e.tfinger.fingerId), false);
            if (f > 0) push(InputEvent::Type::Move, f, Vec2(e.tfinger.x * width_, e.tfinger.y * height_));
            break;
        }
        case SDL_FINGERUP: {
            int f = FingerFor(static_cast<long long>(e.tfinger.fingerId), false);
            if (f > 0) {
                push(InputEvent::Type::Up, f, Vec2(e.tfinger.x * width_, e.tfinger.y * height_));
                // Freed after the Up is pushed; keeping the slot in the list leaves the numbers of
                // the other fingers unchanged.
                fingers_[static_cast<std::size_t>(f - 1)] = -1;
            }
            break;
        }
        case SDL_KEYDOWN: {
            // The keyboard's own repeats are ignored; a held "back" is repeated once per call
            // after the loop instead.
            if (e.key.repeat) break;
            // F11 is still pushed as an "f11" key event below.
            if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
            std::string name = KeyName(e.key.keysym);
            if (name == "back") {
                backHeld_ = true;
                backPushed = true;
            }
            if (!name.empty()) push(InputEvent::Type::Key, 0, Vec2(0, 0), name);
            break;
        }
        case SDL_KEYUP:
            // A press and release within one call still yields one "back", since the press was
            // pushed when it was read.
            if (KeyName(e.key.keysym) == "back") backHeld_ = false;
            break;
        default: break;
        }
    }
    if (backHeld_ && !backPushed) push(InputEvent::Type::Key, 0, Vec2(0, 0), "back");
    // Set after the loop, so a resize handled in this call is already included.
    q.SetScreenSize(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    // quit_ stays set until the next Open, so later calls on the open platform keep returning
    // false.
    return !quit_;
}

void Platform::WaitForEvent(int ms) {
    if (!IsOpen()) return;
    // Peeks only: the event stays queued for the next PumpEvents.
    SDL_WaitEventTimeout(nullptr, ms);
}

int Platform::RefreshRate() const {
    SDL_DisplayMode mode{};
    if (window_) {
        int display = SDL_GetWindowDisplayIndex(window_);
        // SDL reports a rate of 0 when it is unspecified, so that falls through to the default.
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    }
    return 60;
}

void Platform::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    // Changed only after SDL agreed, so a failed switch leaves the flag matching the window.
    fullscreen_ = on;
    UpdateOutputSize();
}

// Makes sure frame_ exists at the current output size and says whether to draw into it. Headless
// needs none, because surface_ already keeps the frame. On false in a window, drawing goes
// directly to the window.
bool Platform::EnsureFrameTarget() {
    if (headless_ || !renderer_) return false;
    if (frame_) {
        int w = 0, h = 0;
        SDL_QueryTexture(frame_, nullptr, nullptr, &w, &h);
        // A texture cannot be resized, so after a size change the old one is destroyed and a new
        // one made below.
        if (w == width_ && h == height_) return true;
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (!frameTargetFailed_) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!frame_) {
            // Remembered until Close, so a renderer without target support is not asked again, and
            // the warning not repeated, on every frame.
            frameTargetFailed_ = true;
            Log::Warning(std::string("no off-screen frame buffer (") + SDL_GetError() +
                         "): screenshots are read from the window before it is shown");
        }
    }
    return frame_ != nullptr;
}

void Platform::BeginFrame() {
    if (!renderer_) return;
    // Must come before EnsureFrameTarget, which compares the texture with these sizes.
    UpdateOutputSize();
    if (EnsureFrameTarget()) SDL_SetRenderTarget(renderer_, frame_);
    // Null means the whole target; a viewport or clip left by earlier drawing would otherwise cut
    // this frame.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Platform::Present() {
    if (!renderer_) return;
    if (headless_) {
        SDL_RenderFlush(renderer_); // the surface now holds the frame
        return;
    }
    if (frame_) {
        // Drawing must return to the window before the copy, since a texture cannot be copied onto
        // itself. The window stays the target until the next BeginFrame.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Copies the pixels as they are; with blending, transparent parts of the frame would mix
        // with whatever the window held.
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

// Reads from frame_ if there is one, which works before or after Present, and otherwise from the
// current target. The target and viewport are borrowed and put back.
bool Platform::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height, std::string& error) {
    if (!renderer_) {
        error = "the platform is not open";
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    SDL_Rect viewport;
    // Asked for after the target switch, so it is the frame's own viewport that is saved; it is
    // also restored before switching back.
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderSetViewport(renderer_, nullptr); // reads cover the viewport: make it the whole frame
    width = width_;
    height = height_;
    // Four bytes per pixel with no row padding: 2560x1440 takes 14,745,600 bytes. The cast makes
    // the product a size_t.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_RenderSetViewport(renderer_, &viewport);
    if (frame_) SDL_SetRenderTarget(renderer_, previous);
    // Checked only after the viewport and target are restored, so a failed read leaves them as
    // they were.
    if (rc != 0) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Platform::SaveScreenshot(const std::string& png, std::string& error) {
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h, error)) return false;
    // The surface points into pixels without copying, so the vector must stay alive and unchanged
    // until SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot wrap the frame for saving: ") + SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, png.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write the screenshot \"" + png + "\": " + IMG_GetError();
        return false;
    }
    return true;
}

// The order matters: the texture belongs to the renderer, and the renderer draws into the surface
// or window, so users go before what they use. Pointers are nulled and the subsystem mask cleared,
// which makes a second call do nothing. quit_ is left alone, so QuitRequested still answers after
// closing.
void Platform::Close() {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (initialised_) SDL_QuitSubSystem(initialised_);
    initialised_ = 0;
    sdlVideo_ = false;
    backHeld_ = false;
    vsyncActive_ = false;
    mouseDown_ = false;
    // Lets the next Open try for a frame buffer again with its new renderer.
    frameTargetFailed_ = false;
    fingers_.clear();
    width_ = height_ = windowW_ = windowH_ = 0;
}

} // namespace sky
