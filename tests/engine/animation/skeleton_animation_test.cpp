// SkeletonAnimation: tracks and queues, speed, mirroring, events and completions, skins, unknown
// names, cross-fades, drawing, bone followers and the frame's system.
//
// The rig (fixtures/Animations/rig.json): "upper" stands at (1, 0) pointing up, 2 long; "lower"
// sits on its tip at (1, 2) pointing right. "A" turns upper by 0 -> 90 degrees over 1 s, "B" slides
// lower 0 -> 2 along upper's x over 2 s (events "ping" at 0 and "step" at 1.5).
#include "anim_test_support.hpp"

#include <cmath>

using namespace sky;
using skytest::AnimationWorld;
using skytest::Degrees;
using skytest::LogWatch;
using skytest::RecordingDrawList;

namespace {
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}
} // namespace

using SkeletonAnimationTest = AnimationWorld;

TEST_F(SkeletonAnimationTest, SetupPoseAndFirstAnimationBeforeAnyFrame) {
    auto* sa = Rig();
    sa->animationName = "A";
    sa->loop = true;
    BoneRef lower = sa->FindBone("lower");
    ASSERT_TRUE(lower.Valid());
    ExpectNear(lower.SkeletonPosition(), {1, 2});
    EXPECT_NEAR(Degrees(lower), 0, 1e-3);
    EXPECT_EQ(sa->CurrentAnimationName(0), "A");
    EXPECT_TRUE(sa->TrackLoops(0));
}

TEST_F(SkeletonAnimationTest, QueuedAnimationFollowsAtTheEndOfTheCurrent) {
    auto* sa = Rig();
    std::vector<std::string> completed;
    sa->OnComplete([&](const std::string& name, int track) { completed.push_back(name + "@" + std::to_string(track)); });
    ASSERT_TRUE(sa->SetAnimation(0, "A", false));
    ASSERT_TRUE(sa->AddAnimation(0, "B", true));
    sa->Tick(0.9f);
    EXPECT_EQ(sa->CurrentAnimationName(0), "A");
    sa->Tick(0.2f);
    EXPECT_EQ(sa->CurrentAnimationName(0), "B");
    EXPECT_EQ(sa->animationName, "B") << "the field follows track 0";
    EXPECT_NEAR(sa->TrackTime(0), 0.1f, 1e-5) << "time past A's end is B's first tenth";
    EXPECT_TRUE(sa->TrackLoops(0));
    EXPECT_EQ(completed, std::vector<std::string>{"A@0"});
    // B's pose already shows its first tenth: lower slid 0.1 along upper (up).
    ExpectNear(sa->FindBone("lower").SkeletonPosition(), {1, 2.1f});
}

TEST_F(SkeletonAnimationTest, QueueBehindALoopWaitsForTheCycleInProgress) {
    struct Case {
        float queuedAt, delay;
        float startsAt; // seconds from B's start
    } cases[] = {
        {0.5f, 0, 2.0f},    // end of B's first cycle
        {2.5f, 0, 4.0f},    // end of its second
        {0.5f, 0.8f, 0.8f}, // a positive delay counts from B's start
        {1.0f, 0.3f, 1.0f}, // a delay already past starts it at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("queued at " + std::to_string(c.queuedAt) + " with delay " + std::to_string(c.delay));
        auto* sa = Rig();
        sa->SetAnimation(0, "B", true);
        sa->Tick(c.queuedAt);
        sa->AddAnimation(0, "A", false, c.delay);
        float before = c.startsAt - c.queuedAt - 0.01f;
        if (before > 0) {
            sa->Tick(before);
            EXPECT_EQ(sa->CurrentAnimationName(0), "B");
        }
        sa->Tick(0.02f);
        EXPECT_EQ(sa->CurrentAnimationName(0), "A");
        float elapsed = c.queuedAt + std::max(before, 0.0f) + 0.02f;
        EXPECT_NEAR(sa->TrackTime(0), elapsed - c.startsAt, 1e-4) << "A starts exactly on time";
    }
}

TEST_F(SkeletonAnimationTest, AddOnAnEmptyTrackStartsAndTracksLayer) {
    auto* sa = Rig();
    sa->AddAnimation(1, "B", true);
    EXPECT_EQ(sa->CurrentAnimationName(1), "B");
    sa->SetAnimation(0, "A", true);
    sa->Tick(0.5f);
    // Track 0 turns upper by 45; track 1 slides lower 0.5 along upper's turned x axis.
    float r = glm::radians(135.0f);
    ExpectNear(sa->FindBone("lower").SkeletonPosition(), Vec2(1, 0) + 2.5f * Vec2(std::cos(r), std::sin(r)));
    sa->ClearTrack(1);
    EXPECT_EQ(sa->CurrentAnimationName(1), "");
    sa->ClearTracks();
    sa->Tick(0.1f);
    EXPECT_EQ(sa->animationName, "");
    ExpectNear(sa->FindBone("lower").SkeletonPosition(), {1, 2}); // a cleared skeleton rests in its setup pose
}

TEST_F(SkeletonAnimationTest, TimeScaleSetsThePlaybackSpeed) {
    struct Case {
        float timeScale, trackScale, dt, upperDegrees;
    } cases[] = {{1, 1, 0.25f, 112.5f}, {2, 1, 0.25f, 135}, {0.5f, 1, 0.5f, 112.5f}, {0, 1, 0.5f, 90}, {2, 0.5f, 0.25f, 112.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("timeScale " + std::to_string(c.timeScale) + " track " + std::to_string(c.trackScale));
        auto* sa = Rig();
        sa->SetAnimation(0, "A", false);
        sa->timeScale = c.timeScale;
        sa->SetTrackTimeScale(0, c.trackScale);
        sa->Tick(c.dt);
        EXPECT_NEAR(Degrees(sa->FindBone("upper")), c.upperDegrees, 1e-3);
    }
}

TEST_F(SkeletonAnimationTest, MirroringMirrorsBoneWorldPositions) {
    auto* sa = Rig();
    sa->GetTransform().SetPosition({5, 1, 0});
    sa->SetAnimation(0, "A", false);
    sa->Tick(0.5f);
    BoneRef lower = sa->FindBone("lower");
    Vec3 plain = lower.WorldPosition();
    float plainTurn = lower.WorldRotation();
    sa->SetFlipX(true);
    sa->Tick(0);
    Vec3 mirrored = lower.WorldPosition();
    EXPECT_NEAR(mirrored.x - 5, -(plain.x - 5), 1e-4) << "x mirrored about the object";
    EXPECT_NEAR(mirrored.y, plain.y, 1e-4);
    EXPECT_NEAR(WrapDegrees(lower.WorldRotation()), WrapDegrees(180 - plainTurn), 1e-3) << "directions mirrored too";
    // A turned object carries the skeleton plane with it.
    sa->GetTransform().SetEulerAngles({0, 0, 90});
    Vec2 p = lower.SkeletonPosition();
    Vec3 w = lower.WorldPosition();
    EXPECT_NEAR(w.x, 5 - p.y, 1e-4);
    EXPECT_NEAR(w.y, 1 + p.x, 1e-4);
}

TEST_F(SkeletonAnimationTest, EventsFireOnceAtTheirTimeWhateverTheFrameLength) {
    // B loops every 2 s with "ping" at 0 and "step" at 1.5: over 4.2 s that is pings at 0, 2, 4
    // and steps at 1.5, 3.5, and two completed loops.
    for (float dt : {0.02f, 0.1f, 0.7f, 4.2f}) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " s");
        auto* sa = Rig();
        std::vector<AnimationEvent> events;
        int completes = 0;
        sa->OnEvent([&](const AnimationEvent& e) { events.push_back(e); });
        sa->OnComplete([&](const std::string&, int) { ++completes; });
        sa->SetAnimation(0, "B", true);
        float t = 0;
        for (; t < 4.2f - 1e-4f; t += dt) sa->Tick(dt);
        std::vector<std::string> names;
        for (auto& e : events) names.push_back(e.name);
        EXPECT_EQ(names, (std::vector<std::string>{"ping", "step", "ping", "step", "ping"}));
        EXPECT_EQ(completes, 2);
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[1].intValue, 3);
        EXPECT_FLOAT_EQ(events[1].floatValue, 0.5f);
        EXPECT_EQ(events[1].stringValue, "left");
        EXPECT_FLOAT_EQ(events[1].time, 1.5f);
        EXPECT_EQ(events[1].animation, "B");
    }
    // A non-looping animation reports its events (one of them on its very last moment) and its
    // end once, however long it then holds.
    auto* sa = Rig();
    int steps = 0, pings = 0, completes = 0;
    sa->OnEvent([&](const AnimationEvent& e) {
        steps += e.name == "step";
        pings += e.name == "ping";
    });
    sa->OnComplete([&](const std::string&, int) { ++completes; });
    sa->SetAnimation(0, "A", false);
    for (int i = 0; i < 200; ++i) sa->Tick(0.02f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(SkeletonAnimationTest, ListenersMayChangeTracksAndRemoveThemselves) {
    auto* sa = Rig();
    int calls = 0, id = 0;
    id = sa->OnComplete([&](const std::string& name, int) {
        ++calls;
        sa->RemoveListener(id);
        sa->SetAnimation(0, "B", true);
    });
    sa->SetAnimation(0, "A", false);
    sa->Tick(1.05f);
    EXPECT_EQ(sa->CurrentAnimationName(0), "B");
    EXPECT_EQ(sa->animationName, "B");
    sa->SetAnimation(0, "A", false);
    sa->Tick(1.05f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sa->CurrentAnimationName(0), "A");
}

TEST_F(SkeletonAnimationTest, SkinsSwitchAttachmentsAndFallBackToDefault) {
    auto* sa = Rig();
    auto drawnPaths = [&] {
        sa->Tick(0);
        RecordingDrawList list;
        sa->Draw(list);
        std::vector<std::string> paths;
        for (auto& q : list.quads) paths.push_back(q.path);
        return paths;
    };
    EXPECT_EQ(drawnPaths(), (std::vector<std::string>{"Textures/box.svg", "Textures/fist_red.svg"}));
    EXPECT_TRUE(sa->SetSkin("blue"));
    EXPECT_EQ(sa->SkinName(), "blue");
    EXPECT_EQ(drawnPaths(), (std::vector<std::string>{"Textures/box.svg", "Textures/fist_blue.svg"}));
    EXPECT_TRUE(sa->SetSkin("default"));
    EXPECT_EQ(drawnPaths(), (std::vector<std::string>{"Textures/box.svg", "Textures/fist_red.svg"}));
    auto* other = Rig("Other");
    other->initialSkinName = "blue";
    EXPECT_EQ(other->SkinName(), "") << "nothing loaded yet";
    other->Tick(0);
    EXPECT_EQ(other->SkinName(), "blue");
}

TEST_F(SkeletonAnimationTest, AttachmentAndColourTimelines) {
    auto* sa = Rig();
    sa->SetAnimation(0, "blink", false);
    auto hand = [&](float t) {
        sa->SetAnimation(0, "blink", false);
        sa->Tick(t);
        RecordingDrawList list;
        sa->Draw(list);
        return list.quads;
    };
    auto q = hand(0.25f);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].path, "Textures/fist_red.svg");
    EXPECT_NEAR(q[1].color.g, 0.75f, 1e-4);
    EXPECT_NEAR(q[1].color.a, 0.875f, 1e-4);
    q = hand(0.75f);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].path, "Textures/open.svg");
    EXPECT_EQ(hand(1.0f).size(), 1u) << "a null key hides the slot";
    sa->color = Color{1, 1, 1, 0};
    EXPECT_EQ(hand(0.25f).size(), 0u) << "a transparent skeleton draws nothing";
}

TEST_F(SkeletonAnimationTest, UnknownNamesWarnOnceAndKeepPlaying) {
    auto* sa = Rig("Dino");
    sa->SetAnimation(0, "A", true);
    sa->Tick(0.3f);
    LogWatch log;
    EXPECT_FALSE(sa->SetAnimation(0, "roar", true));
    EXPECT_FALSE(sa->AddAnimation(0, "roar", true));
    EXPECT_FALSE(sa->CrossFade(0, "roar", true, 0.2f));
    sa->animationName = "roar";
    sa->Tick(0.1f);
    EXPECT_EQ(sa->CurrentAnimationName(0), "A");
    EXPECT_EQ(sa->animationName, "A");
    EXPECT_NEAR(sa->TrackTime(0), 0.4f, 1e-5) << "still playing where it was";
    EXPECT_FALSE(sa->SetSkin("purple"));
    EXPECT_FALSE(sa->SetSkin("purple"));
    EXPECT_EQ(sa->SkinName(), "default");
    EXPECT_FALSE(sa->FindBone("tail").Valid());
    ASSERT_EQ(log.lines.size(), 3u) << "one warning per unknown name";
    for (const char* part : {"\"Dino\"", "Animations/rig", "no animation \"roar\""}) EXPECT_NE(log.lines[0].find(part), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("no skin \"purple\""), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("no bone \"tail\""), std::string::npos) << log.lines[2];
}

TEST_F(SkeletonAnimationTest, MissingOrBrokenSkeletonFileLogsOneErrorAndDrawsNothing) {
    LogWatch log;
    auto* sa = Rig("Ghost", "Animations/none");
    EXPECT_FALSE(sa->SetAnimation(0, "A", true));
    sa->Tick(0.1f);
    RecordingDrawList list;
    sa->Draw(list);
    EXPECT_TRUE(list.quads.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Ghost\""), std::string::npos);
    EXPECT_NE(log.lines[0].find("Animations/none.json"), std::string::npos) << log.lines[0];
    // A corrected path loads on the next use.
    sa->skeletonDataAsset.path = "Animations/rig";
    EXPECT_TRUE(sa->SetAnimation(0, "A", true));
}

TEST_F(SkeletonAnimationTest, CrossFadeBlendsAndLeavesNoJump) {
    auto* sa = Rig();
    sa->SetAnimation(0, "A", false);
    sa->Tick(1.0f); // upper held at 90 + 90
    EXPECT_NEAR(Degrees(sa->FindBone("upper")), 180, 1e-3);
    // B keys only lower: during the fade upper eases back to its setup turn instead of snapping.
    sa->CrossFade(0, "B", true, 0.5f);
    sa->Tick(0.25f);
    EXPECT_NEAR(Degrees(sa->FindBone("upper")), 135, 1e-3);
    sa->Tick(0.3f);
    EXPECT_NEAR(Degrees(sa->FindBone("upper")), 90, 1e-3);
    // Both keying the same bone: a straight blend of the two values.
    sa->SetAnimation(0, "A", false);
    sa->Tick(1.0f);
    sa->defaultMix = 1;
    sa->SetAnimation(0, "steps", false); // holds 0 until t = 1
    sa->Tick(0.5f);
    EXPECT_NEAR(Degrees(sa->FindBone("upper")), 135, 1e-3);
}

TEST_F(SkeletonAnimationTest, ScaleKeysMultiplyTheSetup) {
    auto* sa = Rig();
    sa->SetAnimation(0, "grow", false);
    sa->Tick(1);
    // upper scaled 2 along its length: lower's seat moves from 2 to 4 above upper's base.
    ExpectNear(sa->FindBone("lower").SkeletonPosition(), {1, 4});
    sa->SetAnimation(0, "hold", false);
    sa->Tick(0);
    EXPECT_NEAR(Degrees(sa->FindBone("lower")), 45, 1e-3) << "a single key holds its pose";
}

TEST_F(SkeletonAnimationTest, DrawsEachSlotAtItsSizeOnScreen) {
    auto* sa = Rig();
    sa->GetTransform().SetPosition({10, 0, 0});
    sa->GetTransform().SetLocalScale({2, 2, 1});
    sa->Tick(0);
    RecordingDrawList list;
    list.ppu = 50;
    sa->Draw(list);
    ASSERT_EQ(list.quads.size(), 2u);
    const auto& box = list.quads[0];
    // The box is 2 x 1 around (1, 1) in skeleton space, doubled and moved to x = 10.
    const Vec3 want[4] = {{10, 1, 0}, {14, 1, 0}, {14, 3, 0}, {10, 3, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(box.corners[k].x, want[k].x, 1e-4) << k;
        EXPECT_NEAR(box.corners[k].y, want[k].y, 1e-4) << k;
    }
    EXPECT_EQ(box.pixelWidth, 200) << "4 world units at 50 pixels each";
    EXPECT_EQ(box.pixelHeight, 100);
    Vec3 lo, hi;
    sa->WorldBounds(lo, hi);
    EXPECT_NEAR(lo.x, 10, 1e-4);
    EXPECT_NEAR(lo.y, 1, 1e-4);
    EXPECT_NEAR(hi.x, 14, 1e-4);
    EXPECT_NEAR(hi.y, 4.5f, 1e-4) << "the hand at (1, 2) reaches 2.25, doubled";
}

TEST_F(SkeletonAnimationTest, TheSystemAnimatesEnabledSkeletonsEveryFrame) {
    auto* sa = Rig();
    sa->animationName = "A";
    auto* still = Rig("Still");
    still->animationName = "A";
    still->SetEnabled(false);
    EXPECT_EQ(system->SkeletonCount(), 1u);
    Run(0.5f);
    EXPECT_NEAR(sa->TrackTime(0), 0.5f, 1e-4);
    EXPECT_EQ(still->TrackTime(0), 0);
    // Paused game time stands skeletons still unless they count real time.
    engine.GetClock().timeScale = 0;
    still->SetEnabled(true);
    still->useUnscaledTime = true;
    Run(0.5f);
    EXPECT_NEAR(sa->TrackTime(0), 0.5f, 1e-4);
    EXPECT_NEAR(still->TrackTime(0), 0.5f, 1e-4);
    // A listener destroying its own object mid-frame is safe.
    engine.GetClock().timeScale = 1;
    sa->OnComplete([&](const std::string&, int) { engine.DestroyImmediate(sa->GetGameObject()); });
    sa->SetAnimation(0, "A", false);
    Run(1.1f);
    EXPECT_EQ(system->SkeletonCount(), 1u);
}

TEST_F(SkeletonAnimationTest, BoneFollowerRidesTheBone) {
    auto* sa = Rig("Monster");
    sa->GetTransform().SetPosition({3, 0, 0});
    sa->SetAnimation(0, "A", false);
    auto* rider = engine.CreateGameObject("Rider");
    rider->GetTransform().SetPosition({0, 0, -1});
    auto* bf = rider->AddComponent<BoneFollower>();
    bf->skeletonAnimation = sa;
    bf->boneName = "lower";
    bf->offset = {0.5f, 0};
    bf->followRotation = true;
    Run(0.5f, 0.05f);
    // Upper turned 45 degrees: lower sits 2 along 135 degrees from (1, 0) and points along 45.
    float r = glm::radians(135.0f);
    Vec2 seat = Vec2(4, 0) + 2.0f * Vec2(std::cos(r), std::sin(r)) + 0.5f * Vec2(std::cos(r - glm::half_pi<float>()), std::sin(r - glm::half_pi<float>()));
    Vec3 p = rider->GetTransform().Position();
    EXPECT_NEAR(p.x, seat.x, 1e-3);
    EXPECT_NEAR(p.y, seat.y, 1e-3);
    EXPECT_FLOAT_EQ(p.z, -1) << "the rider keeps its own depth";
    EXPECT_NEAR(WrapDegrees(rider->GetTransform().EulerAngles().z), 45, 1e-2);
    // A child of the skeleton's object finds it without being told.
    auto* child = engine.CreateGameObject("Flag", sa->GetGameObject());
    auto* cf = child->AddComponent<BoneFollower>();
    cf->boneName = "upper";
    Run(0.05f);
    EXPECT_NEAR(child->GetTransform().Position().x, 4, 1e-4);
    // An unknown bone warns once and leaves the rider where it is.
    LogWatch log;
    bf->boneName = "tail";
    Vec3 before = rider->GetTransform().Position();
    Run(0.2f);
    EXPECT_EQ(rider->GetTransform().Position(), before);
    EXPECT_EQ(log.Count("no bone \"tail\""), 1);
}
