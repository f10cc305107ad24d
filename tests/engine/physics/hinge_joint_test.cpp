// Hinges: limits hold, the motor turns, a chain hangs, and switching a hinge off and on at run time
// (as the rope ladder does) destroys and re-creates the joint without moving its limits.
#include "physics_fixture.hpp"

#include <cmath>

using namespace sky;
using namespace sky::test;

namespace {

class Hinges : public PhysicsFixture {
protected:
    /// A 1 m plank lying along +x from the pivot at `pivot`, hinged there to the world.
    HingeJoint2D* Plank(Vec2 pivot, GameObject*& plank) {
        plank = Make("plank", pivot + Vec2(0.5f, 0));
        auto* rb = plank->AddComponent<Rigidbody2D>();
        rb->SetDrag(2); // damped, so it settles within a few seconds
        rb->SetAngularDrag(2);
        plank->AddComponent<BoxCollider2D>()->SetSize({1, 0.1f});
        auto* hinge = plank->AddComponent<HingeJoint2D>();
        hinge->SetAnchor({-0.5f, 0});
        return hinge;
    }
    static float PivotGap(GameObject* plank, Vec2 pivot) {
        Vec3 end = plank->GetTransform().TransformPoint({-0.5f, 0, 0});
        return glm::length(Vec2(end) - pivot);
    }
};

TEST_F(Hinges, LimitsHoldAndJointAngleReadsFromTheAuthoredPose) {
    GameObject* plank;
    HingeJoint2D* hinge = Plank({0, 0}, plank);
    hinge->SetLimits(-30, 30);
    hinge->SetUseLimits(true);
    EXPECT_NEAR(hinge->JointAngle(), 0, 1e-4f);
    Steps(150);
    EXPECT_TRUE(hinge->InWorld());
    EXPECT_NEAR(hinge->JointAngle(), -30, 1.0f); // it swung down and rests on its lower limit
    EXPECT_NEAR(plank->GetComponent<Rigidbody2D>()->Rotation(), -30, 1.0f);
    EXPECT_LT(PivotGap(plank, {0, 0}), 0.01f);

    // Without limits it hangs straight down.
    GameObject* free;
    Plank({5, 0}, free);
    Steps(300);
    EXPECT_NEAR(free->GetComponent<Rigidbody2D>()->Rotation(), -90, 3.0f);
}

TEST_F(Hinges, SwitchingOffAndOnAtRunTime) {
    GameObject* plank;
    HingeJoint2D* hinge = Plank({0, 0}, plank);
    hinge->SetLimits(-30, 30);
    hinge->SetUseLimits(true);
    Steps(100);
    ASSERT_TRUE(hinge->InWorld());

    hinge->SetEnabled(false); // off destroys the Box2D joint: the plank falls free
    EXPECT_FALSE(hinge->InWorld());
    Steps(25);
    EXPECT_GT(PivotGap(plank, {0, 0}), 0.5f);

    // Put it back roughly where it hung (as the ladder's winch does) and switch the hinge on.
    auto* rb = plank->GetComponent<Rigidbody2D>();
    rb->SetVelocity({0, 0});
    rb->SetAngularVelocity(0);
    rb->SetRotation(-10);
    rb->SetPosition(Vec2(0.5f * std::cos(-10 * 0.0174533f), 0.5f * std::sin(-10 * 0.0174533f)));
    hinge->SetEnabled(true);
    EXPECT_NEAR(hinge->JointAngle(), -10, 0.1f); // the reference is the authored pose, kept
    Steps(150);
    EXPECT_TRUE(hinge->InWorld());
    EXPECT_LT(PivotGap(plank, {0, 0}), 0.01f);
    EXPECT_NEAR(hinge->JointAngle(), -30, 1.0f); // the same limits as before

    // Turning the limits off at run time lets it swing on down.
    hinge->SetUseLimits(false);
    Steps(300);
    EXPECT_NEAR(hinge->JointAngle(), -90, 3.0f);
}

TEST_F(Hinges, ChainOfLinksHangsFromItsTop) {
    // Five links, each hinged to the one above; the top one to a kinematic anchor that moves.
    GameObject* top = Make("anchor", {0, 0});
    auto* anchor = top->AddComponent<Rigidbody2D>();
    anchor->SetBodyType(RigidbodyType2D::Kinematic);
    Rigidbody2D* above = anchor;
    std::vector<GameObject*> links;
    for (int i = 0; i < 5; ++i) {
        GameObject* link = Make("link" + std::to_string(i), {0, -0.5f - i});
        auto* rb = link->AddComponent<Rigidbody2D>();
        rb->SetDrag(3);
        rb->SetAngularDrag(3);
        link->AddComponent<BoxCollider2D>()->SetSize({0.1f, 1});
        auto* h = link->AddComponent<HingeJoint2D>();
        h->SetAnchor({0, 0.5f});
        h->SetConnectedBody(above);
        above = rb;
        links.push_back(link);
    }
    for (int i = 1; i <= 100; ++i) {
        anchor->MovePosition({0.02f * i, 0});
        Steps(1);
    }
    Steps(200);
    // It trails and then settles hanging under the anchor, links end to end.
    for (int i = 0; i < 5; ++i) {
        Vec3 p = links[i]->GetTransform().Position();
        EXPECT_NEAR(p.x, 2, 0.1f) << i;
        EXPECT_NEAR(p.y, -0.5f - i, 0.1f) << i;
    }
}

TEST_F(Hinges, MotorTurnsAtItsSpeed) {
    GameObject* wheel = Make("wheel", {0, 0});
    auto* rb = wheel->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    wheel->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* h = wheel->AddComponent<HingeJoint2D>();
    h->SetMotor(90, 1000);
    h->SetUseMotor(true);
    Steps(50);
    EXPECT_NEAR(h->JointSpeed(), 90, 0.5f);
    EXPECT_NEAR(rb->Rotation(), 90, 3.0f);
}

TEST_F(Hinges, BadSetupsWarnNamingTheObject) {
    GameObject* loose = Make("loose", {0, 0});
    loose->AddComponent<HingeJoint2D>();
    Steps(3);
    EXPECT_EQ(Warnings(), 1u); // once, not every step
    EXPECT_NE(LastLine().find("loose: HingeJoint2D needs a Rigidbody2D"), std::string::npos);

    GameObject* plank;
    HingeJoint2D* hinge = Plank({0, 0}, plank);
    hinge->SetLimits(20, -20);
    EXPECT_EQ(Warnings(), 2u);
    EXPECT_NE(LastLine().find("plank: HingeJoint2D refused the limits"), std::string::npos);
    EXPECT_FLOAT_EQ(hinge->LowerAngle(), 0);
    Steps(1);
    EXPECT_TRUE(hinge->InWorld());
}

} // namespace
