#pragma once
// What other pieces (animation, UI, particles, game code) need to put pictures on the screen,
// without knowing how the renderer works. The render piece implements everything declared here.
//
// World drawing: a component derived from `Renderer` is asked by every camera that can see it
// for triangles in world space (DrawList). Screen drawing: passes registered with
// `RenderSystem::AddScreenPass` draw after all cameras, in pixel coordinates (UI, fade, console).
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Camera;

/// A picture uploaded to the renderer. Held through shared_ptr; the cache keeps one per
/// (path, raster size). `Missing()` is true for the placeholder drawn when a picture failed.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;   // pixels
    virtual int Height() const = 0;
    virtual bool Missing() const = 0;
    virtual const std::string& Source() const = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

/// Pictures by resource path ("Textures/heli.svg"). SVG is rasterised at the requested pixel size
/// (rounded up to a step so resizing does not re-rasterise every frame; one raster per picture and
/// step, shared by everyone who draws it), at most kMaxRasterPixels; PNG ignores the size. A
/// picture that cannot be loaded warns once, naming it, and yields a visible placeholder. An SVG
/// raster is made when it is first drawn (on worker threads for a frame's new pictures), not when
/// it is asked for.
class TextureCache {
public:
    static TextureCache& Instance();
    virtual ~TextureCache() = default;
    virtual TexturePtr Get(const std::string& path, int pixelWidth = 0, int pixelHeight = 0) = 0;
    /// A picture from bytes in memory (a PNG fetched from the web); nullptr and a warning on bad data.
    virtual TexturePtr FromMemory(const std::string& name, const std::vector<unsigned char>& bytes) = 0;
    /// Natural size of a picture in its own units (SVG viewBox or PNG pixels); {0,0} if unreadable.
    virtual Vec2 NaturalSize(const std::string& path) = 0;
    /// Lets go of every picture nobody holds any more (releasing unused assets). What a live
    /// renderer still holds stays, so the next scene shares what it uses too.
    virtual void Clear() = 0;
    /// Drops the copy of one picture (an archive it came from was closed with what it loaded): the
    /// next Get reads it again. Pictures already handed out stay valid.
    virtual void Forget(const std::string& path) = 0;
    /// Where SVG rasters are kept between runs (keyed by the file's content and the raster size),
    /// so the next start reads them instead of rasterising again. Empty: no disk cache.
    virtual void SetDiskCacheFolder(const std::filesystem::path& folder) = 0;
};

struct DrawVertex {
    Vec3 position; // world units (DrawList) or pixels with z ignored (ScreenDrawList)
    Color color{1, 1, 1, 1};
    /// 0..1 across the picture, following the y of the list's space: in a DrawList (y up) v = 0 is
    /// the picture's bottom edge, in a ScreenDrawList (y down) its top edge. Either way a quad whose
    /// uv follow its positions shows the picture upright.
    Vec2 uv{0, 0};
};

/// Triangles in world space for one camera, collected from every visible Renderer and then sorted
/// by (sorting layer, sorting order, distance from the camera, collection order).
class DrawList {
public:
    virtual ~DrawList() = default;
    /// `texture` may be null for plain coloured triangles. Indices refer to `vertices`.
    virtual void AddTriangles(const TexturePtr& texture, const std::vector<DrawVertex>& vertices,
                              const std::vector<int>& indices) = 0;
    /// A textured quad: corners in world space, counter-clockwise from bottom-left.
    virtual void AddQuad(const TexturePtr& texture, const Vec3 corners[4], const Color& color,
                         Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}) = 0;
    /// How many screen pixels one world unit covers at `worldPoint` for this camera (to choose the
    /// raster size of an SVG so it stays sharp).
    virtual float PixelsPerUnit(const Vec3& worldPoint) const = 0;
    virtual const Camera& GetCamera() const = 0;
};

/// Anything that can show one picture of a frame sequence: what an Animator's sprite states drive
/// (the SpriteRenderer is one). Called when a sequence enters a state and each time its frame
/// changes, not every frame.
class SpriteFrameTarget {
public:
    virtual ~SpriteFrameTarget() = default;
    /// Shows the picture at `path` (a resource path, "Textures/sample/star_1.svg") from now on.
    virtual void SetSpriteFrame(const std::string& path) = 0;
};

/// Anything whose colour and alpha can be set: sprites, UI widgets, labels. Colour and alpha tweens
/// drive it, so they work the same on a world sprite and on a menu button.
class Colored {
public:
    virtual ~Colored() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;
};

/// Base of everything drawn by cameras: sprites, meshes, lines, trails, particles, skeletons.
/// Layer of the object decides which cameras see it (culling mask).
class Renderer : public Component {
public:
    /// Renderers enrol themselves with the render piece so a frame need not search the world.
    Renderer();
    ~Renderer() override;

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    /// Adds this renderer's triangles for one camera. Called only when enabled, active and in view.
    virtual void Draw(DrawList& out) = 0;
    /// World-space bounds (min, max) used for culling and visibility calls.
    virtual void WorldBounds(Vec3& min, Vec3& max) const = 0;
    /// True if some camera drew it in the last rendered frame.
    bool isVisible() const { return visible_; }

    /// Derived renderers call this from their own Reflect so the sorting fields load everywhere.
    template <class T> static void ReflectRenderer(FieldList<T>& f) {
        f.Field("sortingLayerName", &T::sortingLayerName).Field("sortingOrder", &T::sortingOrder);
    }

private:
    friend class RenderSystem;
    bool visible_ = false;
    int registryIndex_ = -1;
    unsigned seenStamp_ = 0; // the render frame in which a camera last drew it
};

/// Mixin for components that want to know when their object is seen: after each frame's cameras
/// have drawn, every component of a renderer's object that also derives from VisibilityListener
/// gets OnBecameVisible when that renderer became visible to some camera (none saw it the frame
/// before), and OnBecameInvisible when no camera sees it any more (also when the renderer is
/// disabled or its object deactivated while visible).
class VisibilityListener {
public:
    virtual ~VisibilityListener() = default;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
};

/// Screen-space drawing in window pixels (origin top-left, y down).
class ScreenDrawList {
public:
    virtual ~ScreenDrawList() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void AddTriangles(const TexturePtr& texture, const std::vector<DrawVertex>& vertices,
                              const std::vector<int>& indices) = 0;
    virtual void AddRect(const TexturePtr& texture, float x, float y, float w, float h, const Color& color,
                         Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}) = 0;
    /// Clipping rectangle for what follows (pixels); PopClip restores the previous one.
    virtual void PushClip(float x, float y, float w, float h) = 0;
    virtual void PopClip() = 0;
};

/// Text laid out with SDL2_ttf (fonts covering Latin and Chinese), at most kMaxTextCharacters of it;
/// a baked text picture is at most kMaxRasterPixels (baked smaller and drawn scaled up beyond). Colour tags
/// "<color=#RRGGBBAA>...</color>" change the colour of a run; `wrapWidth` > 0 wraps at words
/// (and between Chinese characters).
/// The longest text one label (or one call) shows, in characters: a label longer than this shows
/// its first kMaxTextCharacters characters (and warns once); a text service call lays out no more.
/// Children's labels are a few words; a file that puts a book into one stays drawable.
inline constexpr std::size_t kMaxTextCharacters = 2000;
/// The first kMaxTextCharacters characters of `utf8` (all of it when shorter), cut between characters.
std::string_view LimitText(std::string_view utf8);

struct TextStyle {
    float pixelSize = 24;
    Color color{1, 1, 1, 1};
    float wrapWidth = 0;   // pixels; 0 = no wrapping
    int align = 0;         // 0 left, 1 centre, 2 right
    bool richText = true;  // honour colour tags
};
class TextRenderer {
public:
    static TextRenderer& Instance();
    virtual ~TextRenderer() = default;
    /// Size in pixels the text would take.
    virtual Vec2 Measure(const std::string& utf8, const TextStyle& style) = 0;
    /// Draws with the top-left corner at (x, y), pixels.
    virtual void Draw(ScreenDrawList& out, const std::string& utf8, float x, float y, const TextStyle& style) = 0;
    /// The text as one texture (for world-space labels); cached by content and style.
    virtual TexturePtr Bake(const std::string& utf8, const TextStyle& style) = 0;
};

} // namespace sky
