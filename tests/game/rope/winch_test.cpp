// The ladder and extractor winch on the real helicopter templates: stowed at start, let down to
// the authored hanging shape, calm enough for the hop, wound up with the dinosaur drawn to its seat,
// and the extractor's rise, hop and return.
#include "rope_world.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/sprite_renderer.hpp"

using namespace rope_test;
using sky::Vec3;

namespace {

class Winch : public RopeWorld {};

// The helicopter's first frame rolls the ladder and the single rope up: every link still,
// kinematic, hinges off, stacked at the hidden height, and the stack inside the hull's outline.
TEST_F(Winch, EveryLadderAndRopeIsStowedBehindTheHullAtStart) {
    std::vector<std::string> variants = kLadders;
    variants.insert(variants.end(), kLines.begin(), kLines.end());
    for (const auto& v : variants) {
        SCOPED_TRACE(v);
        sky::Log::Reset();
        ASSERT_TRUE(LoadHelicopter(v));
        ASSERT_TRUE(ladder || single);
        float hide = ladder ? heli->ladderHideHeight : 1.68f;
        sky::Vec2 lo, hi;
        ASSERT_TRUE(heli->GetComponent<sky::Collider2D>()->Bounds(lo, hi));
        auto links = AllLinks();
        ASSERT_GE(links.size(), 3u);
        for (auto* rb : links) {
            ASSERT_NE(rb, nullptr);
            EXPECT_TRUE(PhysicsOff(rb)) << rb->Go().Name();
            // On the rope layer, which the project keeps apart from the helicopter and other links.
            EXPECT_EQ(rb->Go().Layer(), 9) << rb->Go().Name();
            EXPECT_TRUE(physics->GetIgnoreLayerCollision(heli->Go().Layer(), rb->Go().Layer()));
            EXPECT_TRUE(physics->GetIgnoreLayerCollision(rb->Go().Layer(), rb->Go().Layer()));
            EXPECT_NEAR(rb->GetTransform().LocalPosition().y, hide, 1e-5f) << rb->Go().Name();
            // The link's whole picture, not just its centre, stays inside the hull's outline.
            for (auto* sprite : rb->Go().GetComponentsInChildren<sky::SpriteRenderer>()) {
                if (sprite->Go().Name() == "hook") continue; // the winch hook may hang under the belly
                Vec3 a, b;
                sprite->WorldBounds(a, b);
                EXPECT_TRUE(a.x > lo.x && b.x < hi.x && a.y > lo.y && b.y < hi.y)
                    << rb->Go().Name() << " shows outside the hull: " << a.y << ".." << b.y << " in " << lo.y << ".." << hi.y;
            }
        }
        // Flying a while changes nothing: the stack rides along.
        Frames(30);
        for (auto* rb : links) EXPECT_NEAR(rb->GetTransform().LocalPosition().y, hide, 1e-4f) << rb->Go().Name();
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning) + sky::Log::Count(sky::LogLevel::Error), 0u);
        for (auto& l : sky::Log::Last(10))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
    }
}

// The extractor is not stowed: it flies in its authored shape with physics off.
TEST_F(Winch, ExtractorsFlyInTheirAuthoredShape) {
    for (const auto& v : kExtractors) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(LoadHelicopter(v));
        ASSERT_NE(ladder, nullptr);
        ASSERT_GE(ladder->rigidCenter.size(), 3u);
        auto links = AllLinks();
        auto ys = AuthoredHeights();
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_TRUE(PhysicsOff(links[i]));
            EXPECT_FLOAT_EQ(links[i]->GetTransform().LocalPosition().y, ys[i]);
        }
        EXPECT_FLOAT_EQ(ladder->initialYAll, ladder->ladderAll->GetTransform().LocalPosition().y);
    }
}

// Letting down: links step down at moveTime units a second, a link already at or below its height
// stays, the release sound plays once, and physics comes on (isRestore false) in the first step
// that begins with every link in place. The let-down rope then hangs whole and calms down enough
// for the hop.
TEST_F(Winch, LettingDownHandsTheAuthoredShapeToPhysicsAndItHangsCalmly) {
    std::vector<std::string> variants = kLadders;
    variants.insert(variants.end(), kLines.begin(), kLines.end());
    for (const auto& v : variants) {
        SCOPED_TRACE(v);
        sky::Log::Reset();
        ASSERT_TRUE(LoadHelicopter(v));
        Hold();
        Frames(10);
        auto links = AllLinks();
        auto ys = AuthoredHeights();
        int releasesBefore = PlayedAny({"release pull1", "release pull2"});
        StandInDinosaur* dino = AddDinosaur();
        int step = 0, firstAllInPlace = -1, released = -1;
        bool restoring = true;
        afterStep = [&] {
            ++step;
            bool restoreFlag = ladder ? ladder->isRestore : single->isRestore;
            if (restoring && !restoreFlag) {
                released = step;
                restoring = false;
                for (auto* rb : links) EXPECT_TRUE(PhysicsOn(rb)) << rb->Go().Name();
            }
            if (restoring)
                for (auto* rb : links) EXPECT_TRUE(PhysicsOff(rb)) << rb->Go().Name();
            if (firstAllInPlace < 0 && AllInPlace()) firstAllInPlace = step;
        };
        if (ladder) ladder->isRestore = true;
        else single->isRestore = true;
        dino->StartRoutine(ladder ? ladder->HingeJoint2DRestore(8) : single->HingeJoint2DRestore(8));
        ASSERT_TRUE(RunUntil([&] { return released >= 0; }, 3));
        // The routine counts before it moves: the step after the one that ended with every link in
        // place is the one that begins with them in place.
        EXPECT_EQ(released, firstAllInPlace + 1);
        // From 1.68 (or 1.1) down to the lowest authored link at 8 units a second.
        float far = (ladder ? heli->ladderHideHeight : 1.68f) - *std::min_element(ys.begin(), ys.end());
        EXPECT_NEAR(firstAllInPlace, std::ceil(far / (8 * 0.02f)), 1.0f);
        EXPECT_EQ(PlayedAny({"release pull1", "release pull2"}), releasesBefore + 1);

        // Hanging: whole, and calm enough for the hop within a few seconds.
        float worstGap = 0, worstStretch = -1;
        afterStep = [&] {
            worstGap = std::max(worstGap, WorstJointGap());
            worstStretch = std::max(worstStretch, WorstStretch());
        };
        bool calm = RunUntil([&] { return ladder ? ladder->checkHingeJoint2D(-5, 5) : single->checkHingeJoint2D(-5, 5); }, 4);
        EXPECT_TRUE(calm);
        Seconds(2);
        afterStep = nullptr;
        EXPECT_LT(worstGap, 0.03f);
        EXPECT_LT(worstStretch, 0.03f);
        // It hangs straight down under where it was let down.
        Vec3 top = links.front()->GetTransform().Position();
        Vec3 bottom = (single ? links.back() : ladder->rigidRight.back().Get())->GetTransform().Position();
        EXPECT_LT(std::fabs(bottom.x - top.x), 0.1f);
        EXPECT_LT(bottom.y, top.y - 1.0f);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning) + sky::Log::Count(sky::LogLevel::Error), 0u);
    }
}

// A link that is already at or below its height counts as in place and is never pulled up.
TEST_F(Winch, LettingDownLeavesALinkBelowItsHeightWhereItIs) {
    for (const char* v : {"ladder1", "line1"}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(LoadHelicopter(v));
        Hold();
        auto links = AllLinks();
        auto ys = AuthoredHeights();
        sky::Rigidbody2D* low = links[links.size() / 2];
        float lowY = ys[links.size() / 2] - 0.2f;
        Vec3 at = low->GetTransform().LocalPosition();
        low->GetTransform().SetLocalPosition(Vec3(at.x, lowY, at.z));
        bool stayed = true;
        bool* restoring = ladder ? &ladder->isRestore : &single->isRestore;
        afterStep = [&] {
            if (*restoring && std::fabs(low->GetTransform().LocalPosition().y - lowY) > 1e-5f) stayed = false;
        };
        *restoring = true;
        StandInDinosaur* dino = AddDinosaur();
        dino->StartRoutine(ladder ? ladder->HingeJoint2DRestore(8) : single->HingeJoint2DRestore(8));
        ASSERT_TRUE(RunUntil([&] { return !*restoring; }, 3));
        afterStep = nullptr;
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(PhysicsOn(low));
    }
}

// The ladder's angular bound is one degree per second tighter below than its velocity bound.
TEST_F(Winch, CheckBoundsOfTheLadderAndOfTheSingleRope) {
    struct Case {
        const char* variant;
        float vx, w;
        bool calm;
    };
    const Case cases[] = {
        {"ladder1", 0, 0, true},     {"ladder1", -4.5f, 0, true},  {"ladder1", 0, -4.5f, false},
        {"ladder1", 0, -3.9f, true}, {"ladder1", 0, 5.0f, true},   {"ladder1", 5.1f, 0, false},
        {"ladder1", -5.1f, 0, false}, {"ladder1", 0, 5.1f, false}, {"line1", 0, -4.9f, true},
        {"line1", 0, -5.1f, false},  {"line1", -5.0f, 0, true},    {"line1", 5.2f, 0, false},
    };
    std::string loaded;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " vx " + std::to_string(c.vx) + " w " + std::to_string(c.w));
        if (loaded != c.variant) {
            ASSERT_TRUE(LoadHelicopter(c.variant));
            loaded = c.variant;
        }
        auto links = AllLinks();
        for (auto* rb : links) {
            rb->SetBodyType(sky::RigidbodyType2D::Dynamic);
            rb->SetGravityScale(0);
            rb->SetVelocity({0, 0});
            rb->SetAngularVelocity(0);
        }
        // One link in the middle of the last strand moves; the rest are still.
        sky::Rigidbody2D* moving = links[links.size() - 2];
        moving->SetVelocity({c.vx, 0});
        moving->SetAngularVelocity(c.w);
        bool got = ladder ? ladder->checkHingeJoint2D(-5, 5) : single->checkHingeJoint2D(5, -5);
        EXPECT_EQ(got, c.calm);
    }
}

// Winding after the landing: the first step about 1.5 s after "finished" began, the release sound
// once, every link up at the hidden height with physics off and straightened, and the dinosaur
// drawn to the seat until "beSaved".
TEST_F(Winch, WindingStepsBringTheLadderInAndTheDinosaurToItsSeat) {
    ASSERT_TRUE(LoadHelicopter("ladder1"));
    Hold();
    StandInDinosaur* dino = AddDinosaur();
    ladder->isRestore = true;
    dino->StartRoutine(ladder->HingeJoint2DRestore(8));
    ASSERT_TRUE(RunUntil([&] { return !ladder->isRestore; }, 3));
    ASSERT_TRUE(RunUntil([&] { return ladder->checkHingeJoint2D(-5, 5); }, 4));

    // "finished": the sound flag, then one winding step per physics step from the dinosaur.
    ladder->isPlayerAudio = true;
    int releases = PlayedAny({"release pull1", "release pull2"});
    auto links = AllLinks();
    double began = Now();
    auto* driver = dino->Go().AddComponent<WindingDriver>();
    driver->rope = sky::Ref<sky::Component>(ladder);
    driver->upHeight = heli->ladderHideHeight;
    double firstWinding = -1;
    afterStep = [&] {
        if (firstWinding < 0 && PhysicsOff(links.front())) firstWinding = sky::Time::GameTime();
    };
    ASSERT_TRUE(RunUntil([&] { return dino->savedCount > 0; }, 8));
    afterStep = nullptr;
    EXPECT_NEAR(firstWinding - began, 1.5, 0.05);
    EXPECT_EQ(PlayedAny({"release pull1", "release pull2"}), releases + 1);
    EXPECT_FALSE(ladder->isPlayerAudio);
    // Drawn to the seat, within the last step's reach.
    Vec3 at = dino->GetTransform().LocalPosition();
    EXPECT_LT(std::hypot(at.x - ladder->repairDragon.x, at.y - ladder->repairDragon.y), 0.1f);
    EXPECT_FALSE(dino->Go().ActiveSelf());
    // The ladder is in: every link at the hidden height, physics off. The rest of the already
    // started steps on the dinosaur ended with it; nothing moves the links any more.
    Seconds(2);
    for (auto* rb : links) {
        EXPECT_TRUE(PhysicsOff(rb)) << rb->Go().Name();
        // Up means within the winding's own 0.1 of the hidden height.
        EXPECT_NEAR(rb->GetTransform().LocalPosition().y, heli->ladderHideHeight, 0.1f) << rb->Go().Name();
        EXPECT_NEAR(std::remainder(rb->Rotation() + 179.9f, 360.0f), 0, 0.05f) << rb->Go().Name();
    }
    EXPECT_EQ(dino->savedCount, 1);
    EXPECT_EQ(PlayedAny({"release pull1", "release pull2"}), releases + 1);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

// The extractor: after the wait the helicopter holds still, the assembly rises at 2 units a
// second to its raised height in its authored shape, the dinosaur hops 0.1 to 0.2 s later with its
// hop animation played once, the hop sound 0.4 s after that, it lands on the seat, and "beSaved"
// comes when the assembly is back at rest.
TEST_F(Winch, ExtractorRisesLetsTheDinosaurHopInAndComesBack) {
    for (const auto& v : kExtractors) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(LoadHelicopter(v));
        Hold();
        StandInDinosaur* dino = AddDinosaur();
        dino->jumpAnimation = "beizhuang";
        auto* skeleton = dino->Go().AddComponent<sky::SkeletonAnimation>();
        skeleton->skeletonDataAsset.path = "Animations/pilot/pilot";
        Frames(1);
        ASSERT_TRUE(skeleton->HasAnimation("beizhuang"));
        dino->GetTransform().SetLocalEulerAngles(Vec3(0, 180, 0)); // facing the other way
        sky::Transform& all = ladder->ladderAll->GetTransform();
        float rest = ladder->initialYAll, top = ladder->HingeExtractHeight;
        auto links = AllLinks();
        std::vector<Vec3> shape;
        for (auto* rb : links) shape.push_back(rb->GetTransform().LocalPosition());

        double start = Now(), riseStart = -1, riseEnd = -1, hop = -1, hopSound = -1, back = -1;
        float lastY = all.LocalPosition().y, fastest = 0;
        int jumps = PlayedAny(ladder->jumpAudioList), reverses = Played("reverse");
        bool shapeKept = true, heldStill = false;
        afterStep = [&] {
            double t = sky::Time::GameTime();
            if (riseStart > 0 && back < 0 && dino->savedCount == 0) heldStill = heldStill || heli->m_rigid->IsKinematic();
            float y = all.LocalPosition().y;
            if (riseStart < 0 && y > lastY + 1e-4f) riseStart = t;
            if (riseEnd < 0 && std::fabs(y - top) < 0.01f) riseEnd = t;
            if (riseEnd < 0) fastest = std::max(fastest, (y - lastY) / 0.02f);
            if (hop < 0 && skeleton->CurrentAnimationName(0) == "beizhuang") hop = t;
            if (hopSound < 0 && PlayedAny(ladder->jumpAudioList) > jumps) hopSound = t;
            lastY = y;
            for (std::size_t i = 0; i < links.size(); ++i) {
                Vec3 p = links[i]->GetTransform().LocalPosition();
                if (std::hypot(p.x - shape[i].x, p.y - shape[i].y) > 1e-4f) shapeKept = false;
            }
        };
        dino->StartRoutine(ladder->HingeJoint2DAllMove(sky::Ref<sky::Component>(dino), 0.5f));
        ASSERT_TRUE(RunUntil([&] { return dino->savedCount > 0; }, 8));
        back = dino->savedAt;
        afterStep = nullptr;

        EXPECT_TRUE(heldStill) << "held still in the air while the assembly works";
        EXPECT_FALSE(heli->m_rigid->IsKinematic()) << "its own body back once the assembly is home";
        EXPECT_NEAR(riseStart - start, 0.5, 0.04);
        EXPECT_NEAR(fastest, 2.0f, 0.01f);
        EXPECT_NEAR(riseEnd - riseStart, (top - rest) / 2.0, 0.05);
        EXPECT_GE(hop - riseEnd, 0.1 - 0.02);
        EXPECT_LE(hop - riseEnd, 0.2 + 0.04);
        EXPECT_NEAR(hopSound - hop, 0.4, 0.04);
        EXPECT_FALSE(skeleton->TrackLoops(0));
        EXPECT_NEAR(std::fabs(dino->GetTransform().LocalEulerAngles().y), 0, 1e-3f) << "turned to face forward";
        EXPECT_GT(back, hopSound);
        EXPECT_NEAR(all.LocalPosition().y, rest, 0.01f);
        EXPECT_EQ(Played("reverse"), reverses + 2); // up and down
        EXPECT_TRUE(shapeKept);
        Vec3 seat = dino->GetTransform().LocalPosition();
        EXPECT_NEAR(seat.x, ladder->repairDragon.x, 1e-5f);
        EXPECT_NEAR(seat.y, ladder->repairDragon.y, 1e-5f);
        EXPECT_EQ(dino->savedCount, 1);
    }
}

// Routines started on the dinosaur end quietly when the dinosaur, the rope or the helicopter
// goes; nothing is logged and nothing moves afterwards.
TEST_F(Winch, RoutinesEndQuietlyWhenWhatTheyHoldIsGone) {
    // The dinosaur goes while a winding step waits.
    ASSERT_TRUE(LoadHelicopter("ladder1"));
    Hold();
    sky::Log::Reset();
    StandInDinosaur* dino = AddDinosaur();
    sky::Ref<sky::Component> dinoRef(dino);
    // Started on the helicopter, so only the dinosaur's going can end it.
    heli->StartRoutine(ladder->HingeJoint2DMove(Vec3(0), dinoRef, 0.5f, 3.5f, 1.5f, heli->ladderHideHeight));
    engine.Destroy(&dino->Go());
    Vec3 before = AllLinks().front()->GetTransform().LocalPosition();
    ladder->isPlayerAudio = true;
    Seconds(1);
    EXPECT_TRUE(ladder->isPlayerAudio) << "no winding step ran for a dinosaur that is gone";
    EXPECT_EQ(AllLinks().front()->GetTransform().LocalPosition(), before);

    // The extractor's rise stops when its dinosaur goes mid-way.
    ASSERT_TRUE(LoadHelicopter("extract1"));
    Hold();
    dino = AddDinosaur();
    dino->StartRoutine(ladder->HingeJoint2DAllMove(sky::Ref<sky::Component>(dino), 0.1f));
    heli->StartRoutine(ladder->HingeJoint2DAllMove(sky::Ref<sky::Component>(dino), 0.1f));
    Seconds(0.4);
    engine.Destroy(&dino->Go());
    Frames(1);
    float y = ladder->ladderAll->GetTransform().LocalPosition().y;
    Seconds(1);
    EXPECT_EQ(ladder->ladderAll->GetTransform().LocalPosition().y, y);

    // The helicopter (and its rope) goes while the dinosaur's let-down routine runs.
    ASSERT_TRUE(LoadHelicopter("ladder2"));
    Hold();
    sky::GameObject* other = engine.CreateGameObject("Other dino");
    auto* far = other->AddComponent<StandInDinosaur>();
    ladder->isRestore = true;
    far->StartRoutine(ladder->HingeJoint2DRestore(2));
    far->StartRoutine(ladder->HingeJoint2DMove(Vec3(0), sky::Ref<sky::Component>(far), 0.3f, 3.5f, 1.5f, 1.1f));
    Frames(5);
    engine.Destroy(&heli->Go());
    Seconds(1);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error) + sky::Log::Count(sky::LogLevel::Warning), 0u);
    for (auto& l : sky::Log::Last(5))
        if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;
}

// The helpers nobody in the game calls yet still do what they say.
TEST_F(Winch, LimitsDragAndSingleLinkSwitches) {
    ASSERT_TRUE(LoadHelicopter("ladder3"));
    auto side = ladder->rigidRight.front()->GetComponent<sky::HingeJoint2D>();
    auto leftSide = ladder->rigidLeft.back()->GetComponent<sky::HingeJoint2D>();
    sky::Vec2 authored(side->LowerAngle(), side->UpperAngle());
    ladder->setLimits();
    EXPECT_EQ(side->LowerAngle(), -45);
    EXPECT_EQ(leftSide->UpperAngle(), 45);
    EXPECT_EQ(ladder->limitDic.size(), ladder->rigidRight.size() + ladder->rigidLeft.size());
    ladder->resetLimits();
    EXPECT_EQ(sky::Vec2(side->LowerAngle(), side->UpperAngle()), authored);

    ladder->setAllDrag();
    EXPECT_EQ(ladder->rigidRight.front()->AngularDrag(), 2);
    EXPECT_EQ(ladder->rigidLeft.front()->AngularDrag(), 1);
    EXPECT_EQ(ladder->rigidCenter.front()->Drag(), 15);
    ladder->resetAllDrag();
    for (auto* rb : AllLinks()) EXPECT_EQ(rb->Drag(), 4);

    sky::Rigidbody2D* rung = ladder->rigidCenter.front().Get();
    ladder->enableHingeJoint2D(rung, false);
    EXPECT_TRUE(PhysicsOn(rung));
    EXPECT_NEAR(rung->Rotation(), -179, 1e-3f);
    ladder->disableHingeJoint2D(rung, true);
    EXPECT_TRUE(rung->IsKinematic());
    for (auto* h : rung->Go().GetComponents<sky::HingeJoint2D>()) EXPECT_TRUE(h->Enabled());
    ladder->disableHingeJoint2D(rung, false);
    EXPECT_TRUE(PhysicsOff(rung));

    // To a world point, keeping each strand's line.
    Vec3 p = heli->GetTransform().Position() + Vec3(0, 0.3f, 0);
    ladder->SetPositionHingeJoint2D(p, true);
    for (auto& s : Strands())
        for (auto* rb : s.links) {
            EXPECT_NEAR(rb->GetTransform().Position().y, p.y, 1e-4f);
            EXPECT_NEAR(rb->GetTransform().LocalPosition().x, s.links.front()->GetTransform().LocalPosition().x, 1e-4f);
        }
}

} // namespace
