// Camera conversions against values worked out by hand, for the two kinds of camera the game uses.
#include "engine/render/render.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace sky;

namespace {

// Half of a 60 degree vertical field of view. No test sets the field of view, so each perspective
// figure worked out below rests on that being the camera's default.
constexpr float kTan30 = 0.57735027f;

// Each test gets its own engine with a 1280 by 720 screen, set before any camera is made. The 16/9
// aspect and the pixel values expected below all follow from that size.
struct CameraTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        RegisterRenderComponents();
        engine.Input().SetScreenSize({1280, 720});
    }
    // The camera is left untagged, facing +z and with default clip planes. The size is stored for
    // perspective cameras too, but matters only to orthographic ones.
    Camera* Make(Vec3 pos, bool ortho, float size = 5) {
        GameObject* go = engine.CreateGameObject("Cam");
        go->GetTransform().SetPosition(pos);
        auto* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        c->orthographicSize = size;
        return c;
    }
};

// The tolerance is absolute and applies to each component, so it means world units, viewport
// fractions or pixels depending on the call. For viewport and screen points z is the distance in
// front of the camera.
void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, PerspectiveAtMinusTenSeesThePlayPlane) {
    Camera* c = Make({0, 0, -10}, false);
    // At distance 10 the view is 2h high and 2w wide.
    const float h = 10 * kTan30, w = h * 1280.0f / 720.0f;
    Vec2 half = c->HalfExtentsAt(10);
    EXPECT_NEAR(half.y, h, 1e-4f);
    EXPECT_NEAR(half.x, w, 1e-4f);

    ExpectNear(c->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
    ExpectNear(c->WorldToViewportPoint({w, h, 0}), {1, 1, 10});
    ExpectNear(c->WorldToViewportPoint({-w, -h, 0}), {0, 0, 10});
    // Half way to the left edge is a quarter of the width, 320; half way to the top is three
    // quarters of the height, 540, as screen y counts up from the bottom.
    ExpectNear(c->WorldToScreenPoint({-w / 2, h / 2, 0}), {320, 540, 10});
    // Off the plane: (1, 2, 5) is 15 in front; half extents there are 15 tan 30 and 16/9 of that.
    ExpectNear(c->WorldToViewportPoint({1, 2, 5}), {0.5f + 0.5f / (15 * kTan30 * 16 / 9), 0.5f + 1.0f / (15 * kTan30), 15}, 1e-4f);
    // The same point in pixels: 0.53248 * 1280 and 0.61547 * 720. The tolerance is wider because
    // scaling to pixels enlarges the rounding error.
    ExpectNear(c->WorldToScreenPoint({1, 2, 5}), {681.569f, 443.138f, 15}, 2e-2f);

    ExpectNear(c->ScreenToWorldPoint({960, 360, 10}), {w / 2, 0, 0});
    ExpectNear(c->ViewportToWorldPoint({0, 1, 10}), {-w, h, 0});
    // Round trips.
    for (Vec3 p : {Vec3(3, -1, 0), Vec3(-7, 4, 2.5f), Vec3(0.25f, 0.5f, -5)}) {
        // The way back needs the depth that the first conversion leaves in z; these points lie at
        // depths 12.5 down to 5.
        ExpectNear(c->ScreenToWorldPoint(c->WorldToScreenPoint(p)), p);
        ExpectNear(c->ViewportToWorldPoint(c->WorldToViewportPoint(p)), p);
    }
}

TEST_F(CameraTest, ViewportRectangleChangesPixelsAndAspect) {
    Camera* c = Make({0, 0, -10}, false);
    c->rect = {0.5f, 0, 0.5f, 1}; // the right half of the screen
    EXPECT_NEAR(c->Aspect(), 640.0f / 720.0f, 1e-5f);
    Vec4 r = c->PixelRect();
    EXPECT_FLOAT_EQ(r.x, 640);
    EXPECT_FLOAT_EQ(r.z, 640);
    // Screen points count from the corner of the whole screen, not of the rectangle: 640 + 640 / 2
    // = 960.
    ExpectNear(c->WorldToScreenPoint({0, 0, 0}), {960, 360, 10});
    const float h = 10 * kTan30, w = h * 640.0f / 720.0f;
    ExpectNear(c->WorldToScreenPoint({w, h, 0}), {1280, 720, 10});
}

TEST_F(CameraTest, OrthographicIgnoresDistance) {
    Camera* c = Make({3, 2, -10}, true, 5);
    const float halfW = 5 * 1280.0f / 720.0f;
    ExpectNear(c->WorldToViewportPoint({3 + halfW, 2 - 5, 0}), {1, 0, 10});
    ExpectNear(c->WorldToScreenPoint({3 + halfW, 2 - 5, 0}), {1280, 0, 10});
    // Distance does not change x or y, yet z still reports it: 7 - (-10) = 17.
    ExpectNear(c->WorldToViewportPoint({0, 0, 7}), {0.5f - 3 / (2 * halfW), 0.5f - 2.0f / 10, 17});
    ExpectNear(c->ScreenToWorldPoint({640, 360, 10}), {3, 2, 0});
    ExpectNear(c->ScreenToWorldPoint({0, 720, 4}), {3 - halfW, 7, -6});
    EXPECT_NEAR(c->HalfExtentsAt(1).y, 5, 1e-6f);
    EXPECT_NEAR(c->HalfExtentsAt(100).y, 5, 1e-6f);
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsOwnForward) {
    // Turned half round about y, a camera at z = +10 looks back at the origin with x mirrored.
    Camera* c = Make({0, 0, 10}, false);
    c->GetTransform().SetEulerAngles({0, 180, 0});
    Vec3 v = c->WorldToViewportPoint({1, 0, 0});
    EXPECT_NEAR(v.z, 10, 1e-4f);
    // World +x is now on the camera's left: about 0.5 - 1 / 20.5 = 0.45.
    EXPECT_LT(v.x, 0.5f);
    ExpectNear(c->ViewportToWorldPoint(v), {1, 0, 0});
}

TEST_F(CameraTest, PointInViewIncludesLeftAndBottomEdgesOnly) {
    Camera* c = Make({0, 0, -10}, false);
    c->farClipPlane = 50;
    // Goes from viewport to world and back inside the check, so the edge cases also depend on that
    // round trip keeping 0 and 1 exact enough.
    auto at = [&](float vx, float vy, float z) { return c->IsPointInView(c->ViewportToWorldPoint({vx, vy, z})); };
    struct Case { float x, y, z; bool in; };
    for (Case k : {Case{0.5f, 0.5f, 10, true}, Case{0, 0.5f, 10, true}, Case{0.5f, 0, 10, true}, Case{1, 0.5f, 10, false},
                   Case{0.5f, 1, 10, false}, Case{0.999f, 0.999f, 10, true}, Case{0.5f, 0.5f, 0.2f, false},
                   Case{0.5f, 0.5f, 0.3f, true}, Case{0.5f, 0.5f, 50, true}, Case{0.5f, 0.5f, 51, false}})
        EXPECT_EQ(at(k.x, k.y, k.z), k.in) << k.x << ", " << k.y << ", " << k.z;
    // Behind the camera is never in view, even where the mirrored projection lands inside.
    EXPECT_FALSE(c->IsPointInView({0, 0, -20}));
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* other = Make({0, 0, -10}, false);
    Camera* off = Make({0, 0, -10}, false);
    off->Go().SetTag("MainCamera");
    off->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* on = Make({0, 0, -10}, false);
    on->Go().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), on);
    on->Go().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The tagged camera passed over earlier is found once enabled, so the answer follows the
    // present state.
    off->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), off);
    (void)other;
}

TEST_F(CameraTest, InputPositionsAreFlippedToScreenPoints) {
    Camera* c = Make({0, 0, -10}, true);
    // Input y counts down from the top: 720 - 20 = 700. The same subtraction undoes itself on the
    // way back.
    EXPECT_EQ(c->ScreenPointFromInput({100, 20}), Vec2(100, 700));
    EXPECT_EQ(c->InputFromScreenPoint({100, 700}), Vec2(100, 20));
    // The top-left pixel of the window is the top-left corner of the view.
    ExpectNear(c->ScreenToWorldPoint(Vec3(c->ScreenPointFromInput({0, 0}), 10)), {-5 * 1280.0f / 720.0f, 5, 0});
}

} // namespace
