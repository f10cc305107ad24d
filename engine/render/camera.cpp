/*
 * Keeps a list of the existing cameras and converts points between world, viewport and screen
 * space. World to screen goes through camera space and then viewport space; the way back runs the
 * same steps in reverse. PixelRect ties the viewport to the engine's screen size, and Aspect
 * follows from it, so a resize changes the conversions without any stored matrix to refresh.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
std::vector<Camera*>& Registry() {
    static auto* cameras = new std::vector<Camera*>; // outlives every static that may hold a camera
    return *cameras;
}
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
} // namespace

Camera::Camera() { Registry().push_back(this); }
Camera::~Camera() { std::erase(Registry(), this); }

void Camera::Reflect(FieldList<Camera>& f) {
    f.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor);
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    Engine* engine = Engine::Current();
    // Without a current engine, cameras of any engine pass. The object test comes before
    // GetEngine, so a camera with no object is skipped without asking for its engine.
    for (Camera* c : Registry())
        if (c->IsAlive() && c->GetGameObject() && (!engine || &c->GetEngine() == engine)) out.push_back(c);
    return out;
}

Camera* Camera::Main() {
    // When several cameras qualify, the one created first wins.
    for (Camera* c : AllCameras())
        if (c->IsActiveAndEnabled() && c->Go().CompareTag("MainCamera")) return c;
    return nullptr;
}

Vec2 Camera::ScreenSize() const {
    // A camera not yet on an object uses the current engine; with no engine either, a 1280x720
    // screen is assumed.
    Engine* engine = GetGameObject() ? &GetEngine() : Engine::Current();
    return engine ? engine->Input().ScreenSize() : Vec2(1280, 720);
}

Vec4 Camera::PixelRect() const {
    Vec2 s = ScreenSize();
    // The normalised rectangle is clipped to the screen, as a viewport cannot leave it.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The far edge is taken from the unclipped corner, so the part outside is cut off, not shifted
    // in: x = -0.25 with width 1 runs from 0 to 0.75, or 960 of 1280 pixels.
    float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    return Vec4(x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y);
}

float Camera::Aspect() const {
    Vec4 r = PixelRect();
    // An empty rectangle gives 1 instead of a division by zero.
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Vec2 Camera::HalfExtentsAt(float distance) const {
    // A 60 degree view at distance 10 has half height 10 * tan(30 degrees), about 5.77; at 16:9
    // the half width is about 10.26.
    float h = orthographic ? orthographicSize : std::abs(distance) * std::tan(fieldOfView * 0.5f * kDegToRad);
    return Vec2(h * Aspect(), h);
}

Vec3 Camera::WorldToCameraSpace(const Vec3& world) const {
    const Transform& t = GetTransform();
    // Only position and rotation count, so the object's scale does not change what the camera
    // sees.
    return glm::inverse(t.Rotation()) * (world - t.Position());
}

Vec3 Camera::CameraToWorldSpace(const Vec3& cam) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * cam;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = WorldToCameraSpace(world);
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * Aspect();
    } else {
        // A point in the camera's own plane has no image; nudge it so the result stays finite
        // (it lands far outside the view and fails every in-view test).
        float z = std::abs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
        halfH = z * std::tan(fieldOfView * 0.5f * kDegToRad);
        halfW = halfH * Aspect();
    }
    // Maps -half..half to 0..1: with an orthographicSize of 5, a point 2.5 above the centre gets y
    // = 0.75.
    return Vec3(c.x / halfW * 0.5f + 0.5f, c.y / halfH * 0.5f + 0.5f, c.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    // In perspective a z of 0 gives zero extents, so any x and y land on the camera's own
    // position.
    Vec2 half = HalfExtentsAt(v.z);
    Vec3 c((v.x - 0.5f) * 2.0f * half.x, (v.y - 0.5f) * 2.0f * half.y, v.z);
    return CameraToWorldSpace(c);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Vec4 r = PixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    Vec4 r = PixelRect();
    // An axis with no pixels yields 0, as there is nothing to divide by.
    return Vec3(r.z > 0 ? (s.x - r.x) / r.z : 0.0f, r.w > 0 ? (s.y - r.y) / r.w : 0.0f, s.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// The same subtraction flips both ways: on a 720 pixel high screen, input y 100 is screen y 620,
// and back.
Vec2 Camera::ScreenPointFromInput(const Vec2& p) const { return Vec2(p.x, ScreenSize().y - p.y); }
Vec2 Camera::InputFromScreenPoint(const Vec2& s) const { return Vec2(s.x, ScreenSize().y - s.y); }

bool Camera::IsPointInView(const Vec3& world) const {
    Vec3 v = WorldToViewportPoint(world);
    // In perspective a point behind the camera can still have x and y within 0 to 1, so with a
    // positive near plane it is the z test that rejects it.
    return v.x >= 0 && v.x < 1 && v.y >= 0 && v.y < 1 && v.z >= nearClipPlane && v.z <= farClipPlane;
}

} // namespace sky
