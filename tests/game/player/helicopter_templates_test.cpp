// The twelve helicopter templates: each loads cleanly into a level, carries what the flight, the
// reactions and the rescue tools rely on, and takes off at a touch.
#include "game/player/ArrowMove.hpp"
#include "game/player/RotationTween.hpp"
#include "game/player/helicopterHandControl.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/render/sprite_renderer.hpp"

#include "player_world.hpp"

using namespace player_test;
using sky::Vec3;

namespace {

// Runs one long check per entry in GameController::kVariants, building a fresh level around each
// helicopter in turn. The variant's name drives everything: it picks the template to load, then
// the tool type expected, and that type selects the branch for the tool's parts and, after
// take-off, where the carrying slot must hang. The order matters, because the parked checks have
// to run before TakeOff changes the propellers, state and height. An ASSERT that fails in the test
// body ends the whole test, so later variants are not tried, while a failed EXPECT lets the loop
// go on.
class Templates : public PlayerWorld {};

// Counts direct children that carry both a rigid body and a hinge; deeper descendants are not
// searched. A null parent gives 0, so a Find that came back empty shows up as a failed minimum
// instead of a crash.
int LinksUnder(sky::GameObject* parent) {
    int n = 0;
    for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i)
        if (parent->Child(i)->GetComponent<sky::Rigidbody2D>() && parent->Child(i)->GetComponent<sky::HingeJoint2D>()) ++n;
    return n;
}

TEST_F(Templates, EveryVariantLoadsWithItsPartsAndTakesOff) {
    for (const auto& variant : GameController::kVariants) {
        std::string name = std::string("helicopter-") + variant.name;
        SCOPED_TRACE(name);
        // Cleared before the load, so the error and warning counts below belong to this variant
        // alone and not to the one before it.
        sky::Log::Reset();
        LevelPlan plan;
        plan.helicopter = name;
        plan.born = {0, 2, 0};
        plan.platform = false; // nothing under it, so its start height stays exactly as placed
        plan.extraObjects.push_back(ArrowCanvas());
        ASSERT_TRUE(LoadLevel(plan));
        sky::GameObject& go = heli->Go();
        EXPECT_EQ(go.Name(), name);

        // Body and colliders.
        EXPECT_EQ(go.Tag(), "Player");
        auto* rb = go.GetComponent<sky::Rigidbody2D>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->GravityScale(), 0.0f);
        auto* main = go.GetComponent<sky::Collider2D>();
        ASSERT_NE(main, nullptr);
        EXPECT_FALSE(main->IsTrigger());
        sky::GameObject* body = go.Find("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Tag(), "HelicopterBody");
        EXPECT_NE(body->GetComponent<sky::Collider2D>(), nullptr);

        // The tool its name names, and where the level put it.
        const char* tool = variant.name;
        // rfind(prefix, 0) == 0 is true only when the name begins with the prefix, so "absorb1"
        // gives absorb. The last branch is a catch-all: a name matching none of the five prefixes
        // is expected to be a hand.
        helpType want = std::string(tool).rfind("ladder", 0) == 0    ? helpType::ladder
                        : std::string(tool).rfind("absorb", 0) == 0  ? helpType::absorb
                        : std::string(tool).rfind("extract", 0) == 0 ? helpType::extract
                        : std::string(tool).rfind("line", 0) == 0    ? helpType::line
                        : std::string(tool).rfind("handbox", 0) == 0 ? helpType::handBox
                                                                     : helpType::hand;
        EXPECT_EQ(heli->m_helpType, want);
        // The born point has y = 2, so a variant with an offset of 0.5 would have to stand at 2.5.
        EXPECT_NEAR(HeliPos().y, 2 + variant.startHeightOffset, 1e-5f);

        // Parts the reactions use.
        ASSERT_TRUE(heli->playerSkele);
        for (const char* face : {"huxi", "beizhuang", "kaiche", "kaichezhayan", "kaichekaixin", "kaichejingxia", "kaicheshengqi"})
            EXPECT_TRUE(heli->playerSkele->HasAnimation(face)) << face;
        EXPECT_FALSE(heli->propeller.empty());
        for (auto& p : heli->propeller) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->timeScale, 0.0f) << "still while parked";
            EXPECT_NE(p->Data(), nullptr);
        }
        for (auto& t : heli->propellerRotation) ASSERT_TRUE(t);
        // The size is asserted first because the next line indexes element 0.
        ASSERT_EQ(heli->cannon.size(), 1u);
        ASSERT_TRUE(heli->cannon[0]);
        ASSERT_EQ(heli->elecList.size(), 3u);
        for (auto& e : heli->elecList) {
            ASSERT_TRUE(e);
            EXPECT_FALSE(e->ActiveSelf());
        }
        EXPECT_TRUE(heli->savePosition);
        EXPECT_TRUE(heli->bubbleHinge);
        EXPECT_TRUE(heli->LightParticleSystem);
        ASSERT_TRUE(heli->arrowMove);
        EXPECT_TRUE(heli->arrowMove->isControl);
        if (want == helpType::absorb) EXPECT_TRUE(heli->helicopterShining);

        // The tool's assembly.
        switch (want) {
        // Both tools share the ladderAll tree; they differ in the name of the side chain, and only
        // extract must also have a claw.
        case helpType::ladder:
        case helpType::extract: {
            sky::GameObject* all = go.Find("ladderAll");
            ASSERT_NE(all, nullptr);
            EXPECT_GE(LinksUnder(all->Find("ladderCenter")), 3);
            const char* side = want == helpType::ladder ? "ladderRight" : "ladderRightLine";
            EXPECT_GE(LinksUnder(all->Find(side)), 3);
            EXPECT_NE(all->Find("repairDragon"), nullptr);
            if (want == helpType::extract) EXPECT_NE(all->Find("claw"), nullptr);
            break;
        }
        case helpType::line:
            EXPECT_GE(LinksUnder(go.Find("rope/ladder")), 3);
            EXPECT_NE(go.Find("rope/restoreAngluar"), nullptr);
            EXPECT_NE(go.Find("rope/repairDragon"), nullptr);
            break;
        case helpType::hand:
        case helpType::handBox: {
            ASSERT_TRUE(heli->handControl);
            // The plain hand needs at least five data entries on each side, front and behind; the
            // box hand gets by with three.
            int need = want == helpType::hand ? 5 : 3;
            EXPECT_GE(heli->handControl->getFrontHandDataCount(), need);
            EXPECT_GE(heli->handControl->getBehindHandDataCount(), need);
            auto hinges = heli->handControl->connectJoint->GetComponents<sky::HingeJoint2D>();
            // At least two hinges are required before hinges[1] is read.
            ASSERT_GE(hinges.size(), 2u);
            EXPECT_EQ(hinges[1]->Enabled(), want == helpType::hand) << "the box hand flies with hinge 1 off";
            EXPECT_TRUE(heli->handControl->frontTemporaryParent && heli->handControl->behindTemporaryParent &&
                        heli->handControl->boxTemporaryParent);
            break;
        }
        case helpType::absorb: break;
        }

        // Nothing wrong was said while loading and starting.
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u);
        // The counts only say that something went wrong; this adds the text of any non-info line
        // among the last ten entries to the failure.
        for (auto& l : sky::Log::Last(10))
            if (l.level != sky::LogLevel::Info) ADD_FAILURE() << l.text;

        // A touch takes it off; its tool rides along.
        Vec3 start = HeliPos();
        TakeOff();
        EXPECT_EQ(heli->state, helicopterState::fly);
        EXPECT_TRUE(heli->canOperation);
        EXPECT_GT(HeliPos().y, start.y + 0.3f);
        for (auto& p : heli->propeller) EXPECT_EQ(p->timeScale, 1.0f);
        // The carrying slot rides with the tool: on the ladder's bottom rung and under the rope's hook
        // (stowed with them inside the hull), elsewhere below the body.
        if (auto* save = heli->savePosition.Get()) {
            // Null for the tools without a carrier, which sends them to the plain height
            // comparison below.
            sky::GameObject* carrier = want == helpType::ladder ? go.Find("ladderAll/ladderCenter")
                                       : want == helpType::line ? go.Find("rope/ladder")
                                                                : nullptr;
            if (carrier) {
                bool onTool = false;
                // Climbs from the slot's parent to the root, so the slot may sit at any depth
                // below the carrier.
                for (sky::GameObject* p = save->Parent(); p; p = p->Parent())
                    if (p == carrier) onTool = true;
                EXPECT_TRUE(onTool) << "the slot rides on the tool";
            } else {
                EXPECT_LT(save->GetTransform().Position().y, HeliPos().y);
            }
        }
        // The log has not been reset here since before the load, so this total covers loading and
        // take-off together.
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
    }
}

} // namespace
