// The breakables a rescue sets off: a real dinosaur (the parasaurolophus template) standing on a
// controlled house and on a billboard, rescued by the real ladder helicopter. The house stays whole
// while the dinosaur waits and through its climb, and falls apart once the dinosaur has hopped off;
// the billboard loses its legs at the hop.
#include "dinosaur/dinosaur_world.hpp"

#include "engine/render/render_system.hpp"
#include "game/props/breakables/destoryAdv.hpp"
#include "game/props/breakables/destoryHouse.hpp"
#include "game/props/breakables/register_breakables.hpp"

using namespace dino_test;

namespace {

// Each test calls Load once to build the scene, flies the helicopter to the dinosaur, then times
// the prop's reactions against leftAt, the moment the dinosaur's "jump" state ended.
class BreakableRescue : public DinoWorld {
protected:
    BreakableRescue() {
        // Has to happen before Load, whose level places a breakables template.
        RegisterBreakablesPropsComponents();
        // The house only breaks in view: the cameras need a screen to look through.
        engine.AddSystem(std::make_unique<sky::RenderSystem>(gametest::HeadlessSurface()));
    }

    // `field` names the dragonHelpControl2 reference that is pointed at the prop, so one scene
    // serves both the house ("destoryCom") and the billboard ("dav"). The dinosaur starts 3 units
    // above the prop's origin.
    void Load(const std::string& prop, const std::string& field) {
        gametest::LevelPlan plan;
        plan.helicopter = "helicopter-ladder1";
        plan.extraObjects.push_back(ArrowCanvas());
        plan.extraObjects.push_back({{"name", "Prop"}, {"template", "breakables/" + prop}, {"position", {10, -5, 0}}});
        plan.extraObjects.push_back({{"name", "Fuji"},
                                     {"template", "dinosaur-fujielong"},
                                     {"position", {10, -2, 0}},
                                     {"overrides", {{":dragonHelpControl2." + field, {{"ref", "Prop"}}}}}});
        plan.controller["helpers"] = Json::array({{{"ref", "Fuji"}}});
        ASSERT_TRUE(LoadLevel(plan));
        // Samples the state after each physics step and compares it with the previous sample, so
        // `last` must be updated after the test. With samples "jump", "jump", then another state,
        // leftAt is taken at the third; the leftAt < 0 guard keeps a later jump from overwriting
        // it.
        engine.OnAfterPhysicsStep([this] {
            std::string s = State("Fuji");
            if (last == "jump" && s != "jump" && leftAt < 0) leftAt = Now();
            last = s;
        });
        TakeOff();
        prop_ = engine.Find("Prop");
        ASSERT_NE(prop_, nullptr);
    }
    // Looks at direct children only and returns null when none has the name.
    sky::GameObject* Child(const std::string& name) {
        for (std::size_t i = 0; i < prop_->ChildCount(); ++i)
            if (prop_->Child(i)->Name() == name) return prop_->Child(i);
        return nullptr;
    }
    std::string last;
    // Negative until the jump has ended; the hook and both tests' waits rely on that.
    double leftAt = -1;
    sky::GameObject* prop_ = nullptr;
};

TEST_F(BreakableRescue, TheControlledHouseFallsApartOnlyOnceTheDinosaurHasHoppedOff) {
    Load("house-controlled", "destoryCom");
    auto* house = prop_->GetComponent<destoryHouse>();
    ASSERT_EQ(D("Fuji")->destoryCom.Get(), house);
    sky::GameObject* pieces = Child("Pieces");
    Seconds(2);
    EXPECT_TRUE(house->isContinue) << "in view, listening";
    EXPECT_TRUE(house->isIn);
    FlyTo(D("Fuji")->GetTransform().Position());
    // Stops at whichever comes first, the end of the jump or the break, so the next assertion can
    // tell a house that broke too early from a correct run.
    ASSERT_TRUE(RunUntil([&] { return leftAt >= 0 || !house->isIn; }, 40)) << "stuck in " << State("Fuji");
    ASSERT_GE(leftAt, 0) << "the house broke before the dinosaur left it";
    EXPECT_TRUE(house->isIn);
    ASSERT_TRUE(RunUntil([&] { return !house->isIn; }, 0.5))
        << "told " << house->controlDestory << ", seen " << house->isContinue;
    EXPECT_NEAR(Now() - leftAt, 0.1, 0.05);
    EXPECT_FALSE(pieces->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return pieces->ActiveSelf(); }, 1.5));
    // The 0.1 s from leaving to the break starting, plus the house's own 1 s delay before its
    // pieces appear.
    EXPECT_NEAR(Now() - leftAt, 1.1, 0.06);
    ASSERT_TRUE(RunUntilState("saved", 40, "Fuji")) << "stuck in " << State("Fuji");
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(BreakableRescue, TheBillboardLosesItsLegsAtTheHop) {
    Load("billboard", "dav");
    sky::GameObject* left = Child("LeftLeg");
    sky::GameObject* right = Child("RightLeg");
    FlyTo(D("Fuji")->GetTransform().Position());
    // The same either-or wait: a leg lost before the jump ends leaves leftAt negative and fails
    // the next assertion.
    ASSERT_TRUE(RunUntil([&] { return leftAt >= 0 || !left->ActiveSelf(); }, 40)) << "stuck in " << State("Fuji");
    ASSERT_GE(leftAt, 0);
    EXPECT_TRUE(left->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !left->ActiveSelf(); }, 0.5));
    EXPECT_NEAR(Now() - leftAt, 0.1, 0.05);
    // Counted from the loss of the left leg, since the legs go one after the other.
    ASSERT_TRUE(RunUntil([&] { return !right->ActiveSelf(); }, 0.6));
    ASSERT_TRUE(RunUntilState("saved", 40, "Fuji")) << "stuck in " << State("Fuji");
}

} // namespace
