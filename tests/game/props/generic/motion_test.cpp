// The wanderer and the arc jump, in the real engine: goals inside their area however long it runs,
// a repeating move that never hands over to a new goal, and the arc's time, height and landing.
#include "props/generic/GenericWorld.hpp"

#include "game/core/Dispatcher.hpp"
#include "game/player/IDragonHelper.hpp"
#include "game/props/generic/ParabolaF.hpp"
#include "game/props/generic/repairSavePosition.hpp"
#include "game/props/generic/randomMove.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace generictest {
namespace {

/// A dinosaur controller as far as the jumps care: its event bus.
struct JumpingDino : sky::Component, IDragonHelper {
    // Owned by the component, so the handler added in Awake, which captures `this`, goes away
    // together with the object it points to.
    ZUVEventSystem::Dispatcher events;
    std::string state = "jump";
    // Counts landings. The jump tests expect exactly 1, so a jump that reports twice fails just
    // like one that never reports.
    int finished = 0;
    void Awake() override { events.On("FinishMove", [this] { ++finished; }); }
    void dragonGetHelicopter(sky::GameObject*, helicopterMove*) override {}
    const std::string& getCurrentFSMName() const override { return state; }
    ZUVEventSystem::Dispatcher& GetEvents() override { return events; }
    std::string GetJumpAnimation() const override { return ""; }
};

using MotionTest = GenericWorld;

// A wanderer tuned to be quick: a pause of 0.01 to 0.03 s and a move of 0.05 s make a goal last
// under a tenth of a second. It starts at (3, -1) and not at the origin, so that mixing up offsets
// and world positions shows. Entries in `fields` replace these defaults.
sky::Json Wanderer(sky::Json fields) {
    sky::Json c = {{"type", "randomMove"}, {"waitTime", {0.01, 0.03}}, {"isUseTime", true}, {"speedTime", 0.05}};
    c.update(fields);
    return {{"name", "Wanderer"}, {"position", {3, -1, 0}}, {"components", sky::Json::array({c})}};
}

TEST_F(MotionTest, WanderGoalsStayInsideTheirAreaOverALongRun) {
    struct Case {
        const char* what;
        sky::Json fields;
    };
    const Case cases[] = {
        {"circle of radius 2", {{"moveT", "Circle"}, {"CircleR", 2}}},
        {"rectangle of offsets", {{"moveT", "Rect"}, {"rectData", {{"widthMin", -1}, {"widthMax", 4}, {"heightMin", 0.5}, {"heightMax", 1.5}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sky::Random::InitState(42);
        ASSERT_TRUE(LoadScene(sky::Json::array({Wanderer(c.fields)})));
        auto* w = engine.Find("Wanderer")->GetComponent<randomMove>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->startPos, sky::Vec3(3, -1, 0));
        std::set<std::pair<float, float>> goals;
        // The largest distance of a goal from the start. Uniform goals lie beyond 1.9 of a radius
        // of 2 in 1 - 0.95 x 0.95, nearly 10 %, of cases, so among hundreds of them the check for
        // 1.9 has plenty to go by.
        float farthest = 0;
        for (int f = 0; f < 60 * 60; ++f) { // a minute of wandering, a few hundred goals
            Frames(1);
            // The area belongs to the starting place, so the goal is measured from `startPos` and
            // not from where the wanderer stands now. Measured from its last position, the goals
            // could drift away over a long run.
            sky::Vec3 off = w->endPos - w->startPos;
            // The same goal is read for several frames in a row; the set keeps it once.
            goals.insert({off.x, off.y});
            if (w->moveT == moveType::Circle) {
                farthest = std::max(farthest, std::hypot(off.x, off.y));
                ASSERT_LE(std::hypot(off.x, off.y), 2.0f + 1e-4f) << "goal " << off.x << ", " << off.y;
            } else {
                ASSERT_GE(off.x, -1.0f);
                ASSERT_LE(off.x, 4.0f);
                // The rectangle lies wholly above the start, so the starting place itself would be
                // refused as a goal.
                ASSERT_GE(off.y, 0.5f);
                ASSERT_LE(off.y, 1.5f);
            }
            ASSERT_EQ(off.z, 0);
        }
        EXPECT_GT(goals.size(), 300u) << "it kept picking new goals";
        // The whole disc is used, not only its middle: over 40 % of uniform goals lie beyond 1.5.
        if (w->moveT == moveType::Circle) EXPECT_GT(farthest, 1.9f);
        // And it really went there: it stands on (or is gliding to) its latest goal.
        sky::Vec3 p = w->GetTransform().Position() - w->startPos;
        // A disc is convex, so any point on the straight way between two goals inside it is inside
        // too, even in the middle of a move.
        if (w->moveT == moveType::Circle) EXPECT_LE(std::hypot(p.x, p.y), 2.0f + 1e-3f);
    }
}

TEST_F(MotionTest, RepeatingMoveStartsOnceAndKeepsRepeating) {
    struct Case {
        const char* loopType;
        bool repeats;
    };
    for (const Case c : {Case{"loop", true}, Case{"pingPong", true}, Case{"none", false}}) {
        SCOPED_TRACE(c.loopType);
        sky::Random::InitState(7);
        ASSERT_TRUE(LoadScene(sky::Json::array({Wanderer({{"loopType", c.loopType}, {"speedTime", 0.25}, {"easeType", "linear"}})})));
        auto* w = engine.Find("Wanderer")->GetComponent<randomMove>();
        // For the single move this moment falls into the second move: the first is over after
        // about 0.3 s and the next runs until past 0.5 s. An active tween is therefore expected in
        // all three cases.
        Seconds(0.4); // the first pause is over and the first move runs
        ASSERT_TRUE(w->MoveTween().IsActive());
        const sky::Vec3 goal = w->endPos;
        // Kept to compare with later. An equal goal alone would not show whether the move had been
        // started afresh towards the same place.
        const sky::TweenHandle first = w->MoveTween();
        std::set<std::pair<float, float>> goals;
        float minX = 1e9f, maxX = -1e9f;
        for (int f = 0; f < 5 * 60; ++f) {
            Frames(1);
            goals.insert({w->endPos.x, w->endPos.y});
            float x = w->GetTransform().Position().x;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
        if (c.repeats) {
            EXPECT_EQ(goals.size(), 1u) << "a repeating move never hands over to a new goal";
            EXPECT_EQ(w->endPos, goal);
            EXPECT_TRUE(w->MoveTween() == first) << "only the one move was started";
            EXPECT_TRUE(first.IsActive());
            // Five seconds hold 20 passes of 0.25 s; asking for 15 leaves room for frame rounding.
            EXPECT_GE(first.CompletedLoops(), 15) << "five seconds of 0.25 s passes";
            // The start is at x = 3. The swing has to cover more than half the way to the goal,
            // which a tween that is active but moves nothing would not do.
            EXPECT_GT(maxX - minX, 0.5f * std::fabs(goal.x - 3)) << "and it keeps moving";
        } else {
            // A pause and a move take about 0.3 s together, which makes some 17 goals in five
            // seconds.
            EXPECT_GT(goals.size(), 10u) << "a single move hands over to the next goal";
        }
    }
}

TEST_F(MotionTest, StepsRestartAfterDisableAndOnlyOneGoalIsPursued) {
    sky::Random::InitState(3);
    // Equal limits make the pause exactly 0.5 s, so the times below can be worked out in advance.
    ASSERT_TRUE(LoadScene(sky::Json::array({Wanderer({{"waitTime", {0.5, 0.5}}})})));
    auto* w = engine.Find("Wanderer")->GetComponent<randomMove>();
    // Only the frame run by LoadScene has passed, so the first step is still in its pause and has
    // not moved anything.
    w->SetEnabled(false);
    sky::Vec3 before = w->GetTransform().Position();
    // Far longer than the 0.55 s of a pause and a move, so a step that had survived the switching
    // off would show.
    Seconds(1.5);
    EXPECT_EQ(w->GetTransform().Position(), before) << "disabled, its pending step was stopped";
    // The dinosaur getting off enables it and starts a step itself: still one goal at a time.
    w->SetEnabled(true);
    // Enabling already began a step, so for a moment there are two, each with a goal of its own.
    w->StartRoutine(w->getEndPos());
    Frames(2);
    sky::Vec3 goal = w->endPos;
    Seconds(0.4);
    EXPECT_EQ(w->endPos, goal) << "a second step started alongside gave way to the newer one";
    // About 0.73 s after the restart the 0.5 s pause and the 0.05 s move are over and the next
    // pause is still running. The wanderer therefore stands on the goal noted above.
    Seconds(0.3);
    EXPECT_LT(glm::length(w->GetTransform().Position() - goal), 1e-3f);
}

TEST_F(MotionTest, WandererFacesItsWayByTurningOrMirroring) {
    for (float side : {1.0f, -1.0f}) {
        for (bool realTurn : {true, false}) {
            SCOPED_TRACE(std::string(side > 0 ? "right" : "left") + (realTurn ? ", turning" : ", mirroring"));
            sky::Random::InitState(11);
            // The goals lie 1 to 2 units to the chosen side at the same height, so the way to face
            // is never in doubt. For the left side the limits are given in falling order, -1 and
            // then -2.
            sky::Json w = Wanderer({{"moveT", "Rect"},
                                    {"rectData", {{"widthMin", side}, {"widthMax", 2 * side}, {"heightMin", 0}, {"heightMax", 0}}},
                                    {"realTurn", realTurn}, {"waitTime", {0.1, 0.1}}, {"speedTime", 2}});
            // The figure is a skeleton on a child, as the dinosaurs' platforms carry them.
            w["children"] = sky::Json::array({{{"name", "Figure"},
                                               {"components", sky::Json::array({{{"type", "SkeletonAnimation"},
                                                                                 {"skeletonDataAsset", "Animations/sample/waver"}}})}}});
            ASSERT_TRUE(LoadScene(sky::Json::array({w})));
            sky::GameObject* go = engine.Find("Wanderer");
            auto* sk = engine.Find("Wanderer/Figure")->GetComponent<sky::SkeletonAnimation>();
            // The figure looks left when it is not flipped. Starting it the wrong way round makes
            // sure that a right result comes from the wanderer and was not there already.
            sk->SetFlipX(side < 0); // the wrong way round to begin with
            // The 0.1 s pause is over and the 2 s move has begun, so the facing is read on the way
            // to the first goal.
            Seconds(0.3);
            if (realTurn) {
                // Unturned the figure looks left, so going right takes half a turn and going left
                // takes none.
                EXPECT_NEAR(go->GetTransform().LocalEulerAngles().y, side > 0 ? 180 : 0, 1e-3);
                EXPECT_EQ(sk->flipX, side < 0) << "turning leaves the skeleton alone";
            } else {
                EXPECT_NEAR(go->GetTransform().LocalEulerAngles().y, 0, 1e-3);
                EXPECT_EQ(sk->flipX, side > 0) << "mirrored to face right, plain to face left";
            }
        }
    }
}

TEST_F(MotionTest, ArcJumpTakesDistanceOverSpeedAndPeaksAtAQuarterOfGravityTimesItsSquare) {
    sky::Json dino = {{"name", "Dino"}, {"position", {0, 2, 0}}};
    sky::Json target = {{"name", "Target"}, {"position", {10, 2, 0}}};
    ASSERT_TRUE(LoadScene(sky::Json::array({dino, target})));
    sky::GameObject* d = engine.Find("Dino");
    auto* helper = d->AddComponent<JumpingDino>();
    auto* arc = d->AddComponent<ParabolaF>();
    // Enabled without a target it switches itself off and stays put.
    EXPECT_FALSE(arc->Enabled());
    Frames(5);
    EXPECT_EQ(d->GetTransform().Position(), sky::Vec3(0, 2, 0));

    // The target has to be set before enabling, because enabling is what starts the jump and
    // without a target it ends at once.
    arc->target = engine.Find("Target");
    const double t0 = Now();
    arc->SetEnabled(true);
    // 10 units at 10 a second is a flight of 1 s, and an upward speed of 0.5 x 9.8 x 1 = 4.9 is
    // what gravity brings back to the starting height in that time.
    EXPECT_NEAR(arc->verticalSpeed, 10 / 10.0f * 0.5f * 9.8f, 1e-5);
    float peak = -1e9f;
    // The limit of 3 s ends the loop when a jump never lands, so the test fails instead of
    // hanging.
    while (arc->Enabled() && Now() - t0 < 3) {
        Frames(1);
        peak = std::max(peak, d->GetTransform().Position().y - 2);
    }
    EXPECT_FALSE(arc->Enabled());
    EXPECT_NEAR(Now() - t0, 1.0, 0.06) << "10 units at 10 units a second";
    // Half way, after 0.5 s, the rise is 4.9 x 0.5 - 9.8 x 0.25 / 2 = 1.225. The tolerance covers
    // that as well as a peak that falls between two frames.
    EXPECT_NEAR(peak, 1.2, 0.08) << "9.8 x 1^2 / 8 above the line";
    sky::Vec3 land = d->GetTransform().Position();
    // At 10 units a second one frame covers about 0.17 units, so the landing can be off by a
    // little more than a frame.
    EXPECT_LT(std::hypot(land.x - 10, land.y - 2), 0.25f);
    EXPECT_EQ(helper->finished, 1) << "the dinosaur is told it landed, once";
    EXPECT_EQ(arc->time, 0) << "switching off resets the clock";
}

TEST_F(MotionTest, JumpIntoACarrierEndsInItsMiddle) {
    sky::Json dino = {{"name", "Dino"}, {"position", {-2, 0, 0}}};
    sky::Json basket = {{"name", "Basket"}, {"position", {1, 3, 0}}};
    ASSERT_TRUE(LoadScene(sky::Json::array({dino, basket})));
    sky::GameObject* d = engine.Find("Dino");
    auto* helper = d->AddComponent<JumpingDino>();
    auto* arc = d->AddComponent<ParabolaF>();
    arc->StartRoutine(arc->jumpTarget(engine.Find("Basket"), 1.0f));
    // Checked without running a frame: the routine makes the dinosaur a child of the basket before
    // its first wait.
    EXPECT_EQ(d->Parent(), engine.Find("Basket"));
    // In the basket's space this place is (-3, -3). The jump runs in that space, so it goes on
    // fitting when the carrier moves.
    EXPECT_NEAR(d->GetTransform().Position().x, -2, 1e-4) << "it keeps its place when it becomes a child";
    Seconds(0.5);
    EXPECT_NEAR(d->GetTransform().LocalPosition().y, 1, 0.05) << "up to 1 above the carrier half way";
    // With the half second above this makes 1.1 s, a little past the end of the jump.
    Seconds(0.6);
    sky::Vec3 local = d->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, 0, 0.02);
    EXPECT_NEAR(local.y, 0, 0.02);
    EXPECT_EQ(helper->finished, 1);
}

TEST_F(MotionTest, FollowerStaysOnItsTarget) {
    sky::Json platform = {{"name", "Platform"}, {"position", {0, 0, 0}}};
    sky::Json save = {{"name", "SavePoint"}, {"components", sky::Json::array({{{"type", "repairSavePosition"}, {"tar", {{"ref", "Platform"}}}}})}};
    ASSERT_TRUE(LoadScene(sky::Json::array({platform, save})));
    sky::Tween::Move(engine.Find("Platform"), sky::Vec3(4, 1, 0), 0.5f);
    Seconds(0.25);
    // Compared exactly and in the middle of the platform's move: a follower that ran a frame
    // behind would already differ here.
    EXPECT_EQ(engine.Find("SavePoint")->GetTransform().Position(), engine.Find("Platform")->GetTransform().Position());
    Seconds(0.5);
    EXPECT_EQ(engine.Find("SavePoint")->GetTransform().Position(), sky::Vec3(4, 1, 0));
}

} // namespace
} // namespace generictest
