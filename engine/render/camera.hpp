#pragma once
// Cameras: what part of the world is drawn where on the screen.
//
// A camera looks along its own +z, with +y up and +x right: a camera at z = -10 with no rotation
// sees the play plane z = 0. Conversions use three spaces:
//   world     world units;
//   viewport  x, y from 0 to 1 across the camera's rectangle (0,0 bottom-left), z = distance in
//             front of the camera along its view direction, world units;
//   screen    output pixels with the origin at the BOTTOM-LEFT and y up (the usual game-engine
//             convention), z as in viewport space. InputQueue positions are y-down pixels: turn
//             them into screen points with ScreenPointFromInput before converting.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

#include <cstdint>
#include <vector>

namespace sky {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
SKY_ENUM(CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4})

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // Authored fields -------------------------------------------------------------------------
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees (perspective only)
    float nearClipPlane = 0.3f;  // world units in front of the camera
    float farClipPlane = 1000;
    Vec4 rect{0, 0, 1, 1};       // viewport on the screen: x, y, width, height, 0..1, from bottom-left
    float depth = 0;             // cameras draw in ascending depth: higher draws later, on top
    std::uint32_t cullingMask = 0xFFFFFFFFu; // bit n set: objects on layer n are drawn
    /// SolidColor (and Skybox, which we have none of) fill the viewport with backgroundColor first;
    /// Depth and Nothing draw over what earlier cameras left.
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    static void Reflect(FieldList<Camera>& f);

    // Queries ---------------------------------------------------------------------------------
    /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* Main();
    /// Every live camera of the current engine, enabled or not, in creation order.
    static std::vector<Camera*> AllCameras();

    /// Size of the screen the camera draws on, pixels (the engine's InputQueue screen size, which
    /// the platform keeps equal to the output size).
    Vec2 ScreenSize() const;
    /// The camera's rectangle in screen pixels: x, y (bottom-left), width, height.
    Vec4 PixelRect() const;
    /// Width over height of the camera's rectangle in pixels.
    float Aspect() const;
    /// Half the width (x) and half the height (y) of the view, in world units, at `distance` in front
    /// of the camera (for an orthographic camera the distance does not matter). A perspective camera
    /// at z = -d sees the play plane from x - w to x + w and y - h to y + h.
    Vec2 HalfExtentsAt(float distance) const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    /// A y-down input position (InputQueue) as a y-up screen point.
    Vec2 ScreenPointFromInput(const Vec2& inputPixels) const;
    /// A y-up screen point as a y-down input position.
    Vec2 InputFromScreenPoint(const Vec2& screen) const;

    /// A world point in this camera's own space (x right, y up, z forward), world units.
    Vec3 WorldToCameraSpace(const Vec3& world) const;
    Vec3 CameraToWorldSpace(const Vec3& cam) const;
    /// True when objects on `layer` are drawn by this camera.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    /// Viewport point inside the view: 0 <= x < 1, 0 <= y < 1, near <= z <= far.
    bool IsPointInView(const Vec3& world) const;
};

} // namespace sky
