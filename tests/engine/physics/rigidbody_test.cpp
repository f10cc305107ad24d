// Bodies and transforms in step both ways, moves inside the step, forces, and refused numbers.
#include "physics_fixture.hpp"

#include <cmath>

using namespace sky;
using namespace sky::test;

namespace {

class Bodies : public PhysicsFixture {};

TEST_F(Bodies, ScriptMovesTheBodyBeforeTheNextStep) {
    Rigidbody2D* rb = Ball("ball", {0, 0}, 0.5f, 0);
    Steps(1);
    GameObject& go = rb->Go();
    go.GetTransform().SetPosition({5, 3, 7});
    go.GetTransform().SetEulerAngles({0, 0, 30});
    Steps(1);
    EXPECT_NEAR(rb->Position().x, 5, 1e-4f);
    EXPECT_NEAR(rb->Position().y, 3, 1e-4f);
    EXPECT_NEAR(rb->Rotation(), 30, 1e-3f);
    EXPECT_FLOAT_EQ(go.GetTransform().Position().z, 7); // the step leaves depth alone
    // A query right after a script move sees the new place without waiting for a step.
    go.GetTransform().SetPosition({-4, 1, 7});
    EXPECT_EQ(Physics2D::OverlapPoint({-4, 1}), rb->Go().GetComponent<Collider2D>());
}

TEST_F(Bodies, StepWritesPoseBackKeepingDepthAndTilt) {
    Rigidbody2D* rb = Ball("ball", {0, 10}, 0.5f);
    GameObject& go = rb->Go();
    go.GetTransform().SetPosition({0, 10, 4});
    go.GetTransform().SetEulerAngles({20, 0, 0}); // tilted towards the camera; the body turns about z
    rb->SetAngularVelocity(90);
    rb->SetAngularDrag(0);
    Steps(50);
    Vec3 p = go.GetTransform().Position();
    // One second of free fall from rest: 9.81/2 m, less a little for the step-wise integration.
    EXPECT_NEAR(p.y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(p.x, rb->Position().x);
    EXPECT_FLOAT_EQ(p.y, rb->Position().y);
    EXPECT_FLOAT_EQ(p.z, 4);
    EXPECT_NEAR(rb->Rotation(), 90, 0.5f);
    // The x tilt stays; the turn about the view axis is the body's.
    Vec3 up = go.GetTransform().Up();
    Vec3 right = go.GetTransform().Right();
    EXPECT_NEAR(std::atan2(right.y, right.x) * 57.29578f, 90, 0.5f);
    EXPECT_NEAR(std::abs(up.z), std::sin(20 * 0.0174533f), 1e-3f);
}

TEST_F(Bodies, RotationIsNotWrapped) {
    Rigidbody2D* rb = Ball("wheel", {0, 0}, 0.5f, 0);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(360);
    Steps(150); // three turns
    EXPECT_NEAR(rb->Rotation(), 1080, 1);
    EXPECT_NEAR(rb->AngularVelocity(), 360, 1e-3f);
}

TEST_F(Bodies, MirroredBodiesTurnTheWayTheirShapesDo) {
    // Figures turned round (mirrored in x by scale or by a half turn about y) or flipped in y: as the
    // body spins, the picture (the transform) and the shape in the world must stay on each other.
    struct Placement {
        const char* name;
        Vec3 scale, euler;
    } placements[] = {
        {"plain", {1, 1, 1}, {0, 0, 10}},
        {"scaled -x", {-1, 1, 1}, {0, 0, 10}},
        {"turned about y", {1, 1, 1}, {0, 180, 10}},
        {"scaled -y", {1, -1, 1}, {0, 0, 10}},
        {"tilted", {1, 1, 1}, {25, 0, 10}},
    };
    int i = 0;
    for (auto& pl : placements) {
        SCOPED_TRACE(pl.name);
        GameObject* go = Make(pl.name, {10.0f * i++, 0});
        go->GetTransform().SetLocalScale(pl.scale);
        go->GetTransform().SetLocalEulerAngles(pl.euler);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetAngularDrag(0);
        auto* tri = go->AddComponent<PolygonCollider2D>();
        tri->SetPoints({{0, 0}, {2, 0}, {0, 1}}); // lopsided, so any wrong turn shows
        rb->SetAngularVelocity(70);
        for (int step = 0; step < 60; ++step) {
            Steps(1);
            if (step % 20 != 19) continue;
            for (Vec3 local : {Vec3(1.2f, 0.3f, 0), Vec3(0.2f, 0.7f, 0)}) {
                Vec3 w = go->GetTransform().TransformPoint(local);
                EXPECT_EQ(Physics2D::OverlapPoint(Vec2(w)), tri) << "step " << step;
            }
            Vec3 outside = go->GetTransform().TransformPoint({1.2f, 0.7f, 0});
            EXPECT_EQ(Physics2D::OverlapPoint(Vec2(outside)), nullptr) << "step " << step;
        }
    }
}

TEST_F(Bodies, KinematicChildIsCarriedByItsMovingParent) {
    // A winch rope rolled up: kinematic links under the flying helicopter follow it.
    Rigidbody2D* heli = Ball("heli", {0, 0}, 0.5f, 0);
    heli->SetVelocity({1, 0});
    heli->SetDrag(0);
    GameObject* link = Make("link", {0, -1}, &heli->Go());
    auto* lrb = link->AddComponent<Rigidbody2D>();
    lrb->SetBodyType(RigidbodyType2D::Kinematic);
    link->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    Steps(50);
    EXPECT_NEAR(heli->Position().x, 1, 1e-3f);
    EXPECT_NEAR(link->GetTransform().Position().x, 1, 1e-3f);
    EXPECT_NEAR(link->GetTransform().Position().y, -1, 1e-4f);
    EXPECT_NEAR(lrb->Position().x, 1, 0.03f); // the body follows its transform a step behind
}

TEST_F(Bodies, DynamicChildKeepsItsOwnPoseUnderAMovingParent) {
    Rigidbody2D* cart = Ball("cart", {0, 0}, 0.5f, 0);
    cart->SetVelocity({1, 0});
    GameObject* ball = Make("ball", {0, -2}, &cart->Go());
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    Steps(50);
    EXPECT_NEAR(cart->Position().x, 1, 1e-3f);
    Vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.x, 0, 1e-3f); // not dragged along by the cart's writes
    EXPECT_LT(p.y, -6);
}

TEST_F(Bodies, MovePositionIsAMotionInsideTheStep) {
    Rigidbody2D* lift = Ball("lift", {0, 0}, 0.5f);
    lift->SetBodyType(RigidbodyType2D::Kinematic);
    lift->MovePosition({2, 1});
    lift->MoveRotation(45);
    Steps(1);
    EXPECT_EQ(lift->Position(), Vec2(2, 1)); // a kinematic body lands exactly
    EXPECT_NEAR(lift->Rotation(), 45, 1e-4f);
    EXPECT_EQ(lift->Velocity(), Vec2(0, 0)); // its own velocity is as before the move

    // A dynamic body under gravity and drag lands on its target too (nothing in the way).
    Rigidbody2D* heli = Ball("heli", {0, 5}, 0.5f);
    heli->SetDrag(2);
    for (int i = 1; i <= 10; ++i) {
        heli->MovePosition({0.1f * i, 5});
        Steps(1);
        EXPECT_NEAR(heli->Position().x, 0.1f * i, 1e-4f);
        EXPECT_NEAR(heli->Position().y, 5, 1e-4f);
    }

    // The move pushes what is in its way.
    Rigidbody2D* pusher = Ball("pusher", {10, 0}, 0.5f, 0);
    pusher->SetBodyType(RigidbodyType2D::Kinematic);
    Rigidbody2D* crate = Ball("crate", {11.2f, 0}, 0.5f, 0);
    for (int i = 1; i <= 25; ++i) {
        pusher->MovePosition({10 + 0.04f * i, 0});
        Steps(1);
    }
    EXPECT_GT(crate->Position().x, 11.5f);
}

TEST_F(Bodies, ForcesImpulsesAndTorques) {
    Rigidbody2D* rb = Ball("puck", {0, 0}, 0.5f, 0);
    rb->SetMass(2);
    rb->AddForce({4, 0}, ForceMode2D::Impulse); // 4 N·s on 2 kg
    EXPECT_NEAR(rb->Velocity().x, 2, 1e-5f);
    for (int i = 0; i < 50; ++i) {
        rb->AddForce({0, 2}); // 2 N for one second on 2 kg
        Steps(1);
    }
    EXPECT_NEAR(rb->Velocity().y, 1, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 2, 1e-4f);

    // A solid disc of radius 0.5 and 2 kg: I = m r² / 2 = 0.25, so 0.25 N·m·s gives 1 rad/s.
    Rigidbody2D* wheel = Ball("wheel", {5, 0}, 0.5f, 0);
    wheel->SetMass(2);
    wheel->SetAngularDrag(0);
    wheel->AddTorque(0.25f, ForceMode2D::Impulse);
    EXPECT_NEAR(wheel->AngularVelocity(), 57.29578f, 1e-3f);
    wheel->SetFreezeRotation(true);
    wheel->SetAngularVelocity(0);
    wheel->AddTorque(10, ForceMode2D::Impulse);
    Steps(1);
    EXPECT_EQ(wheel->AngularVelocity(), 0);
    EXPECT_FLOAT_EQ(wheel->Mass(), 2); // freezing the rotation keeps the authored mass
    wheel->AddForce({2, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(wheel->Velocity().x, 1, 1e-5f);
}

TEST_F(Bodies, MassIsAuthoredAndShapesPlaceTheCentre) {
    // Two boxes on one body, the right one twice as big: the centre of mass sits a third of the
    // way towards it, whatever the boxes' own density.
    Rigidbody2D* rb = Make("plank", {0, 0})->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetMass(6);
    auto* left = rb->Go().AddComponent<BoxCollider2D>();
    left->SetOffset({-1, 0});
    auto* right = rb->Go().AddComponent<BoxCollider2D>();
    right->SetOffset({1, 0});
    right->SetSize({2, 1});
    Steps(1);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 1.0f / 3, 1e-4f);
    rb->AddForce({6, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 1, 1e-5f);
}

TEST_F(Bodies, BodyTypeAndSimulatedSwitches) {
    GameObject* ground = StaticBox("ground", {0, -1}, {20, 1});
    Rigidbody2D* rb = Ball("stone", {0, 3}, 0.5f);
    rb->SetBodyType(RigidbodyType2D::Static);
    Steps(25);
    EXPECT_FLOAT_EQ(rb->Position().y, 3);
    rb->SetBodyType(RigidbodyType2D::Dynamic); // a breakable piece turned loose
    Steps(100);
    EXPECT_NEAR(rb->Position().y, -0.5f + 0.5f, 0.05f); // resting on the ground
    rb->SetSimulated(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr); // out of the world, also for queries
    ground->GetTransform().SetPosition({0, -5, 0});
    Steps(25);
    EXPECT_NEAR(rb->Position().y, 0, 0.05f); // and it does not fall
    rb->SetSimulated(true);
    Steps(25);
    EXPECT_LT(rb->Position().y, -1);
}

TEST_F(Bodies, RefusesNumbersThatAreNotFiniteAndKeepsRunning) {
    Rigidbody2D* rb = Ball("ball", {0, 0}, 0.5f);
    Steps(5);
    float nan = std::nanf("");
    float inf = std::numeric_limits<float>::infinity();
    auto errors = Log::Count(LogLevel::Error);
    rb->GetTransform().SetPosition({nan, 0, 0}); // the transform itself refuses (an error)
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    auto warnings = Warnings();
    rb->SetPosition({inf, 0});
    rb->MovePosition({0, nan});
    rb->AddForce({nan, 1});
    rb->AddTorque(inf);
    rb->SetVelocity({0, inf});
    rb->SetMass(0);
    EXPECT_EQ(Warnings(), warnings + 6);
    EXPECT_NE(LastLine().find("ball: Rigidbody2D refused"), std::string::npos);
    // Finite but far beyond any level: the transform takes it, the body does not.
    rb->GetTransform().SetPosition({1e9f, 0, 0});
    Steps(1);
    EXPECT_EQ(Warnings(), warnings + 7);
    EXPECT_NE(LastLine().find("cannot hold"), std::string::npos);
    float y = rb->Position().y;
    Steps(10);
    EXPECT_LT(rb->Position().y, y); // still falling: the world keeps running
    EXPECT_TRUE(std::isfinite(rb->Position().x));
    EXPECT_FLOAT_EQ(rb->Mass(), 1);
}

TEST_F(Bodies, DisablingKeepsVelocityForLater) {
    Rigidbody2D* rb = Ball("ball", {0, 0}, 0.5f, 0);
    rb->SetVelocity({3, 0});
    Steps(5);
    rb->SetEnabled(false);
    EXPECT_FALSE(rb->InWorld());
    EXPECT_NEAR(rb->Velocity().x, 3, 1e-4f);
    Vec3 at = rb->GetTransform().Position();
    Steps(5);
    EXPECT_EQ(rb->GetTransform().Position(), at);
    // Its collider is now plain static scenery.
    EXPECT_EQ(rb->Go().GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(rb->Go().GetComponent<Collider2D>()->InWorld());
    rb->SetEnabled(true);
    Steps(5);
    EXPECT_NEAR(rb->GetTransform().Position().x, at.x + 0.3f, 1e-3f);
    EXPECT_EQ(rb->Go().GetComponent<Collider2D>()->AttachedRigidbody(), rb);
}

} // namespace
