// The water surface: its layout for every shape, the spring law, idle waves, splashes, the active
// window, and that no setting makes it run away.
#include "water_world.hpp"

#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

using namespace watertest;

namespace {

// A detached surface, built as the authoring tool builds it (no scene objects involved).
struct Surface {
    Water w;
    Water::BuildResult r;
    explicit Surface(Water::Shape shape = Water::Shape::Rectangle, sky::Vec2 size = {20, 4}, int edges = 40) {
        w._Shape = shape;
        w._Size = size;
        w._EdgeCount = edges;
        r = w.BuildSurface();
    }
    void Step() {
        w.IdleWave();
        w.WaveLaw();
        w.UpdateWater();
    }
};

} // namespace

TEST(WaterBuild, EveryShapeLaysOutItsRestHeightsOutlineMeshAndTriggers) {
    const float w = 20, h = 4;
    struct Case {
        Water::Shape shape;
        float bottomLeft, bottomMid, bottomRight; // bottoms at node 0, the middle node, the last node
        float topLeft, topMid;
    } cases[] = {
        {Water::Shape::Rectangle, -h / 2, -h / 2, -h / 2, h / 2, h / 2},
        {Water::Shape::BottomEllipse, h / 2, -h / 2, h / 2, h / 2, h / 2},
        {Water::Shape::RightHalfBottomEllipse, -h / 2, h / 2 - std::sqrt(h * h - h * h / 4), h / 2, h / 2, h / 2},
        {Water::Shape::LeftHalfBottomEllipse, h / 2, h / 2 - std::sqrt(h * h - h * h / 4), -h / 2, h / 2, h / 2},
        {Water::Shape::TopEllipse, -h / 2, -h / 2, -h / 2, -h / 2, h / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        Surface s(c.shape, {w, h}, 40);
        const Water& water = s.w;
        ASSERT_EQ(water._NodeXs.size(), 41u);
        EXPECT_FLOAT_EQ(water._NodeXs.front(), -w / 2);
        EXPECT_FLOAT_EQ(water._NodeXs.back(), w / 2);
        EXPECT_NEAR(water._Bottoms[0], c.bottomLeft, 1e-4);
        EXPECT_NEAR(water._Bottoms[20], c.bottomMid, 1e-4);
        EXPECT_NEAR(water._Bottoms[40], c.bottomRight, 1e-4);
        EXPECT_NEAR(water._Tops[0], c.topLeft, 1e-4);
        EXPECT_NEAR(water._Tops[20], c.topMid, 1e-4);
        // A flat top starts and stays at rest through the pre-roll; the dome sags a little, as
        // the spread passes pull each node towards its neighbours. The mesh follows the surface.
        const bool dome = c.shape == Water::Shape::TopEllipse;
        if (!dome) EXPECT_EQ(water._NodeYs, water._Tops);
        for (int i = 0; i < 41; ++i) EXPECT_LE(water._NodeYs[i], water._Tops[i] + 1e-5f);
        ASSERT_EQ(water._Vectors.size(), 82u);
        EXPECT_EQ(water._Vectors[2 * 7], sky::Vec3(water._NodeXs[7], water._Bottoms[7], 0));
        EXPECT_EQ(water._Vectors[2 * 7 + 1], sky::Vec3(water._NodeXs[7], water._NodeYs[7], 0));
        ASSERT_EQ(s.r.triangles.size(), 6u * 40);
        EXPECT_EQ(std::vector<int>(s.r.triangles.begin() + 6 * 3, s.r.triangles.begin() + 6 * 4),
                  (std::vector<int>{6, 7, 8, 8, 7, 9}));
        EXPECT_EQ(s.r.uv[2 * 10 + 1], sky::Vec2(0.25f, 1));
        // One trigger per column, its top on the rest surface at the column's left node.
        ASSERT_EQ(s.r.triggers.size(), 40u);
        EXPECT_NEAR(s.r.triggers[3].position.x, -w / 2 + w * 3.5f / 40, 1e-5);
        EXPECT_NEAR(s.r.triggers[3].position.y, water._Tops[3] - 0.5f, 1e-5);
        EXPECT_FLOAT_EQ(s.r.triggers[3].width, w / 40);
        EXPECT_EQ(s.r.boxCollider, !dome);
        EXPECT_EQ(s.r.polygonCollider, dome);
        EXPECT_EQ(water._ColliderPoints.size(), dome ? 41u : 0u);
    }
}

TEST(WaterSurface, AtRestWithoutIdleWavesItStaysExactlyAtRest) {
    Surface s;
    for (int i = 0; i < 500; ++i) s.Step();
    EXPECT_EQ(s.w._NodeYs, s.w._Tops);
    EXPECT_TRUE(std::all_of(s.w._Velocities.begin(), s.w._Velocities.end(), [](float v) { return v == 0; }));
}

TEST(WaterSurface, IdleWavesKickTwoNodesOnePeriodApartOnlyWhenTheColumnChanges) {
    Surface s(Water::Shape::Rectangle, {20, 4}, 40); // N = 41
    Water& w = s.w;
    w._IdleWaveNum = 2;
    w._IdleWaveForce = 0.01f;
    w._IdleWavesSpeed = 20; // 0.4 columns a step: some steps stay in their column
    int kicks = 0, quiet = 0, restarts = 0;
    float last = w.m_IdleWaveCounter;
    for (int step = 0; step < 200; ++step) {
        const int before = w.m_LastIdleWaveColumn;
        w.IdleWave();
        if (w.m_IdleWaveCounter < last) ++restarts;
        last = w.m_IdleWaveCounter;
        const int column = w.m_LastIdleWaveColumn;
        std::vector<int> kicked;
        for (int i = 0; i < 41; ++i)
            if (w.m_IdleForces[i] != 0) kicked.push_back(i);
        if (column != before) {
            ++kicks;
            ASSERT_EQ(kicked, (std::vector<int>{column, column + 20})) << "step " << step;
            EXPECT_FLOAT_EQ(w.m_IdleForces[column], -0.01f);
        } else {
            ++quiet;
            EXPECT_TRUE(kicked.empty()) << "step " << step;
        }
        EXPECT_LE(w.m_IdleWaveCounter, 19);
    }
    EXPECT_GT(kicks, 50);
    EXPECT_GT(quiet, 50);
    EXPECT_GT(restarts, 2); // the counter runs 0 .. 19 and starts again
}

TEST(WaterSurface, TheSixEndNodesNeverMoveHoweverHardTheSplash) {
    Surface s;
    Water& w = s.w;
    for (int step = 0; step < 300; ++step) {
        if (step % 10 == 0)
            for (int i = 0; i < 41; ++i) w._Velocities[i] -= 1.5f; // every node, as hard as a splash can kick
        s.Step();
        for (int i = 0; i < Water::kBufferNodes; ++i) {
            ASSERT_EQ(w._NodeYs[i], w._Tops[i]) << "step " << step;
            ASSERT_EQ(w._NodeYs[40 - i], w._Tops[i]) << "step " << step;
        }
    }
    EXPECT_NE(w._NodeYs[20], w._Tops[20]); // the middle did move
}

class WaterWorldTest : public WaterWorld {};

TEST_F(WaterWorldTest, SplashesKickTheNearestNodeAndSprayAsTheirSpeedSays) {
    struct Case {
        sky::Vec2 velocity;
        float kick, lifetime, speed, lean;
    } cases[] = {
        {{0, -100}, -1.2f, 6.5f, 27.5625f, 0},   // held to (0, -1.5)
        {{20, 0}, 0.3f, 3.5f, 6, 67.5f},         // held to (1.5, 0): always upwards, leaning with it
        {{-4, 2}, 0.2f * 0.4f + 0.8f * 0.2f, 2 * 0.4f + 0.5f + 4 * 0.2f, std::pow(0.5f + 1, 2.0f) + 5, -18},
    };
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {{"_Splash", "fixture/spray"}, {"_SplashRate", 1}})})));
    Water* w = WaterNamed("Sea");
    ASSERT_TRUE(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity.x);
        const std::vector<float> before = w->_Velocities;
        const int sprays = w->Stats().sprays;
        w->Splash(w->_NodeXs[20] + 0.1f, c.velocity); // nearest node: 20
        EXPECT_NEAR(w->_Velocities[20] - before[20], c.kick, 1e-5);
        for (int i = 0; i < 41; ++i)
            if (i != 20) EXPECT_EQ(w->_Velocities[i], before[i]);
        ASSERT_EQ(w->Stats().sprays, sprays + 1);
        // The newest spray: the water's last child.
        sky::GameObject* spray = w->Go().Child(w->Go().ChildCount() - 1);
        ASSERT_EQ(spray->Name(), "Spray");
        auto* ps = spray->GetComponent<sky::ParticleSystem>();
        ASSERT_TRUE(ps);
        EXPECT_FLOAT_EQ(ps->startLifetime.x, c.lifetime);
        EXPECT_FLOAT_EQ(ps->startSpeed.x, c.speed);
        EXPECT_EQ(ps->startColor, w->_Color);
        EXPECT_TRUE(ps->IsPlaying());
        const sky::Vec3 up = spray->GetTransform().Up();
        EXPECT_NEAR(std::atan2(up.x, up.y) * 57.2957795f, c.lean, 1e-3);
        EXPECT_NEAR(spray->GetTransform().Position().y, w->_NodeYs[20] - 0.5f, 1e-4);
    }
    // Outside the nodes nothing happens.
    const std::vector<float> before = w->_Velocities;
    w->Splash(10.5f, {0, -50});
    EXPECT_EQ(w->_Velocities, before);
    // Sprays end after their lifetime.
    Seconds(7);
    EXPECT_EQ(w->LiveSprays(), 0);
}

TEST_F(WaterWorldTest, AnimationWaterIgnoresSplashesAndPushesNothing) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Pond", {0, 0, 0}, {{"_Type", "Animation"}, {"_Splash", "fixture/spray"}}),
                                  Body("Crate", {0, 1.5f, 0}, {1, 1}, 1, {{"_Density", 0.5}})})));
    Water* w = WaterNamed("Pond");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Go().ChildCount(), 0u); // no column triggers
    w->Splash(0, {0, -100});
    EXPECT_EQ(w->Stats().splashes, 0);
    Seconds(3);
    // Nothing holds the crate up: it falls straight through.
    EXPECT_LT(BodyNamed("Crate")->Position().y, -8);
}

TEST_F(WaterWorldTest, OnlyTheWindowRoundTheCameraIsSimulatedAndFarAwayTheSurfaceFreezes) {
    // 401 nodes over 200 units, 100 simulated round the camera at x = 40 (local 40).
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {{"_Size", {200, 4}}, {"_EdgeCount", 400}, {"_MaxActiveNodes", 100}})})));
    Water* w = WaterNamed("Sea");
    sky::GameObject* cam = engine.Find("Main Camera");
    cam->GetTransform().SetPosition({40, 0, -10});
    Steps(1);
    // (40 - 25 + 100) / 0.5 = 230, (40 + 25 + 100) / 0.5 = 330.
    EXPECT_EQ(w->m_NodeFrom, 230);
    EXPECT_EQ(w->m_NodeTo, 330);
    w->Splash(40, {0, -100});
    w->Splash(-60, {0, -100}); // outside the window: kicked, but not moved
    Steps(5);
    EXPECT_NE(w->_NodeYs[280], w->_Tops[280]);
    EXPECT_EQ(w->_NodeYs[80], w->_Tops[80]);

    // Beyond half a window past the left end: nothing moves, but the mesh is still drawn.
    cam->GetTransform().SetPosition({-200, 0, -10});
    Steps(1);
    EXPECT_EQ(w->m_NodeFrom, 0);
    EXPECT_EQ(w->m_NodeTo, 0);
    const std::vector<float> frozen = w->_NodeYs;
    Steps(50);
    EXPECT_EQ(w->_NodeYs, frozen);
    EXPECT_EQ(w->GetComponent<sky::MeshRenderer>()->GetMesh().vertices.size(), 802u);
}

TEST_F(WaterWorldTest, ADisturbedSurfaceLosesEnergyEverySecondAndSettlesFlat) {
    ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, {})})));
    Water* w = WaterNamed("Sea");
    for (float x = -6; x <= 6; x += 1.5f) w->Splash(x, {3, -60});
    Steps(5);
    double last = w->SurfaceEnergy();
    ASSERT_GT(last, 1);
    for (int second = 1; second <= 20; ++second) {
        Steps(50);
        const double e = w->SurfaceEnergy();
        EXPECT_LT(e, last) << "second " << second;
        last = e;
    }
    EXPECT_LT(last, 1e-6);
}

// Settings that would make the surface ring up, overshoot or leave nothing to simulate: each is
// named once in an error, replaced by a safe value, and the surface stays finite under hard splashes.
TEST_F(WaterWorldTest, BadSettingsAreNamedOnceAndTheSurfaceStaysFiniteAndBounded) {
    struct Case {
        const char* field;
        Json value;
    } cases[] = {
        {"_Damping", 0},          {"_Damping", -0.5},         {"_Tension", 1000},      {"_Tension", 0},
        {"_Spread", 5},           {"_Spread", -1},            {"_EdgeCount", 2},       {"_EdgeCount", 0},
        {"_MaxActiveNodes", 0},   {"_IdleWaveForce", 100},    {"_Drag", -3},           {"_AngularDrag", 1e6},
        {"_MaxVelocity", {-30, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        sky::Log::Reset();
        Json settings = {{"_IdleWaveNum", 2}, {"_IdleWaveForce", 0.01}, {"_IdleWavesSpeed", 10}};
        ASSERT_TRUE(Load(Json::array({WaterObject("Sea", {0, 0, 0}, settings, {{c.field, c.value}}),
                                      Body("Crate", {2, 3, 0}, {1, 1}, 1, {{"_Density", 0.5}, {"_FixRotation", true}})})));
        Water* w = WaterNamed("Sea");
        ASSERT_TRUE(w);
        EXPECT_EQ(ErrorsMentioning(std::string(c.field) + " "), 1);
        for (int i = 0; i < 30; ++i) {
            for (float x = -8; x <= 8; x += 2) w->Splash(x, {i % 2 ? 50.0f : -50.0f, -200});
            Seconds(0.5);
            ASSERT_TRUE(Bounded(*w, 4 * w->_Size.y)) << "after " << (i + 1) * 0.5 << " s";
        }
        Seconds(20);
        EXPECT_EQ(ErrorsMentioning("put back at rest"), 0) << "the guard, not the checked settings, kept it in";
        const sky::Vec2 p = BodyNamed("Crate")->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.y) < 5) << p.x << ", " << p.y;
    }
}

// The edges of the accepted ranges still settle: the limits are where the step stays stable.
TEST(WaterSurface, TheCornersOfTheAcceptedSettingsSettle) {
    for (float tension : {0.005f, 0.5f})
        for (float dampingOver : {1.5f, 0.0f})
            for (float spread : {0.0f, 0.25f}) {
                Surface s;
                Water& w = s.w;
                w._Tension = tension;
                w._Damping = dampingOver > 0 ? dampingOver * tension : 0.9f;
                w._Spread = spread;
                SCOPED_TRACE(std::to_string(w._Tension) + " " + std::to_string(w._Damping) + " " + std::to_string(spread));
                ASSERT_TRUE(w.CheckSettings(false).empty());
                for (int i = 8; i < 33; i += 3) w._Velocities[i] = -1.5f;
                double peak = 0;
                for (int i = 0; i < 6000; ++i) {
                    s.Step();
                    peak = std::max(peak, w.SurfaceEnergy());
                }
                EXPECT_LT(w.SurfaceEnergy(), 1e-3 * std::max(peak, 1.0));
                EXPECT_LT(peak, 1e5);
            }
}

// A whole level's sea, the camera flying along it and crates dropping in now and then, for ten
// simulated minutes.
TEST_F(WaterWorldTest, ALevelSizedSeaStaysFiniteAndBoundedForTenMinutes) {
    Json objects = Json::array({WaterObject("Sea", {0, -3, 0}, {{"_Size", {300, 6}}, {"_EdgeCount", 1500},
                                                                 {"_IdleWaveNum", 5}, {"_IdleWaveForce", 0.01},
                                                                 {"_IdleWavesSpeed", 8}})});
    objects.push_back({{"name", "Sea Floor"},
                       {"components", Json::array({{{"type", "EdgeCollider2D"}, {"points", {{-150, 10}, {-150, -6}, {150, -6}, {150, 10}}}}})}});
    for (int i = 0; i < 6; ++i)
        objects.push_back(Body("Crate" + std::to_string(i), {-100.0f + 40 * i, 2, 0}, {1, 1}, 1,
                               {{"_Density", 0.3 + 0.12 * i}, {"_FixRotation", i % 2 == 0}}));
    ASSERT_TRUE(Load(objects));
    Water* w = WaterNamed("Sea");
    sky::GameObject* cam = engine.Find("Main Camera");
    double maxEnergy = 0;
    for (int second = 0; second < 600; ++second) {
        const float x = 140 * std::sin(second * 0.05f);
        cam->GetTransform().SetPosition({x, 0, -10});
        if (second % 20 == 0) {
            // Lift a crate out and drop it in again near the camera.
            sky::Rigidbody2D* b = BodyNamed("Crate" + std::to_string(second / 20 % 6));
            b->SetPosition({x + 3, 4});
            b->SetVelocity({2, -5});
        }
        Seconds(1);
        ASSERT_TRUE(Bounded(*w, 4 * w->_Size.y)) << "second " << second;
        maxEnergy = std::max(maxEnergy, w->SurfaceEnergy());
        for (int i = 0; i < 6; ++i) {
            const sky::Vec2 p = BodyNamed("Crate" + std::to_string(i))->Position();
            ASSERT_TRUE(std::isfinite(p.x) && p.y > -7 && p.y < 6) << "crate " << i << " at second " << second;
        }
    }
    EXPECT_GT(w->Stats().splashes, 100);
    EXPECT_EQ(Errors(), 0);
    RecordProperty("max_energy", std::to_string(maxEnergy));
}
