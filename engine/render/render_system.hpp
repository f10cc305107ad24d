#pragma once
// The frame's drawing: every enabled camera by depth, then the screen passes (UI, fade, console),
// then the visibility calls, then the frame is presented.
//
//     sky::Platform platform;
//     platform.Open(options, error);
//     auto* render = engine.AddSystem(std::make_unique<sky::RenderSystem>(platform));
//     render->AddScreenPass(0, [](sky::ScreenDrawList& ui) { ... });
//
// The RenderSystem binds the texture cache and the text renderer to the platform's SDL renderer
// for its lifetime; it must be destroyed before the Platform is closed.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/overlay.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class Platform;
class Camera;
struct CallCounter; // inside the render piece: counts a frame's draw calls and texture switches
struct CameraPass;  // inside the render piece: one camera's collected triangles

/// Screen-pass orders the engine and the game agree on (lower draws first, under higher).
inline constexpr int kScreenPassUI = 0;
inline constexpr int kScreenPassFade = 900;
inline constexpr int kScreenPassConsole = 1000;

/// What the last Render() drew (for tests, the benchmark and the headless report).
struct RenderStats {
    int cameras = 0;        // cameras drawn
    int renderers = 0;      // renderer draws summed over cameras (after culling)
    int culled = 0;         // renderers a camera skipped (mask or out of view)
    int triangles = 0;      // triangles handed to SDL
    int drawCalls = 0;      // SDL draw calls (geometry batches and rectangle copies)
    int drawItems = 0;      // runs of triangles renderers and passes handed in: one call each unbatched
    int textureSwitches = 0; // draw calls whose texture differs from the call before
    int refused = 0;        // triangles dropped because a point of theirs cannot be drawn
    bool drawn = false;     // false when the frame was not drawn (SetDrawing(false))
    /// Bytes of pixels uploaded to the renderer after the frame (4 a pixel), and the most at any
    /// time since the picture figures were last reset (ResetPicturePeak).
    std::int64_t pictureBytes = 0;
    std::int64_t picturePeakBytes = 0;
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Platform& platform);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;

    /// The running engine's render system, or nullptr (headless logic tests run without one).
    static RenderSystem* Current();

    // EngineSystem ------------------------------------------------------------------------------
    /// F3 toggles the physics debug outlines.
    void OnInput() override;
    /// Draws the frame and, unless auto-present is off, presents it.
    void Render() override;
    void EndOfFrame() override;
    /// Pictures only the old scene used are let go after the new scene's first frame, so the ones
    /// both use are never made twice.
    void OnSceneLoaded(const std::string& name) override;

    // Screen passes -----------------------------------------------------------------------------
    /// Adds a pass run after all cameras, in ascending `order` (equal orders in the order added).
    /// Returns an id for RemoveScreenPass. A pass may add or remove passes while it runs; the change
    /// applies from the next frame.
    int AddScreenPass(int order, std::function<void(ScreenDrawList&)> fn);
    void RemoveScreenPass(int id);

    // World debug drawing -----------------------------------------------------------------------
    /// Adds a pass drawn by every camera over its renderers while debug physics is on.
    int AddWorldDebugPass(std::function<void(DrawList&)> fn);
    void RemoveWorldDebugPass(int id);
    void SetDebugPhysics(bool on) { debugPhysics_ = on; }
    bool DebugPhysics() const { return debugPhysics_; }

    // Sorting layers ----------------------------------------------------------------------------
    /// Sorting layers from back to front. "Default" is always one of them (added first when the
    /// list lacks it). A renderer naming an unknown layer sorts as "Default".
    void SetSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& SortingLayers() const { return sortingLayers_; }
    int SortingLayerIndex(const std::string& name) const;

    // Frame -------------------------------------------------------------------------------------
    /// Off: Render() leaves the frame unpresented (the caller presents, e.g. after a screenshot).
    void SetAutoPresent(bool on) { autoPresent_ = on; }
    /// Off: frames are not drawn (a headless run between screenshots). Everything the world reads
    /// still runs every frame exactly as when drawing: the cameras cull, renderers become visible
    /// and invisible with the same calls, the stats count renderers and culls; only the renderers'
    /// triangles, the screen passes and SDL are skipped. On by default.
    void SetDrawing(bool on) { drawing_ = on; }
    bool Drawing() const { return drawing_; }
    /// Off: upright whole-picture sprites go through SDL_RenderGeometry batches as on a GPU, even on
    /// the software renderer (which copies them as rectangles by default, several times faster there).
    void SetRectangleCopies(bool on) { rectangleCopies_ = on; }
    /// F4 shows the last frame's draw calls, texture switches and triangles in the corner.
    bool StatsShown() const { return showStats_; }
    /// Colour the whole output is cleared to before the first camera draws.
    void SetClearColor(const Color& c) { clearColor_ = c; }
    const RenderStats& LastFrame() const { return stats_; }
    Platform& GetPlatform() { return platform_; }
    Overlay& GetOverlay() { return *overlay_; }

    /// Draws the frame without presenting it (Render() is this plus Present when auto-present is on).
    void DrawFrame();

    // Picture memory ----------------------------------------------------------------------------
    /// Pictures not drawn for a while are let go (made again when next drawn) once all pictures
    /// together pass this many bytes; 0 (the default) means kKeptScreens screens' worth of pixels.
    /// What a frame draws is always kept, however much that is.
    void SetKeptPictureBytes(std::int64_t bytes) { keptPictureBytes_ = bytes; }
    static constexpr std::int64_t kKeptScreens = 4;
    /// Starts the peak of RenderStats::picturePeakBytes again from what is uploaded now.
    void ResetPicturePeak();

private:
    struct Pass {
        int id;
        int order;
        std::function<void(ScreenDrawList&)> fn;
    };
    std::unique_ptr<CameraPass> CollectCamera(Camera& cam);
    void FlushCamera(CameraPass& pass, CallCounter& calls);
    void ReleaseIdlePictures(bool sceneChanged);
    void TrimMemory();
    void UpdateVisibility();

    Platform& platform_;
    std::unique_ptr<Overlay> overlay_;
    std::vector<Pass> passes_;
    std::map<int, std::function<void(DrawList&)>> debugPasses_;
    std::vector<std::string> sortingLayers_{"Default"};
    std::vector<Ref<Renderer>> visibleLast_;
    std::vector<Renderer*> frameRenderers_;
    unsigned frameStamp_ = 0;
    int nextId_ = 1;
    bool debugPhysics_ = false;
    bool autoPresent_ = true;
    bool drawing_ = true;
    bool rectangleCopies_ = true;
    bool showStats_ = false;
    int releaseUnusedPictures_ = 0; // frames until what no scene holds is let go
    bool sceneChangedSinceDrawn_ = false; // no frame drawn since a scene was loaded
    std::int64_t keptPictureBytes_ = 0;
    std::int64_t releasedSinceTrim_ = 0; // picture bytes let go since the allocator last gave pages back
    std::vector<std::uint64_t> refusedWarned_; // renderers already warned about points beyond drawing
    bool software_ = false; // upright sprites are copied as rectangles (the CPU renderer, copies on)
    bool softwareFiller_ = false; // the SDL renderer draws on the CPU (headless, or no GPU driver)
    Color clearColor_{0, 0, 0, 1};
    RenderStats stats_;
    RenderSystem* previous_ = nullptr;
    Engine* engine_ = nullptr;
};

} // namespace sky
