// Object tweens driven through the real frame: timing and defaults, loops, completion, the end of a
// tween with its object, time scale, kill by kind, paths, delays, colours, shake and punch, and calls
// that start or kill tweens while the tween system is walking its list.
#include "tween_fixture.hpp"

#include "engine/core/time.hpp"
#include "engine/tween/tween_path.hpp"

using namespace sky;
using tween_test::Tint;

namespace {

// Starts tweens through the static Tween functions, sets them up by chaining on the returned
// handle, advances whole engine frames and compares transforms, colours, handles and log entries
// with values worked out by hand. Settings such as easing, loops and delay are given before the
// first frame, which is when a tween without delay begins and reads its start value. A handle
// outlives its tween: it goes inactive once the tween completes, is killed or loses its object,
// and can still be asked or killed after that. Calls made by a tween run inside the frame, so
// several tests change the list of tweens from within them.
class TweenTest : public tween_test::TweenWorld {};

TEST_F(TweenTest, ReachesItsTargetAfterItsDurationCountedFromTheFrameItWasMade) {
    GameObject* go = Make("Boat", {2, 0, 0});
    int completions = 0;
    TweenHandle h = Tween::Move(go, {10, 4, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(h.Kind(), TweenKind::Position);
    EXPECT_EQ(h.Target(), go);

    Run(0.5f);
    // Half of the way on each axis: 2 + 8 / 2 = 6 and 0 + 4 / 2 = 2.
    EXPECT_VEC3_NEAR(Pos(go), Vec3(6, 2, 0), 1e-4f);
    // 0.875 s in all, one frame short of the end: the tween must neither finish nor call early.
    Run(0.375f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completions, 0);
    Run(0.125f);
    // Compared without tolerance: the last frame has to give the target itself, not a sum that
    // rounding leaves just beside it.
    EXPECT_EQ(Pos(go), Vec3(10, 4, 0)) << "lands exactly on the target";
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completions, 1);
    Run(1);
    EXPECT_EQ(completions, 1) << "called once, never again";
    EXPECT_EQ(tweens->Count(), 0u);
}

TEST_F(TweenTest, WithoutDurationOrEasingItLastsOneSecondAndEasesOutExponentially) {
    GameObject* go = Make("Star");
    TweenHandle h = Tween::Scale(go, 3.0f);
    // In seconds, the duration taken when the call gives none.
    EXPECT_EQ(h.Duration(), 1);
    Run(0.5f);
    // Out-expo at half time: 1 - 2^-5 of the way from 1 to 3.
    EXPECT_NEAR(go->GetTransform().LocalScale().x, 1 + 2 * 0.96875f, 1e-4f);
    Run(0.5f);
    EXPECT_EQ(go->GetTransform().LocalScale(), Vec3(3));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, MadeInsideAComponentUpdateItStillEndsOneDurationLater) {
    struct Starter : Component {
        TweenHandle h;
        // Negative means no tween made yet. Game time is never below 0, so the test in Update lets
        // through its first run alone, and a later Update cannot start a second tween.
        double madeAt = -1;
        void Update() override {
            if (madeAt >= 0) return;
            madeAt = Time::GameTime();
            h = Tween::LocalMoveX(GetGameObject(), 1, 0.5f).SetEase(Ease::Linear);
        }
    };
    GameObject* go = Make("Starter");
    auto* s = go->AddComponent<Starter>();
    engine.Frame(0.125f); // Update makes the tween at game time 0.125
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 0) << "not advanced in the frame it was made in";
    Run(0.25f);
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 0.5f, 1e-5f) << "half way at made-at + 0.25";
    Run(0.25f);
    // Exact comparison of doubles works because the times are multiples of 0.125: made at 0.125,
    // over at 0.625. Had the tween been advanced in the frame that made it, it would have ended
    // one frame sooner.
    EXPECT_EQ(Time::GameTime(), s->madeAt + 0.5);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 1);
    EXPECT_FALSE(s->h.IsActive());
}

TEST_F(TweenTest, LoopsRestartPingPongAndForever) {
    GameObject* a = Make("Restart");
    GameObject* b = Make("PingPong");
    GameObject* c = Make("Forever");
    int loopsA = 0, loopsB = 0, doneA = 0, doneB = 0;
    TweenHandle ha = Tween::LocalMoveX(a, 8, 1).SetEase(Ease::Linear).SetLoops(3).OnLoop([&] { ++loopsA; })
                         .OnComplete([&] { ++doneA; });
    TweenHandle hb = Tween::LocalMoveX(b, 8, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::PingPong)
                         .OnLoop([&] { ++loopsB; }).OnComplete([&] { ++doneB; });
    // Relative makes 360 an amount to turn, so the object goes all the way round although each
    // turn ends facing the way it began.
    TweenHandle hc = Tween::LocalRotate(c, {0, 0, 360}, 1).Relative().SetEase(Ease::Linear).SetLoops(-1);

    Run(0.5f);
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 4, 1e-4f);
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 4, 1e-4f);
    Run(0.75f); // 1.25 s
    // 0.25 s into the second loop: 8 * 0.25 = 2 from the start again, while the ping-pong has come
    // back from 8 by the same 2 and reads 6.
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 2, 1e-4f) << "restart: from the start again";
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 6, 1e-4f) << "ping-pong: on its way back";
    EXPECT_EQ(loopsA, 1);
    EXPECT_EQ(loopsB, 1);
    EXPECT_EQ(ha.CompletedLoops(), 1);
    Run(0.75f); // 2 s
    EXPECT_EQ(b->GetTransform().LocalPosition().x, 0) << "two ping-pong loops end where they began";
    EXPECT_FALSE(hb.IsActive());
    // The loop call also comes for the last loop, in addition to the completion call. The restart
    // tween does the same below: three loops, three calls, one completion.
    EXPECT_EQ(loopsB, 2);
    EXPECT_EQ(doneB, 1);
    EXPECT_TRUE(ha.IsActive());
    Run(1);
    EXPECT_EQ(a->GetTransform().LocalPosition().x, 8);
    EXPECT_EQ(loopsA, 3);
    EXPECT_EQ(doneA, 1);

    Run(7.25f); // 10.25 s in all
    EXPECT_TRUE(hc.IsActive()) << "a forever loop never ends by itself";
    EXPECT_EQ(hc.CompletedLoops(), 10);
    // Ten full turns leave no trace in the angle. What remains is the quarter loop after them, 360
    // * 0.25.
    EXPECT_NEAR(c->GetTransform().LocalEulerAngles().z, 90, 1e-2f);
}

TEST_F(TweenTest, EndsSilentlyWhenItsObjectIsDestroyedOrDeactivated) {
    GameObject* doomed = Make("Doomed");
    GameObject* child = Make("Child", {}, doomed);
    GameObject* hidden = Make("Hidden");
    int calls = 0;
    TweenHandle onDoomed = Tween::Move(doomed, {5, 0, 0}).OnComplete([&] { ++calls; });
    TweenHandle onChild = Tween::Scale(child, 2.0f).OnComplete([&] { ++calls; });
    TweenHandle onHidden = Tween::Move(hidden, {5, 0, 0}).OnComplete([&] { ++calls; });
    Run(0.25f);

    engine.Destroy(doomed); // takes effect at the end of this frame, children with it
    // Switched off between frames, so the coming frame finds the object inactive and ends the
    // tween before it can move it again.
    hidden->SetActive(false);
    Run(0.125f);
    // The handle gives null once the object is gone, so a caller can test it instead of holding a
    // dead pointer.
    EXPECT_TRUE(onDoomed.Target() == nullptr);
    EXPECT_FALSE(onDoomed.IsActive());
    EXPECT_FALSE(onChild.IsActive());
    EXPECT_FALSE(onHidden.IsActive());
    Vec3 stoppedAt = Pos(hidden);
    hidden->SetActive(true);
    // Long enough for the tween to have finished, had it only been paused by the deactivation.
    Run(1);
    EXPECT_EQ(Pos(hidden), stoppedAt) << "switching it back on does not bring the tween back";
    EXPECT_EQ(calls, 0) << "no completion call for a tween that ended with its object";
    EXPECT_EQ(tweens->Count(), 0u);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    GameObject* game = Make("Game");
    GameObject* menu = Make("Menu");
    TweenHandle hg = Tween::LocalMoveX(game, 1, 1).SetEase(Ease::Linear);
    TweenHandle hm = Tween::LocalMoveX(menu, 1, 1).SetEase(Ease::Linear).SetUnscaled();
    Run(0.25f);
    Time::SetTimeScale(0);
    // Game time stands still for this half second while real frames go on: the menu tween moves
    // from 0.25 to 0.75, the other one stays at 0.25.
    Run(0.5f);
    EXPECT_NEAR(game->GetTransform().LocalPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(menu->GetTransform().LocalPosition().x, 0.75f, 1e-5f);
    Time::SetTimeScale(1);
    Run(0.25f);
    EXPECT_NEAR(game->GetTransform().LocalPosition().x, 0.5f, 1e-5f) << "picks up where it froze";
    // 0.25 + 0.5 + 0.25 s of real time make up its whole second, while the game tween has lived
    // through only half of its own.
    EXPECT_FALSE(hm.IsActive());
    EXPECT_TRUE(hg.IsActive());
    // A slowed game slows its tweens by the same factor.
    Time::SetTimeScale(0.5f);
    // 0.5 s of frames at half speed is 0.25 s of game time, so x goes from 0.5 to 0.75.
    Run(0.5f);
    EXPECT_NEAR(game->GetTransform().LocalPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, KillByKindStopsOnlyThatKindOnThatObject) {
    GameObject* go = Make("Button");
    GameObject* other = Make("Other");
    go->AddComponent<Tint>();
    int completions = 0;
    TweenHandle scale = Tween::Scale(go, 2.0f).OnComplete([&] { ++completions; });
    // A punch counts as the kind of the property it shakes, so killing Scale takes it along with
    // the plain scale tween.
    TweenHandle punch = Tween::PunchScale(go, Vec3(0.3f));
    TweenHandle move = Tween::Move(go, {3, 0, 0});
    TweenHandle fade = Tween::Alpha(go, 0);
    TweenHandle otherScale = Tween::Scale(other, 2.0f);
    EXPECT_TRUE(Tween::IsTweening(go, TweenKind::Scale));
    EXPECT_TRUE(Tween::IsTweening(go, TweenKind::Color));
    Run(0.25f);

    EXPECT_EQ(Tween::Kill(go, TweenKind::Scale), 2) << "the scale tween and the punch";
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_FALSE(Tween::IsTweening(go, TweenKind::Scale));
    EXPECT_TRUE(move.IsActive());
    EXPECT_TRUE(fade.IsActive());
    EXPECT_TRUE(otherScale.IsActive());
    EXPECT_EQ(completions, 0) << "a kill is not a completion";

    // A fresh scale tween right after the kill runs alone (the press effect does exactly this).
    Vec3 s = go->GetTransform().LocalScale();
    // Starts from the scale the kill left behind. A killed tween that still wrote would spoil the
    // end value checked below.
    Tween::Scale(go, s * 1.5f, 0.25f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_VEC3_NEAR(go->GetTransform().LocalScale(), s * 1.5f, 1e-5f);

    // The fresh scale tween has run its 0.25 s and is over, so it is not in the count.
    EXPECT_EQ(Tween::Kill(go), 2) << "everything left on it: the move and the fade";
    EXPECT_FALSE(Tween::IsTweening(go));
    EXPECT_TRUE(otherScale.IsActive());
    // No object means nothing to stop: the result is 0.
    EXPECT_EQ(Tween::Kill(nullptr), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsTheCompletionOnce) {
    GameObject* go = Make("Dino");
    int completions = 0;
    TweenHandle h = Tween::LocalMove(go, {4, 4, 0}, 2).SetLoops(2, LoopType::PingPong).OnComplete([&] { ++completions; });
    TweenHandle waiting = Tween::LocalMoveZ(go, 7, 1).SetDelay(5).OnComplete([&] { ++completions; });
    Run(0.5f);
    h.Kill(true);
    // Completing means the end of the whole tween, not of the loop in progress: out to 4 in the
    // first loop and back to 0 in the second.
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 0) << "the end of two ping-pong loops is the start";
    EXPECT_EQ(completions, 1);
    waiting.Kill(true);
    EXPECT_EQ(go->GetTransform().LocalPosition().z, 7) << "a tween still in its delay jumps to its end too";
    EXPECT_EQ(completions, 2);
    // Both have ended already. Killing again, even with complete, must neither write a value nor
    // call the completion a second time.
    h.Kill(true);
    waiting.Kill(true);
    Run(1);
    EXPECT_EQ(completions, 2);

    TweenHandle silent = Tween::LocalMoveX(go, 9, 1).OnComplete([&] { ++completions; });
    Run(0.25f);
    // Kill without complete leaves x where the last frame put it and makes no completion call.
    silent.Kill();
    Run(1);
    EXPECT_EQ(completions, 2);
    EXPECT_LT(go->GetTransform().LocalPosition().x, 9);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValueWhenItBegins) {
    GameObject* go = Make("Late", {1, 0, 0});
    bool started = false;
    TweenHandle h = Tween::LocalMoveX(go, 5, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
    Run(0.25f);
    EXPECT_FALSE(started);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 1);
    go->GetTransform().SetLocalPosition({3, 0, 0}); // moved by someone else during the delay
    // Exactly 0.5 s: the delay is used up, the start call comes and the start value is read, but
    // none of the duration has passed, so x still reads 3.
    Run(0.25f);
    EXPECT_TRUE(started);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 3) << "begins from where it is after the delay";
    Run(0.5f);
    // Half way from 3 to 5. Had the start been read when the tween was made, it would be half way
    // from 1 to 5, which is 3.
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 4, 1e-5f);
    Run(0.5f);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 5);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RelativeFromAndSeparateAxesCompose) {
    GameObject* go = Make("Sparkle", {2, 1, 0});
    // Up by 0.5 over the first part and sideways by 3 over the whole: two axes, two tweens.
    Tween::MoveY(go, 0.5f, 0.25f).Relative().SetEase(Ease::OutQuad);
    Tween::MoveX(go, 3, 1).Relative().SetEase(Ease::Linear);
    GameObject* pop = Make("Pop");
    // From turns the ends round: the given 0 is where it begins and the scale it has now, 1, is
    // where it ends.
    Tween::Scale(pop, 0.0f, 0.5f).From().SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(Pos(go).y, 1.5f, 1e-5f);
    // 2 + 3 * 0.25, while the other tween has just finished its whole rise from 1 to 1.5.
    EXPECT_NEAR(Pos(go).x, 2.75f, 1e-5f);
    EXPECT_NEAR(pop->GetTransform().LocalScale().x, 0.5f, 1e-5f) << "from 0 up to its own scale";
    Run(0.75f);
    // y keeps 1.5 for the last 0.75 s, so the tween on x writes its own axis and leaves the other
    // alone.
    EXPECT_VEC3_NEAR(Pos(go), Vec3(5, 1.5f, 0), 1e-5f);
    EXPECT_EQ(pop->GetTransform().LocalScale(), Vec3(1));
}

TEST_F(TweenTest, WorldMoveOfAChildAndRotationTheShortWayRound) {
    GameObject* parent = Make("Heli", {10, 0, 0});
    parent->GetTransform().SetLocalScale(Vec3(2));
    GameObject* hand = Make("Hand", {1, 0, 0}, parent);
    // The target is a place in the world. The hand begins at 10 + 1 * 2 = 12, because the parent's
    // scale doubles its local offset, so half way to 0 is 6.
    Tween::Move(hand, {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
    GameObject* wheel = Make("Wheel");
    wheel->GetTransform().SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(wheel, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_VEC3_NEAR(Pos(hand), Vec3(6, 0, 0), 1e-4f);
    Run(0.25f);
    EXPECT_VEC3_NEAR(Pos(hand), Vec3(0, 0, 0), 1e-4f);
    // The same world place seen from the parent: (0 - 10) / 2 = -5.
    EXPECT_VEC3_NEAR(hand->GetTransform().LocalPosition(), Vec3(-5, 0, 0), 1e-4f);
    // Half way from 350 to 10 is 0, not 180.
    float z = wheel->GetTransform().LocalEulerAngles().z;
    // Distance from 0 measured either way round, because a hair below 0 may read back as almost
    // 360.
    EXPECT_NEAR(std::min(z, 360 - z), 0, 1e-3f);
}

TEST_F(TweenTest, PathPassesThroughItsPointsAndCanFaceAlongIt) {
    std::vector<Vec3> pts{{0, 0, 0}, {3, 3, 0}, {6, 0, 0}, {9, 3, 0}};
    // Placed away from the path on purpose: a path that is not relative takes the object to its
    // first point, wherever it stood.
    GameObject* go = Make("Smoke", {-5, -5, 0});
    int completions = 0;
    TweenHandle h = Tween::MovePath(go, pts, 2).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    std::vector<Vec3> seen;
    // 256 frames of 1/128 s make up the 2 s. The straight lines between the points measure about
    // 12.7, so a frame covers about 0.05, fine enough for some frame to fall within 0.1 of each
    // point.
    for (int i = 0; i < 256; ++i) {
        engine.Frame(2.0f / 256);
        seen.push_back(Pos(go));
    }
    EXPECT_NEAR(glm::length(seen.front() - pts[0]), 0, 0.15f) << "starts at the first point";
    // The last point has to be hit exactly, although the points in between are only passed
    // closely.
    EXPECT_EQ(seen.back(), pts.back());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        float nearest = 1e9f;
        for (auto& p : seen) nearest = std::min(nearest, glm::length(p - pts[i]));
        EXPECT_LT(nearest, 0.1f) << "passes point " << i;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());

    // Facing along the path: heading straight up is a quarter turn, the way back down three quarters.
    GameObject* star = Make("Star");
    Tween::LocalMovePath(star, {{0, 0, 0}, {0, 4, 0}}, 1).OrientToPath().SetEase(Ease::Linear);
    Run(0.5f);
    // Angles are counted from the x axis, anticlockwise: straight up is 90, straight down is 270.
    EXPECT_NEAR(star->GetTransform().LocalEulerAngles().z, 90, 1e-2f);
    EXPECT_NEAR(star->GetTransform().LocalPosition().y, 2, 1e-3f);
    Run(0.5f);
    // The first path left the star at y = 4. Relative adds the points to that place, so the end is
    // 4 - 4 = 0.
    Tween::LocalMovePath(star, {{0, 0, 0}, {0, -4, 0}}, 1).Relative().OrientToPath().SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(star->GetTransform().LocalEulerAngles().z, 270, 1e-2f);
    Run(0.5f);
    EXPECT_NEAR(star->GetTransform().LocalPosition().y, 0, 1e-4f) << "a relative path starts where it stands";
}

TEST_F(TweenTest, NamedPathsComeFromTweenPathComponentsInTheScene) {
    GameObject* route = Make("Route", {10, 0, 0});
    auto* path = route->AddComponent<TweenPath>();
    path->pathName = "boatRoute";
    path->nodes = {{0, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    GameObject* boat = Make("Boat");
    TweenHandle h = Tween::MovePath(boat, "boatRoute", 1);
    ASSERT_TRUE(h.IsActive());
    Run(1);
    // Last node (4, 0, 0) moved by the route object at (10, 0, 0).
    EXPECT_VEC3_NEAR(Pos(boat), Vec3(14, 0, 0), 1e-5f) << "the nodes lie in the path object's space";

    TweenHandle none = Tween::MovePath(boat, "nowhere", 1);
    EXPECT_FALSE(none.IsActive());
    EXPECT_NE(LastLog().find("no active path named \"nowhere\""), std::string::npos) << LastLog();

    // Registration comes before the lookup, which asks for the component and its two fields by
    // name, as text.
    RegisterTweenComponents();
    const ComponentType* type = ComponentRegistry::Instance().Find("TweenPath");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("pathName"), nullptr);
    EXPECT_NE(type->FindField("nodes"), nullptr);
}

TEST_F(TweenTest, ColourAndAlphaDriveTheObjectsColoredComponent) {
    GameObject* go = Make("Puff");
    auto* tint = go->AddComponent<Tint>();
    tint->color = Color{0.5f, 0.5f, 0.5f, 1};
    TweenHandle h = Tween::Color(go, Color{1, 1, 1, 0}, 2).SetEase(Ease::Linear);
    Run(1);
    // 0.5 + (1 - 0.5) / 2 for red, and alpha half way from 1 to 0: all four channels run together.
    EXPECT_NEAR(tint->color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-5f);
    EXPECT_TRUE(Tween::IsTweening(go, TweenKind::Color));
    Run(1);
    EXPECT_EQ(tint->color, (Color{1, 1, 1, 0}));

    // Alpha leaves the colour alone, and overshooting easings never push it out of 0..1.
    tint->color = Color{0.2f, 0.4f, 0.6f, 0.5f};
    // Out-back passes its target before it settles. At half time it is at 1.0877, which from 0.5
    // to 1 would give an alpha of about 1.044; the value written has to stop at 1.
    Tween::Alpha(go, 1, 1).SetEase(Ease::OutBack);
    for (int i = 0; i < 8; ++i) {
        engine.Frame(0.125f);
        EXPECT_LE(tint->color.a, 1.0f);
        EXPECT_EQ(tint->color.r, 0.2f);
        EXPECT_EQ(tint->color.b, 0.6f);
    }
    EXPECT_EQ(tint->color.a, 1);

    // The coloured component going away ends the tween; its object stays.
    TweenHandle fading = Tween::Alpha(go, 0, 1);
    Run(0.25f);
    // Removes the component the tween writes to, while the object it was started on lives on. The
    // tween has to notice that as well, and end without logging an error.
    engine.DestroyImmediate(tint);
    Run(0.25f);
    EXPECT_FALSE(fading.IsActive());
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(TweenTest, ShakeRepeatsForASeedStaysWithinItsStrengthAndComesBack) {
    auto shakeRun = [&](std::uint64_t seed) {
        // The seed is set again before each run and each run shakes a new object at the same
        // place, so the recorded positions can be compared directly.
        Random::InitState(seed);
        GameObject* go = Make("Cam", {1, 2, 3});
        Tween::Shake(go, 1, Vec3(0.5f, 0.25f, 0), 10, 90);
        std::vector<Vec3> path;
        // 16 frames of 1/16 s cover the whole second, so the last position recorded is the one
        // after the shake has ended.
        for (int i = 0; i < 16; ++i) {
            engine.Frame(1.0f / 16);
            path.push_back(go->GetTransform().LocalPosition());
        }
        return path;
    };
    auto first = shakeRun(99);
    auto again = shakeRun(99);
    auto other = shakeRun(100);
    // Compared exactly: the same seed and the same frame lengths must give the same numbers, not
    // merely similar ones.
    EXPECT_EQ(first, again) << "the same seed shakes the same way";
    EXPECT_NE(first, other);
    float widest = 0;
    for (auto& p : first) {
        Vec3 off = p - Vec3(1, 2, 3);
        EXPECT_LE(std::fabs(off.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(off.y), 0.25f + 1e-5f);
        // No strength on z means no movement at all there, not even a rounding error.
        EXPECT_EQ(off.z, 0);
        widest = std::max(widest, std::fabs(off.x));
    }
    EXPECT_GT(widest, 0.1f) << "it does shake";
    EXPECT_EQ(first.back(), Vec3(1, 2, 3)) << "and ends where it started";
}

TEST_F(TweenTest, PunchSpringsOutAndBackToTheStartScale) {
    GameObject* go = Make("Button");
    go->GetTransform().SetLocalScale(Vec3(2));
    TweenHandle h = Tween::PunchScale(go, Vec3(0.5f), 1, 4, 0.5f);
    // Both begin outside the range the punch can reach, so the first frame replaces them.
    float biggest = 0, smallest = 10;
    for (int i = 0; i < 64; ++i) {
        engine.Frame(1.0f / 64);
        float s = go->GetTransform().LocalScale().x;
        biggest = std::max(biggest, s);
        smallest = std::min(smallest, s);
    }
    EXPECT_GT(biggest, 2.3f);
    // The start 2 plus the punch 0.5 is the furthest it may go outwards.
    EXPECT_LE(biggest, 2.5f);
    EXPECT_LT(smallest, 2.0f) << "swings back past the start";
    // The backward swing is limited to elasticity times punch: 0.5 * 0.5 = 0.25, so not below
    // 1.75.
    EXPECT_GT(smallest, 2.0f - 0.5f * 0.5f - 1e-4f) << "but only by its elasticity";
    // The last of the 64 frames must put the start scale back exactly, or repeated punches would
    // slowly change the size of a button.
    EXPECT_EQ(go->GetTransform().LocalScale(), Vec3(2));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ValueTweensHandTheirValueToAFunctionEveryFrame) {
    std::vector<float> floats;
    Vec3 lastVec(0);
    Color lastColor;
    Tween::Value(0.0f, 10.0f, 0.5f, [&](float v) { floats.push_back(v); }).SetEase(Ease::Linear);
    Tween::Value(Vec3(0), Vec3(1, 2, 3), 0.5f, [&](const Vec3& v) { lastVec = v; });
    Tween::Value(Color{0, 0, 0, 0}, Color{1, 0.5f, 0, 1}, 0.5f, [&](const Color& c) { lastColor = c; });
    GameObject* owner = Make("Owner");
    int ownedCalls = 0;
    // Lasts 5 s so that it is still running when its owner is destroyed half a second in.
    TweenHandle owned = Tween::Value(0.0f, 1.0f, 5, [&](float) { ++ownedCalls; }, owner);
    Run(0.5f);
    // One call per frame, made after the frame's time is added: 0.125 of 0.5 s gives 2.5 first,
    // and the start value 0 is never handed over.
    EXPECT_EQ(floats, (std::vector<float>{2.5f, 5, 7.5f, 10}));
    EXPECT_EQ(lastVec, Vec3(1, 2, 3));
    EXPECT_EQ(lastColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(owned.Target(), owner);
    engine.DestroyImmediate(owner);
    // Read after the owner has gone, so that a call from any later frame would show as a
    // difference.
    int before = ownedCalls;
    Run(0.5f);
    EXPECT_EQ(ownedCalls, before) << "a value tween with an owner ends with it";
    EXPECT_FALSE(owned.IsActive());
}

TEST_F(TweenTest, SpeedBasedPauseAndChangingDurationMidway) {
    GameObject* ball = Make("Snowball", {0, 0, 0});
    TweenHandle fall = Tween::MoveY(ball, -8, 4).SetSpeedBased().SetEase(Ease::Linear); // 8 units at 4 per second
    GameObject* wheel = Make("Pinwheel");
    TweenHandle spin = Tween::LocalRotate(wheel, {0, 0, 360}, 4).Relative().SetEase(Ease::Linear).SetLoops(-1);
    Run(1);
    EXPECT_NEAR(Pos(ball).y, -4, 1e-4f);
    // The 4 given was a speed. Once running, the tween reports the time it worked out from it: 8
    // units / 4 per second = 2 s.
    EXPECT_EQ(fall.Duration(), 2);
    fall.Pause();
    EXPECT_TRUE(fall.IsActive());
    // Paused still counts as active: the tween stays in the system and can be played again, while
    // ended tweens cannot.
    EXPECT_FALSE(fall.IsPlaying());
    // A quarter of the way round; at 2 s per turn from now on it keeps its place and speeds up.
    spin.SetDuration(2);
    Run(0.5f);
    EXPECT_NEAR(Pos(ball).y, -4, 1e-4f) << "paused";
    // The new duration keeps the share already done, not the seconds. One quarter was done at 90
    // degrees, and 0.5 s of the new 2 s adds another quarter. Keeping the elapsed 1 s instead
    // would have jumped to 180 at once.
    EXPECT_NEAR(wheel->GetTransform().LocalEulerAngles().z, 90 + 90, 1e-2f);
    fall.Play();
    Run(1);
    // One second was left of its 2 s when it was paused, and the pause used up none of it.
    EXPECT_EQ(Pos(ball).y, -8);
    EXPECT_FALSE(fall.IsActive());
}

// ---- calls that start and kill tweens during the update -----------------------------------------------

TEST_F(TweenTest, CallsMayStartAndKillTweensWhileTheListIsWalked) {
    GameObject* go = Make("Chain");
    GameObject* victim = Make("Victim");
    // Declared before the tweens because the completion call below holds references to them. They
    // are filled in before the first frame, so the call finds real handles.
    TweenHandle second, victimTween;
    int secondDone = 0;
    // The victim's tween is later in the list than the tween whose completion kills it.
    TweenHandle first = Tween::LocalMoveX(go, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        EXPECT_FALSE(first.IsActive()) << "over before its completion call";
        // Added to the list from inside the walk over it. The new tween reads its start from x =
        // 1, which the first one has already written.
        second = Tween::LocalMoveX(go, 3, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++secondDone; });
        victimTween.Kill();
        // Ends the spin by object and kind. The second tween, just started on the same object, is
        // a move and so is not touched.
        Tween::Kill(go, TweenKind::Rotation);
    });
    victimTween = Tween::LocalMoveX(victim, 10, 1).SetEase(Ease::Linear);
    TweenHandle spin = Tween::LocalRotate(go, {0, 0, 90}, 2);
    Run(0.5f);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, 1);
    // Three frames of 0.125 s at 10 per second. The fourth frame, in which the kill comes, no
    // longer reaches it.
    EXPECT_NEAR(victim->GetTransform().LocalPosition().x, 3.75f, 1e-5f) << "killed before it wrote this frame";
    EXPECT_FALSE(victimTween.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_TRUE(second.IsActive());
    Run(0.25f);
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, 2, 1e-5f) << "the chained tween began from the first one's end";
    Run(0.25f);
    EXPECT_EQ(secondDone, 1);
    EXPECT_NEAR(victim->GetTransform().LocalPosition().x, 3.75f, 1e-5f);
}

TEST_F(TweenTest, ACallThatKillsItsOwnTweenOrThrowsEndsOnlyThatTween) {
    GameObject* go = Make("Looper");
    int loops = 0, completions = 0;
    TweenHandle self;
    // The call needs the handle of the tween it belongs to, so the handle is declared first and
    // captured by reference; by the time a loop ends it has been assigned.
    self = Tween::LocalMoveX(go, 1, 0.25f).SetLoops(-1).OnLoop([&] {
        if (++loops == 2) self.Kill();
    }).OnComplete([&] { ++completions; });
    GameObject* other = Make("Other");
    TweenHandle thrower = Tween::LocalMoveY(other, 1, 0.25f).OnStart([] { throw std::runtime_error("bad start"); });
    // Same object as the throwing tween and later in the list, so it shows that an exception stops
    // neither the walk nor the object's other tweens.
    TweenHandle bystander = Tween::LocalMoveZ(other, 1, 1).SetEase(Ease::Linear);
    Run(1);
    EXPECT_EQ(loops, 2);
    // The kill comes from within the loop call and is a plain one, so the completion call must not
    // follow.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(thrower.IsActive());
    // One error over eight frames: the tween is dropped after its start call throws, not tried
    // again on the next frame.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    EXPECT_NE(LastLog().find("Tween::LocalMoveY on \"Other\": its start call threw \"bad start\""), std::string::npos)
        << LastLog();
    EXPECT_EQ(other->GetTransform().LocalPosition().z, 1) << "the other tweens carry on";
}

TEST_F(TweenTest, ACallThatDestroysTheObjectEndsItsTweensQuietly) {
    GameObject* a = Make("SelfDestructs");
    GameObject* b = Make("Gone");
    int completions = 0;
    // The object disappears during the tween's own start call, before its first value is written.
    // The tween must check again after the call instead of using the object it had at hand.
    TweenHandle h = Tween::LocalMoveX(a, 1, 1).OnStart([&] { engine.DestroyImmediate(a); }).OnComplete([&] { ++completions; });
    GameObject* c = Make("Loops");
    auto* tint = c->AddComponent<Tint>();
    // Here it is the component that goes, at the turn of a loop that has no end; the next loop has
    // nothing left to write to.
    TweenHandle fade = Tween::Alpha(c, 0, 0.125f).SetLoops(-1).OnLoop([&] { engine.DestroyImmediate(tint); });
    // With the default easing the first frame already gives 1 - 2^-1.25, about 0.58, so the
    // function throws on its first call.
    TweenHandle value = Tween::Value(0.0f, 1.0f, 1, [](float v) {
        if (v > 0.2f) throw std::runtime_error("too far");
    });
    Run(0.5f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_NE(LastLog().find("Tween::Value: its value function threw \"too far\""), std::string::npos) << LastLog();

    // Completing everything at once skips tweens whose object has just gone.
    TweenHandle late = Tween::Scale(b, 2.0f).OnComplete([&] { ++completions; });
    GameObject* d = Make("Stays");
    TweenHandle kept = Tween::Scale(d, 2.0f).OnComplete([&] { ++completions; });
    engine.DestroyImmediate(b);
    // True without a frame in between: the handle looks at the object itself and does not wait for
    // the system's next update.
    EXPECT_FALSE(late.IsActive());
    // Counts and completes the one tween whose object still exists. The single completion below is
    // therefore that of the kept tween.
    EXPECT_EQ(Tween::KillAll(true), 1);
    EXPECT_EQ(d->GetTransform().LocalScale(), Vec3(2));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens->Count(), 0u);
}

// ---- bad input -------------------------------------------------------------------------------------

TEST_F(TweenTest, BadInputIsRefusedWithAnErrorNamingWhatWasWrong) {
    GameObject* go = Make("Target");
    GameObject* plain = Make("Plain"); // nothing with a colour on it
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<TweenHandle()> start;
        const char* message;
    };
    // Each case pairs a bad call with the part of the message that tells the reader what was
    // wrong. A refused call logs one error and gives back an empty handle.
    const Case cases[] = {
        {"no object", [] { return Tween::Move(nullptr, {1, 0, 0}); }, "Tween::Move: no object given"},
        {"negative duration", [&] { return Tween::Scale(go, 2.0f, -1); },
         "Tween::Scale on \"Target\": duration -1 is not a time"},
        {"not a number", [&] { return Tween::LocalMove(go, {nan, 0, 0}); }, "the target is not a finite number"},
        {"one point path", [&] { return Tween::MovePath(go, std::vector<Vec3>{{1, 1, 0}}); },
         "a path needs at least two points, got 1"},
        {"nothing to colour", [&] { return Tween::Alpha(plain, 0); }, "\"Plain\": the object has nothing with a colour"},
        {"shake randomness", [&] { return Tween::Shake(go, 1, Vec3(1), 10, 270); }, "randomness 270 is not an angle"},
        {"punch elasticity", [&] { return Tween::PunchScale(go, Vec3(1), 1, 10, 2); }, "elasticity 2 is not between 0 and 1"},
        {"value without function", [] { return Tween::Value(0.0f, 1.0f, 1, nullptr); }, "no function given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto errors = Log::Count(LogLevel::Error);
        TweenHandle h = c.start();
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
        EXPECT_NE(LastLog().find(c.message), std::string::npos) << LastLog();
        // An empty handle ignores everything.
        h.SetEase(Ease::Linear).SetDelay(1).OnComplete([] {}).Kill(true);
    }
    // No refused tween was put in the list, not even for a moment that a later frame would have
    // had to clean up.
    EXPECT_EQ(tweens->Count(), 0u);

    // Settings that make no sense are refused too, and the tween runs on as it was.
    TweenHandle h = Tween::LocalMoveX(go, 1, 1);
    auto errors = Log::Count(LogLevel::Error);
    // Each setting refuses its own value and still returns the handle, so the chain goes on and
    // three errors are logged. The delay stays 0 and the duration 1.
    h.SetLoops(0).SetDelay(-2).SetDuration(nan);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 3);
    EXPECT_EQ(h.Delay(), 0);
    EXPECT_EQ(h.Duration(), 1);
    auto warnings = Log::Count(LogLevel::Warning);
    // A punch ends where it starts, so there is nothing to turn round. The request is answered
    // with a warning rather than an error.
    Tween::PunchScale(go, Vec3(1)).From();
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
    EXPECT_NE(LastLog().find("has no 'from' form"), std::string::npos) << LastLog();
    // Frames have to pass so that the tween has read its start value; after that it is too late to
    // make its target relative.
    Run(0.25f);
    h.Relative();
    EXPECT_NE(LastLog().find("Relative came after the tween began"), std::string::npos) << LastLog();
}

// Uses a bare engine instead of the fixture, which installs the tween system for each of its
// tests. Starting a tween then gives an empty handle and a message naming the missing system,
// rather than a crash.
TEST(TweenWithoutSystem, SaysTheSystemIsMissing) {
    // The log is shared by all tests, so without the fixture the reset and the echo switch have to
    // be done by hand. The echo is turned back on at the end, as the fixture's TearDown does.
    Log::Reset();
    Log::SetEcho(false);
    Engine engine;
    GameObject* go = engine.CreateGameObject("Lonely");
    TweenHandle h = Tween::Move(go, {1, 0, 0});
    EXPECT_FALSE(h.IsActive());
    EXPECT_NE(Log::Last(1).back().text.find("no TweenSystem is installed"), std::string::npos);
    Log::SetEcho(true);
}

} // namespace
