// A let-down rope under a helicopter that is flown about, shaken and knocked for a long while
// never comes apart: at every physics step every hinge holds its two ends together and no two
// neighbouring links are further apart than they were authored.
#include "rope_world.hpp"

#include "engine/core/random.hpp"

#include <cstdio>

using namespace rope_test;
using sky::Vec3;

namespace {

// A rope of hinged links under a helicopter that is yanked about needs more solver passes per step
// than Box2D's defaults (8 velocity, 3 position): with them a hard knock stretches a ladder's top
// links by up to half a link for a step. The project's settings carry 30 and 10; this test runs on
// them, as the game does.
class Robustness : public RopeWorld {
protected:
    Robustness() {
        EXPECT_GE(physics->Settings().velocityIterations, 30);
        EXPECT_GE(physics->Settings().positionIterations, 10);
    }
};

TEST_F(Robustness, LetDownRopesHoldTogetherThroughALongRoughFlight) {
    std::vector<std::string> variants = kLadders;
    variants.insert(variants.end(), kLines.begin(), kLines.end());
    for (const auto& v : variants) {
        SCOPED_TRACE(v);
        sky::Random::InitState(20261225);
        ASSERT_TRUE(LoadHelicopter(v));
        TakeOff();
        ASSERT_EQ(heli->state, helicopterState::fly);
        // Let it down while flying (the worst case: nothing holds the helicopter still).
        StandInDinosaur* dino = AddDinosaur();
        if (ladder) ladder->isRestore = true;
        else single->isRestore = true;
        dino->StartRoutine(ladder ? ladder->HingeJoint2DRestore(8) : single->HingeJoint2DRestore(8));
        ASSERT_TRUE(RunUntil([&] { return ladder ? !ladder->isRestore : !single->isRestore; }, 3));

        float worstGap = 0, worstStretch = -1, fastest = 0;
        std::string worstWhere;
        int steps = 0;
        bool finite = true;
        afterStep = [&] {
            ++steps;
            float gap = WorstJointGap();
            if (gap > worstGap) {
                worstGap = gap;
                worstWhere = worstJoint + " at " + std::to_string(sky::Time::GameTime()) + " s";
            }
            worstStretch = std::max(worstStretch, WorstStretch());
            for (auto* rb : AllLinks()) {
                Vec3 p = rb->GetTransform().Position();
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
                fastest = std::max(fastest, std::hypot(rb->Velocity().x, rb->Velocity().y));
            }
        };
        // 40 s: the finger drags to a new point every half second (the flight pushes the ropes
        // sideways as it steers), a hazard kicks the smoothing velocity every 2 s, a knock-back
        // every 5 s, and the finger is lifted now and then so the helicopter glides and bobs.
        Vec3 centre = HeliPos();
        Press(centre);
        for (int tick = 0; tick < 80; ++tick) {
            Vec3 goal = centre + Vec3(sky::Random::Range(-8.0f, 8.0f), sky::Random::Range(-4.0f, 5.0f), 0);
            if (tick % 10 == 9) {
                Release();
                Seconds(0.5);
                Press(HeliPos());
                continue;
            }
            Drag(goal);
            if (tick % 4 == 0) heli->currVel += Vec3(sky::Random::Range(-12.0f, 12.0f), sky::Random::Range(-12.0f, 12.0f), 0);
            if (tick % 10 == 5)
                heli->StartRoutine(heli->helicopterAddForce(Vec3(sky::Random::Range(-1.0f, 1.0f), 1, 0), 0.3f));
            Seconds(0.5);
        }
        Release();
        Seconds(2);
        afterStep = nullptr;
        EXPECT_GT(steps, 1900);
        EXPECT_TRUE(finite);
        // The figures of the run, for whoever tunes the ropes or the solver.
        RecordProperty(v + "_worstGap", std::to_string(worstGap));
        RecordProperty(v + "_worstStretch", std::to_string(worstStretch));
        std::printf("%s: worst hinge gap %.4f (%s), worst stretch %.4f, fastest link %.1f\n", v.c_str(), worstGap,
                    worstWhere.c_str(), worstStretch, fastest);
        EXPECT_LT(worstGap, 0.06f) << worstWhere;
        EXPECT_LT(worstStretch, 0.05f);
        EXPECT_LT(fastest, 60.0f);
        // Still a rope hanging from the helicopter.
        auto links = AllLinks();
        EXPECT_LT(links.back()->GetTransform().Position().y, HeliPos().y);
        EXPECT_TRUE(PhysicsOn(links.back()));
    }
}

} // namespace
