// The two engine showcase scenes keep what they promise when run the way the game runs them:
// crates come to rest on the hills, the chain swings within its length, the window lights the bulb
// exactly while a crate is in it, the fountain sprays, the debug view outlines the colliders; the
// motion scene's music loops, its welcome plays once, the bird finishes trips with a pip each time,
// and the waver goes through its skins and animations. No scene says anything in the log.
#include "app/game_run.hpp"
#include "app/sandbox/path_mover.hpp"
#include "app/sandbox/skin_cycler.hpp"
#include "app/sandbox/trigger_tint.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_system.hpp"
#include "tests/app/sandbox/sandbox_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace sky;
using namespace sky::sandbox;
using sky::sandbox::testing::SandboxEngine;

namespace {

bool Inside(Vec2 p, Vec2 min, Vec2 max) { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
bool BoxesMeet(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
    return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y;
}
Vec2 Flat(const Vec3& v) { return {v.x, v.y}; }

// Height of the ground's outline under x (world), from the edge collider's points.
float GroundAt(const EdgeCollider2D& edge, float x) {
    std::vector<Vec2> pts;
    for (Vec2 p : edge.Points()) pts.push_back(Flat(edge.GetTransform().TransformPoint(Vec3(p, 0))));
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        if (a.x > b.x) std::swap(a, b);
        if (x >= a.x && x <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return NAN;
}

} // namespace

class PhysicsScene : public SandboxEngine {
protected:
    void SetUp() override {
        SandboxEngine::SetUp();
        ASSERT_TRUE(World().LoadSceneNow("sandbox/physics")) << Complaints();
    }
};

TEST_F(PhysicsScene, CratesSettleOnTheHillsAndTheChainSwingsWithinItsLength) {
    std::vector<GameObject*> crates = World().FindGameObjectsWithTag("Crate");
    ASSERT_EQ(crates.size(), 12u);
    std::map<GameObject*, float> startY;
    for (GameObject* c : crates) startY[c] = c->GetTransform().Position().y;
    auto* edge = Must("Ground")->GetComponent<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);

    GameObject* chain = Must("Chain");
    ASSERT_GE(chain->ChildCount(), 2u);
    const std::size_t links = chain->ChildCount();
    auto* firstHinge = chain->Child(0)->GetComponent<HingeJoint2D>();
    ASSERT_TRUE(firstHinge && !firstHinge->ConnectedBody());
    // Hung from a fixed point: the world anchor, set from the first link's pose when it woke.
    const Vec2 anchor = firstHinge->ConnectedAnchor();
    const float linkLength = chain->Child(0)->GetComponent<BoxCollider2D>()->Size().y;
    // The last link's centre can be at most this far from the peg (every link straight in a line).
    const float reach = (static_cast<float>(links) - 0.5f) * linkLength;
    GameObject* last = chain->Child(links - 1);
    float farthest = 0, leftmost = anchor.x + 10, rightmost = anchor.x - 10;

    Run(5.0, [&] {
        const Vec2 p = Flat(last->GetTransform().Position());
        farthest = std::max(farthest, glm::length(p - anchor));
        leftmost = std::min(leftmost, p.x);
        rightmost = std::max(rightmost, p.x);
    });

    // Hinges stretch a hair under load; more than a few centimetres would be a joint coming apart.
    EXPECT_LE(farthest, reach + 0.05f);
    EXPECT_GT(farthest, reach * 0.8f); // it started straight out, so it did reach out
    // It swung from one side of the peg to the other, and hangs below it now.
    EXPECT_LT(leftmost, anchor.x - 1.0f);
    EXPECT_GT(rightmost, anchor.x + 1.0f);
    EXPECT_LT(last->GetTransform().Position().y, anchor.y - 1.0f);

    for (GameObject* c : crates) {
        const Vec3 p = c->GetTransform().Position();
        auto* rb = c->GetComponent<Rigidbody2D>();
        SCOPED_TRACE(c->Name());
        EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
        EXPECT_LT(std::fabs(rb->AngularVelocity()), 3.0f);
        EXPECT_LT(p.y, startY[c] - 1.0f);
        const float ground = GroundAt(*edge, p.x);
        ASSERT_FALSE(std::isnan(ground)) << "crate off the end of the ground at x = " << p.x;
        // On the ground (a crate of 0.8 has its centre at least 0.4 up) or on other crates, and
        // never sunk into the hill.
        EXPECT_GT(p.y - ground, 0.3f);
        EXPECT_LT(p.y - ground, 3 * 0.8f);
    }
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

TEST_F(PhysicsScene, TheBulbIsTintedExactlyWhileACrateIsInTheWindow) {
    GameObject* zone = Must("Zone");
    auto* tinter = zone->GetComponent<TriggerTint>();
    auto* bulb = Must("Lamp")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(tinter && bulb);
    const Color original = bulb->color;
    ASSERT_NE(original, tinter->tint);
    std::vector<GameObject*> crates = World().FindGameObjectsWithTag("Crate");

    // Judged every physics step from geometry alone: a crate whose centre is in the window
    // certainly overlaps it; a crate whose bounding box misses the window's certainly does not. In
    // between (a corner grazing it) either colour is right. Box2D decides what touches at the start
    // of its step, before it moves the bodies, so the trigger calls after a step tell where the
    // crates were after the step before: the bulb is compared with the previous step's geometry.
    int stepsWithACrateIn = 0, stepsAllOut = 0, stepsTinted = 0;
    bool wasIn = false, wasOut = false;
    World().OnAfterPhysicsStep([&] {
        if (bulb->color == tinter->tint) ++stepsTinted;
        if (wasIn) {
            ++stepsWithACrateIn;
            EXPECT_EQ(bulb->color, tinter->tint) << "a crate was in the window before " << Time::GameTime();
        }
        if (wasOut) {
            ++stepsAllOut;
            EXPECT_EQ(bulb->color, original) << "the window was empty before " << Time::GameTime();
        }
        Vec2 zMin, zMax;
        ASSERT_TRUE(zone->GetComponent<BoxCollider2D>()->Bounds(zMin, zMax));
        wasIn = false;
        wasOut = true;
        for (GameObject* c : crates) {
            Vec2 cMin, cMax;
            ASSERT_TRUE(c->GetComponent<BoxCollider2D>()->Bounds(cMin, cMax));
            wasIn = wasIn || Inside(Flat(c->GetTransform().Position()), zMin, zMax);
            wasOut = wasOut && !BoxesMeet(cMin, cMax, zMin - Vec2(0.02f), zMax + Vec2(0.02f));
        }
    });
    Run(3.0);
    EXPECT_GT(stepsWithACrateIn, 5);
    EXPECT_GT(stepsAllOut, 50);
    EXPECT_GE(stepsTinted, stepsWithACrateIn);
    // Every crate has fallen through and lies on the ground below the window now.
    EXPECT_EQ(tinter->Inside(), 0);
    EXPECT_EQ(bulb->color, original);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

TEST_F(PhysicsScene, TheFountainSpraysAndTheDebugViewOutlinesTheColliders) {
    Run(1.5);
    auto* spray = Must("Fountain/Spray")->GetComponent<ParticleSystem>();
    ASSERT_NE(spray, nullptr);
    EXPECT_GT(spray->ParticleCount(), 30);
    const float nozzle = spray->GetTransform().Position().y;
    float highest = nozzle;
    for (auto& p : spray->Particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, nozzle + 1.5f); // a real jet, not a dribble

    // Stand the world still and draw the same frame without and with the debug view.
    Time::SetTimeScale(0);
    auto frame = [&] {
        World().Frame(1.0f / 30.0f);
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        std::string error;
        EXPECT_TRUE(platform_.ReadPixels(rgba, w, h, error)) << error;
        return rgba;
    };
    auto* render = World().GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    render->SetDebugPhysics(false);
    const auto plain = frame();
    EXPECT_EQ(plain, frame()); // nothing moves at time scale 0
    render->SetDebugPhysics(true);
    const auto outlined = frame();
    ASSERT_EQ(plain.size(), outlined.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4)
        if (plain[i] != outlined[i] || plain[i + 1] != outlined[i + 1] || plain[i + 2] != outlined[i + 2]) ++changed;
    // Outlines of a dozen crates, seven links, the window and the hills: hundreds of pixels even
    // at 320 x 180, but thin lines, nowhere near the whole picture.
    EXPECT_GT(changed, 300u);
    EXPECT_LT(changed, plain.size() / 4 / 4);
    Time::SetTimeScale(1);
}

class MotionScene : public SandboxEngine {
protected:
    void SetUp() override {
        SandboxEngine::SetUp();
        ASSERT_TRUE(World().LoadSceneNow("sandbox/motion")) << Complaints();
    }
};

TEST_F(MotionScene, MusicLoopsAndTheWelcomePlaysOnce) {
    auto* music = Must("Music")->GetComponent<AudioSource>();
    auto* hello = Must("Hello")->GetComponent<AudioSource>();
    ASSERT_TRUE(music && hello);
    World().Frame(1.0f / 30.0f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    EXPECT_TRUE(hello->IsPlaying());
    ASSERT_TRUE(hello->Clip() && music->Clip());
    const double welcome = hello->Clip()->Length();
    Run(welcome + 0.2);
    EXPECT_FALSE(hello->IsPlaying()) << "the welcome is said once, not over and over";
    // Near the end of the tune it carries on from the top instead of stopping.
    const double tune = music->Clip()->Length();
    ASSERT_GT(tune, 2.0);
    music->SetTime(tune - 0.3);
    Run(0.6);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_LT(music->Time(), 0.5);
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

TEST_F(MotionScene, TheBirdFinishesTripsWithAPipAndTheWaverChangesSkinsAndAnimations) {
    GameObject* bird = Must("Bird");
    auto* mover = bird->GetComponent<PathMover>();
    auto* voice = bird->GetComponent<AudioSource>();
    GameObject* waver = Must("Waver");
    auto* skeleton = waver->GetComponent<SkeletonAnimation>();
    auto* cycler = waver->GetComponent<SkinCycler>();
    ASSERT_TRUE(mover && voice && skeleton && cycler);
    ASSERT_GE(mover->points.size(), 2u);
    const Vec3 start = mover->points.front();

    int seen = 0, pips = 0;
    float minX = 1e9f, maxX = -1e9f;
    std::set<std::string> skins, animations;
    std::map<int, std::string> skinAtStep; // cycler change count -> skin shown
    Run(10.6, [&] {
        const Vec3 p = bird->GetTransform().Position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        if (mover->Completions() != seen) {
            // The frame a trip ends: the bird is back at the first point and its pip is sounding.
            EXPECT_EQ(mover->Completions(), seen + 1);
            seen = mover->Completions();
            EXPECT_LT(glm::length(p - start), 1e-3f);
            if (voice->IsPlaying() && voice->OneShotCount() > 0) ++pips;
        }
        skins.insert(skeleton->SkinName());
        animations.insert(skeleton->CurrentAnimationName(0));
        skinAtStep.emplace(cycler->Changes(), skeleton->SkinName());
    });
    // Two trips of five seconds (each starts the frame after the last one ended).
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(pips, 2);
    EXPECT_GT(maxX - minX, 10.0f); // it crossed the sky, it did not hover
    EXPECT_EQ(mover->pathLine->PositionCount(), 97); // the route is drawn

    // Every 2.5 s: default, orange, blue, default, orange; idle and wave in turn.
    EXPECT_EQ(cycler->Changes(), 4);
    EXPECT_EQ(skins, (std::set<std::string>{"default", "orange", "blue"}));
    EXPECT_EQ(animations, (std::set<std::string>{"idle", "wave"}));
    EXPECT_EQ(skinAtStep[0], "default");
    EXPECT_EQ(skinAtStep[1], "orange");
    EXPECT_EQ(skinAtStep[2], "blue");
    EXPECT_EQ(skinAtStep[3], "default");
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "idle"); // after four changes: idle, wave, idle, wave, idle
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0u) << Complaints();
}

// The game program's own path (command line, resource folder, generated sounds) runs both scenes
// cleanly, the physics one with its debug view on.
TEST(SandboxRun, BothScenesRunThroughTheGameWithACleanLog) {
    const auto scratch = std::filesystem::path(SKYLIFT_TEST_SCRATCH);
    std::filesystem::create_directories(scratch);
    for (std::string scene : {"sandbox/physics", "sandbox/motion"}) {
        SCOPED_TRACE(scene);
        std::vector<std::string> args = {"--headless", "--quiet", "--size", "320x180", "--seconds", "2",
                                         "--assets", SKYLIFT_TEST_ASSETS, "--data-dir", (scratch / "run-data").string(),
                                         "--scene", scene, "--debug-physics"};
        app::RunOptions o;
        std::string error;
        ASSERT_TRUE(app::ParseRunOptions(args, o, error)) << error;
        ASSERT_EQ(app::RunGame(o), 0);
        const Json& r = app::LastReport();
        EXPECT_EQ(r["scene"], scene);
        EXPECT_EQ(r["frames"], 120);
        EXPECT_EQ(r["warnings"], 0) << r["log"].dump(1);
        EXPECT_EQ(r["errors"], 0) << r["log"].dump(1);
    }
}
