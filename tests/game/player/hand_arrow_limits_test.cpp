// The grab hand's links (reading, driving, locking, switching), the tip arrow (its track on the
// canvas edge, the visibility rule, the take-over by the helicopter), the flight-area zones and the
// spinner.
#include "game/player/ArrowMove.hpp"
#include "game/player/helicopterHandControl.hpp"
#include "game/player/helicopterTurn.hpp"
#include "game/player/limitHeight.hpp"
#include "game/player/limitHelicopterEnd.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/ui/ui.hpp"

#include "player_world.hpp"

#include <cmath>

using namespace player_test;
using sky::Vec2;
using sky::Vec3;

namespace {

// ---- the hand ------------------------------------------------------------------------------------

class Hand : public PlayerWorld {
protected:
    /// A hand under a kinematic mount: `front` links on the front arm (a decoration without a hinge
    /// after the first), `back` on the back one; connectJoint carries two hinges.
    helicopterHandControl* MakeHand(int front, int back, bool decoration = true, bool limits = true) {
        // A kinematic mount does not fall or give way, so the hinges have a fixed anchor and a
        // link's angle changes only through what the test does to it.
        auto* mount = engine.CreateGameObject("Mount");
        auto* mountBody = mount->AddComponent<sky::Rigidbody2D>();
        mountBody->SetBodyType(sky::RigidbodyType2D::Kinematic);
        auto* joint = engine.CreateGameObject("Connect", mount);
        joint->AddComponent<sky::Rigidbody2D>()->SetGravityScale(0);
        joint->AddComponent<sky::BoxCollider2D>()->SetSize({0.2f, 0.2f});
        // Two hinges on one object, so that handHingeJointControl can address them as 0 and 1.
        for (int i = 0; i < 2; ++i) joint->AddComponent<sky::HingeJoint2D>()->SetConnectedBody(mountBody);
        auto arm = [&](const char* name, int links, float x) {
            auto* parent = engine.CreateGameObject(name, mount);
            for (int i = 0; i < links; ++i) {
                // Created just before link 1, so the children run Front0, Decoration, Front1,
                // Front2. Counting by child index would return the decoration as link 1. It has a
                // body but no hinge, and an arm with a single link gets none.
                if (decoration && i == 1) engine.CreateGameObject("Decoration", parent)->AddComponent<sky::Rigidbody2D>();
                auto* link = engine.CreateGameObject(std::string(name) + std::to_string(i), parent);
                link->GetTransform().SetLocalPosition(Vec3(x, -0.5f * (i + 1), 0));
                auto* rb = link->AddComponent<sky::Rigidbody2D>();
                rb->SetGravityScale(0);
                link->AddComponent<sky::BoxCollider2D>()->SetSize({0.2f, 0.4f});
                auto* hinge = link->AddComponent<sky::HingeJoint2D>();
                hinge->SetConnectedBody(mountBody);
                // The range widens by one degree at each end per link, so a limit identifies its
                // link: link 0 has -20 to 40, link 1 has -21 to 41 and link 2 has -22 to 42.
                hinge->SetLimits(-20.0f - i, 40.0f + i);
                hinge->SetUseLimits(limits);
            }
            return parent;
        };
        auto* frontArm = arm("Front", front, 0.3f);
        auto* backArm = arm("Back", back, -0.3f);
        // Built switched off so the fields are in place for its creation step.
        mount->SetActive(false);
        auto* hand = mount->AddComponent<helicopterHandControl>();
        hand->frontHand = frontArm;
        hand->behindHand = backArm;
        hand->connectJoint = joint;
        // Switching the mount on runs the creation step, which reads the arms. The three fields
        // must be set by then, or the component switches itself off.
        mount->SetActive(true);
        Frames(1);
        return hand;
    }
};

TEST_F(Hand, ReadsLinksInOrderSkippingChildrenWithoutAHinge) {
    auto* hand = MakeHand(3, 2);
    ASSERT_TRUE(hand->Enabled());
    ASSERT_EQ(hand->getFrontHandDataCount(), 3);
    ASSERT_EQ(hand->getBehindHandDataCount(), 2);
    EXPECT_EQ(hand->getFrontHandData(0)->handTransform->Name(), "Front0");
    EXPECT_EQ(hand->getFrontHandData(1)->handTransform->Name(), "Front1");
    EXPECT_EQ(hand->getFrontHandData(2)->handTransform->Name(), "Front2");
    // The limits noted at creation are what the restore calls later put back, so they have to be
    // read before a lock changes the hinge.
    EXPECT_EQ(hand->getFrontHandData(2)->initialLimit, Vec2(-22, 42));
    // An index past the end or below zero gives null rather than the nearest link, so callers have
    // to check the result.
    EXPECT_EQ(hand->getFrontHandData(3), nullptr);
    EXPECT_EQ(hand->getBehindHandData(-1), nullptr);
}

TEST_F(Hand, WithoutBothHandsItSwitchesItselfOff) {
    auto* go = engine.CreateGameObject("Lonely");
    go->SetActive(false);
    auto* hand = go->AddComponent<helicopterHandControl>();
    // behindHand stays empty on purpose. One arm is not enough, and the component disables itself
    // as soon as the object is switched on.
    hand->frontHand = engine.CreateGameObject("OnlyFront");
    go->SetActive(true);
    EXPECT_FALSE(hand->Enabled());
}

TEST_F(Hand, DrivingALinkEveryStepOrOnce) {
    auto* hand = MakeHand(2, 2);
    handData* link = hand->getFrontHandData(0);
    auto angle = [&] { return link->handRigid->Rotation(); };
    // The last argument chooses the mode: true keeps setting the angle at each physics step, false
    // sets it once and lets go.
    hand->setFrontHandRotation(0, 30, true);
    Frames(3);
    EXPECT_NEAR(angle(), 30.0f, 0.1f);
    // Knocked away, it is put back at the next step.
    for (int i = 0; i < 5; ++i) {
        // At 200 degrees a second a single 0.02 s step turns the link by 4 degrees, so staying
        // within 0.5 of 30 is only possible if the angle is set again.
        link->handRigid->SetAngularVelocity(200);
        Frames(1);
        EXPECT_NEAR(angle(), 30.0f, 0.5f);
    }
    // Changes the target of a link that is already being driven; the running routine picks up the
    // new value without a second start.
    hand->setFrontRotationValue(0, 10);
    Frames(3);
    EXPECT_NEAR(angle(), 10.0f, 0.1f);
    // Once only: the routines stop, and nothing holds the link any more.
    link->handRigid->SetAngularVelocity(0);
    // The spin is cleared first, so that leftover speed cannot carry the link away from 5 once
    // nothing holds it.
    hand->setFrontHandRotation(0, 5, false);
    engine.Frame(0.02f); // exactly one physics step
    EXPECT_NEAR(angle(), 5.0f, 0.1f);
    Frames(3);
    EXPECT_NEAR(angle(), 5.0f, 0.1f);
    EXPECT_FALSE(link->isRotation);
    hand->setFrontRotationValue(0, 25); // not driven: ignored
    EXPECT_EQ(link->rotationValue, 5.0f);
    // Six frames at this speed turn the link by roughly 10 degrees, from 5 to about 15. That is
    // well past the 6 asked for and still inside the hinge's own limit of 40.
    link->handRigid->SetAngularVelocity(100);
    Frames(6);
    EXPECT_GT(angle(), 6.0f) << "no longer held";
    // Out of range: nothing.
    hand->setBehindHandRotation(7, 10, true);
    hand->setBehindRotationValue(7, 10);
    // The frame gives a routine started by mistake for link 7 the chance to run and fail.
    Frames(1);
}

// A hinge that swings freely is held by a lock and swings freely again once the lock is lifted.
TEST_F(Hand, UnlockingGivesAFreeHingeItsFreedomBack) {
    auto* hand = MakeHand(1, 1, false, /*limits=*/false);
    handData* link = hand->getFrontHandData(0);
    hand->setFrontHandLimit(0, 10);
    // A lock works by setting both limits to the same angle, so it has to turn the limits on for a
    // hinge that did not use them.
    EXPECT_TRUE(link->handHinge->UseLimits());
    // Restoring must bring back the on/off flag as well as the two angles; with the angles alone
    // the hinge would stay confined to -20 to 40.
    hand->restoreFrontLimits(0);
    EXPECT_FALSE(link->handHinge->UseLimits());
    link->handRigid->SetAngularVelocity(300);
    Frames(30);
    // Half a second at 300 degrees a second is about 150 degrees. The bounds of 45 and -25 lie
    // five degrees outside the old range, so a link still held by it cannot reach them.
    float angle = link->handHinge->JointAngle();
    EXPECT_TRUE(angle > 45 || angle < -25) << "turned only to " << angle << ": still held by the old limits";
}

TEST_F(Hand, LocksRestoresAndSwitches) {
    auto* hand = MakeHand(1, 2);
    // Index 1 exists only on the back arm: the pair lock changes nothing.
    hand->setHandLimit(1, 0);
    EXPECT_EQ(hand->getBehindHandData(1)->handHinge->LowerAngle(), -21.0f);
    EXPECT_EQ(hand->getBehindHandData(1)->handHinge->UpperAngle(), 41.0f);
    // Index 0 exists on both arms, so this time the pair lock takes hold: lower and upper limit
    // both become 12, which leaves the hinge no room to turn.
    hand->setHandLimit(0, 12);
    for (handData* d : {hand->getFrontHandData(0), hand->getBehindHandData(0)}) {
        EXPECT_EQ(d->handHinge->LowerAngle(), 12.0f);
        EXPECT_EQ(d->handHinge->UpperAngle(), 12.0f);
    }
    hand->setBehindHandLimit(1, -5);
    EXPECT_EQ(hand->getBehindHandData(1)->handHinge->UpperAngle(), -5.0f);
    // Each restore touches one link on one arm. Back link 0 was locked by the same pair call as
    // front link 0, yet it keeps its 12.
    hand->restoreFrontLimits(0);
    hand->restoreBehindLimits(1);
    EXPECT_EQ(hand->getFrontHandData(0)->handHinge->LowerAngle(), -20.0f);
    EXPECT_EQ(hand->getBehindHandData(1)->handHinge->UpperAngle(), 41.0f);
    EXPECT_EQ(hand->getBehindHandData(0)->handHinge->UpperAngle(), 12.0f) << "the other stays locked";

    // GetComponents lists the hinges in the order they were added, and the index given to
    // handHingeJointControl counts the same way.
    auto hinges = hand->connectJoint->GetComponents<sky::HingeJoint2D>();
    hand->handHingeJointControl(1, false);
    EXPECT_TRUE(hinges[0]->Enabled());
    EXPECT_FALSE(hinges[1]->Enabled());
    hand->handHingeJointControl(2, false); // no third hinge
    hand->handHingeJointControl(1, true);
    EXPECT_TRUE(hinges[1]->Enabled());

    // The last number selects the body type: 1 makes the links kinematic here and 0 makes them
    // dynamic again below. Gravity scale and the hinge switch go to every link of both arms in the
    // same call.
    hand->setGravityAndEnableHingeJoint(0.5f, false, 1);
    for (auto* list : {&hand->frontHandDataList, &hand->behindHandDataList})
        for (auto& d : *list) {
            EXPECT_EQ(d.handRigid->BodyType(), sky::RigidbodyType2D::Kinematic);
            EXPECT_EQ(d.handRigid->GravityScale(), 0.5f);
            EXPECT_FALSE(d.handHinge->Enabled());
        }
    hand->setGravityAndEnableHingeJoint(1, true, 0);
    EXPECT_EQ(hand->getFrontHandData(0)->handRigid->BodyType(), sky::RigidbodyType2D::Dynamic);
    EXPECT_TRUE(hand->getFrontHandData(0)->handHinge->Enabled());
    Frames(2);
}

TEST_F(Hand, TheBoxHandFliesWithItsSecondConnectingHingeOff) {
    auto* hand = MakeHand(3, 3, false);
    auto* heliGo = engine.CreateGameObject("Box copter");
    // Kept off while it is put together, because helicopterMove needs its help type and the hand
    // below it before its creation step runs.
    heliGo->SetActive(false);
    heliGo->AddComponent<sky::Rigidbody2D>()->SetGravityScale(0);
    auto* move = heliGo->AddComponent<helicopterMove>();
    move->m_helpType = helpType::handBox;
    // Nothing here assigns handControl, so the helicopter has to find the hand itself. The hand
    // must therefore be its child before the object is switched on.
    hand->GetGameObject()->SetParent(heliGo);
    heliGo->SetActive(true);
    Frames(2);
    EXPECT_EQ(move->handControl.Get(), hand);
    auto hinges = hand->connectJoint->GetComponents<sky::HingeJoint2D>();
    EXPECT_TRUE(hinges[0]->Enabled());
    EXPECT_FALSE(hinges[1]->Enabled());
}

// ---- the tip arrow -------------------------------------------------------------------------------

TEST(ArrowTrack, PointsOnTheRectangleAndTheEllipse) {
    // Stands alone, without a scene: TrackPoint needs only the half width a, the half height b,
    // the shape and its arguments.
    ArrowMove arrow;
    arrow.a = 400;
    arrow.b = 200;
    struct Case {
        const char* name;
        ImgShowType shape;
        float direction;
        bool below, left;
        Vec2 expect;
    };
    // On the 45 degree line x equals y, and the ellipse equation gives ab / sqrt(a² + b²), here
    // 80000 / 447.2 or about 178.9.
    const float s45 = 400.0f * 200.0f / std::sqrt(200.0f * 200.0f + 400.0f * 400.0f);
    // Directions count from straight up towards the left: 0 up, 90 left, 180 down, 270 right. The
    // signs come from the two flags: at 260 with below false, y is +70.5. That is less than 200,
    // so the point is on the side; at 45 degrees the height of 200 is reached first, at x = 200,
    // so it is on the top or bottom edge.
    const Case cases[] = {
        {"straight right", ImgShowType::Rect, 270, false, false, {400, 0}},
        {"straight left", ImgShowType::Rect, 90, false, true, {-400, 0}},
        {"straight up", ImgShowType::Rect, 0, false, false, {0, 200}},
        {"straight down", ImgShowType::Rect, 180, true, false, {0, -200}},
        {"upper left at 45: top edge, left of centre", ImgShowType::Rect, 45, false, true, {-200, 200}},
        {"lower right at 45: bottom edge", ImgShowType::Rect, 225, true, false, {200, -200}},
        {"shallow right: the side", ImgShowType::Rect, 260, false, false, {400, 400 * std::tan(10 * 0.0174532925f)}},
        {"ellipse right", ImgShowType::Ellipse, 270, false, false, {400, 0}},
        {"ellipse upper left at 45", ImgShowType::Ellipse, 45, false, true, {-s45, s45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrow.show_type = c.shape;
        Vec2 p = arrow.TrackPoint(c.direction, c.below, c.left);
        EXPECT_NEAR(p.x, c.expect.x, 0.01f);
        EXPECT_NEAR(p.y, c.expect.y, 0.01f);
    }
}

// The arrow pointer is null until LoadArrowLevel has returned true, so each test asserts that call
// first.
class Arrow : public PlayerWorld {
protected:
    /// A level whose helicopter carries the tip arrow, with the arrow's pictures on the canvas.
    bool LoadArrowLevel(std::vector<Vec3> dinos) {
        LevelPlan plan;
        plan.helicopter = "fixture/helicopter-ladder1";
        plan.extraObjects.push_back(ArrowCanvas());
        // The controller gets its dinosaurs as references by name, so each entry has to repeat the
        // name of an object added in the same pass.
        sky::Json helpers = sky::Json::array();
        for (std::size_t i = 0; i < dinos.size(); ++i) {
            std::string name = "dino" + std::to_string(i);
            plan.extraObjects.push_back({{"name", name},
                                         {"position", Vec(dinos[i])},
                                         {"components", sky::Json::array({{{"type", "TestDinosaur"}}})}});
            helpers.push_back({{"ref", name}});
        }
        plan.controller["helpers"] = helpers;
        if (!LoadLevel(plan)) return false;
        arrow = heli->arrowMove.Get();
        return arrow != nullptr;
    }
    // Reads the picture's own colour, which is what the fades change. The named object has to
    // exist and carry a UISprite.
    float Alpha(const char* name) { return engine.Find(name)->GetComponent<sky::UISprite>()->color.a; }
    ArrowMove* arrow = nullptr;
};

TEST_F(Arrow, HeldHiddenByTheHelicopterUntilTheLaunchCompletes) {
    ASSERT_TRUE(LoadArrowLevel({{40, 0, 0}}));
    EXPECT_TRUE(arrow->isControl);
    for (const char* n : {"Arrow", "Inner", "Dino"}) EXPECT_EQ(Alpha(n), 0.0f) << n;
    // The canvas is the screen: 1024 x 576 UI units, the track 110 inside its edge.
    EXPECT_EQ(arrow->a, 512 - 110.0f);
    EXPECT_EQ(arrow->b, 288 - 110.0f);
    EXPECT_EQ(arrow->b2, -arrow->b);
    Seconds(1);
    EXPECT_EQ(Alpha("Arrow"), 0.0f) << "held: the visibility rule is off";
    // The launch hands the arrow back: isControl goes false, and from then on the arrow applies
    // its own visibility rule.
    TakeOff();
    EXPECT_FALSE(arrow->isControl);
    Seconds(1); // the last launch routine's fade takes 1 s
    EXPECT_NEAR(Alpha("Arrow"), 1.0f, 1e-3f) << "the launch fades it in";
    EXPECT_NEAR(Alpha("Dino"), 1.0f, 1e-3f);
}

TEST_F(Arrow, PointsAtTheNearestWaitingDinosaurFromTheTrack) {
    ASSERT_TRUE(LoadArrowLevel({{40, 0, 0}, {-60, 0, 0}}));
    TakeOff();
    // Locked, the helicopter stays put, so a dinosaur placed at an offset from it keeps that
    // offset while the seconds pass.
    heli->state = helicopterState::locked;
    // Level with the helicopter so the target lies straight to the right.
    engine.Find("dino0")->GetTransform().SetPosition(HeliPos() + Vec3(40, 0, 0));
    Seconds(3);
    EXPECT_EQ(arrow->obj.Get(), engine.Find("dino0"));
    EXPECT_NEAR(arrow->direction, 270.0f, 0.01f);
    // A reference to the live transform, so the checks after the second wait read the new place
    // without another lookup.
    auto& img = engine.Find("Arrow")->GetTransform();
    EXPECT_NEAR(img.LocalPosition().x, arrow->a, 0.5f);
    EXPECT_NEAR(img.LocalPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(img.LocalEulerAngles().z, 270.0f, 0.5f);
    // The inner picture stays upright.
    EXPECT_NEAR(engine.Find("Inner")->GetTransform().EulerAngles().z, 0.0f, 0.5f);
    // Once that one is helped aboard, the next waiting one is pointed at.
    engine.Find("dino0")->GetComponent<TestDinosaur>()->fsm = "help";
    // Placed anew from where the helicopter is now, so the target lies level with it and the
    // expected direction is exactly left, 90.
    engine.Find("dino1")->GetTransform().SetPosition(HeliPos() + Vec3(-60, 0, 0));
    Seconds(3);
    EXPECT_EQ(arrow->obj.Get(), engine.Find("dino1"));
    EXPECT_NEAR(arrow->direction, 90.0f, 1.0f);
    EXPECT_NEAR(img.LocalPosition().x, -arrow->a, 1.0f);
}

TEST_F(Arrow, FadesOutOnceWhenTheTargetComesIntoViewAndBackWhenItLeaves) {
    ASSERT_TRUE(LoadArrowLevel({{40, 0, 0}}));
    TakeOff();
    heli->state = helicopterState::locked;
    auto* dino = engine.Find("dino0");
    Seconds(1.2);
    // Establishes the starting point: shown and fully faded in. Without it, a hide that was
    // already under way would pass the checks below.
    ASSERT_FALSE(arrow->isHide);
    ASSERT_NEAR(Alpha("Arrow"), 1.0f, 1e-3f);
    dino->GetTransform().SetPosition(HeliPos() + Vec3(3, 0, 0));
    // The flag turns within one frame while the alpha needs the whole 1 s fade, hence one frame
    // for isHide and 1.1 s for the pictures. Three units away counts as in view, 40 does not.
    Frames(1);
    EXPECT_TRUE(arrow->isHide);
    Seconds(1.1);
    EXPECT_NEAR(Alpha("Arrow"), 0.0f, 1e-3f);
    EXPECT_NEAR(Alpha("Dino"), 0.0f, 1e-3f);
    dino->GetTransform().SetPosition(HeliPos() + Vec3(40, 0, 0));
    Frames(1);
    EXPECT_FALSE(arrow->isHide);
    Seconds(1.1);
    EXPECT_NEAR(Alpha("Arrow"), 1.0f, 1e-3f);
    // Held by someone else: neither happens, but the event still shows and hides it.
    arrow->isControl = true;
    dino->GetTransform().SetPosition(HeliPos() + Vec3(3, 0, 0));
    Seconds(1.1);
    EXPECT_FALSE(arrow->isHide);
    EXPECT_NEAR(Alpha("Arrow"), 1.0f, 1e-3f);
    // The event works although isControl is still true. This is the way for whoever holds the
    // arrow to fade it; false hides it.
    arrow->Events.Trigger("arrowControl", false);
    Seconds(1.1);
    EXPECT_NEAR(Alpha("Arrow"), 0.0f, 1e-3f);
}

TEST_F(Arrow, WithoutItsPictureItSwitchesOffSayingSo) {
    LevelPlan plan;
    // The same variant as in LoadArrowLevel but without ArrowCanvas, so the arrow component is
    // there and its pictures are not.
    plan.helicopter = "fixture/helicopter-ladder1";
    ASSERT_TRUE(LoadLevel(plan));
    auto* a = heli->arrowMove.Get();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Enabled());
    bool said = false;
    // Compares the exact text among the last 20 log entries, so rewording the message or logging
    // much more after it makes this test fail.
    for (auto& l : sky::Log::Last(20)) said |= l.level == sky::LogLevel::Error && l.text == "something wrong!";
    EXPECT_TRUE(said);
}

// ---- flight-area zones and the spinner -----------------------------------------------------------

class Zones : public PlayerWorld {
protected:
    // The fields arrive as a copy, so adding the type does not change the caller's object. The
    // trigger is 4 wide and 40 high: placed at x = 10, y = 0 it covers x from 8 to 12 and y from
    // -20 to 20, and a flight at height 2 cannot miss it.
    sky::Json Zone(const char* name, const char* type, Vec3 at, sky::Json fields) {
        fields["type"] = type;
        return {{"name", name},
                {"position", Vec(at)},
                {"components", sky::Json::array({fields, {{"type", "BoxCollider2D"}, {"size", {4, 40}}, {"isTrigger", true}}})}};
    }
    // Leaves the helicopter in the help state, in which the corners do not limit the target. A
    // test of the clamping has to set the state back to fly afterwards.
    void FlyTo(Vec3 p) {
        heli->state = helicopterState::help; // no clamping, straight there
        heli->pointPosition = false;
        heli->targetPosition = p;
        Seconds(4);
    }
};

TEST_F(Zones, HeightZonesRestoreTheLevelsOwnTop) {
    LevelPlan plan;
    // The first corner is the upper left and the second the lower right, so corner 0 holds the top
    // (20) and corner 1 the bottom (-10).
    plan.corners = {{-50, 20, 0}, {50, -10, 0}};
    // Two zones, x 8..12 and 13..17: the 2.4-wide helicopter is in both on its way across.
    plan.extraObjects = {Zone("low", "limitHeight", {10, 0, 0}, {{"newLimit", 5}}),
                         Zone("lower", "limitHeight", {15, 0, 0}, {{"newLimit", 3}})};
    ASSERT_TRUE(LoadLevel(plan));
    TakeOff();
    // A reference, so it shows each change a zone makes. It relies on the controller keeping the
    // same corner list for the whole test.
    auto& top = level->helicopterCorners[0].y;
    FlyTo({10, 2, 0});
    EXPECT_EQ(top, 5.0f);
    EXPECT_EQ(heli->FlightCorners()[0].y, 5.0f) << "the helicopter reads the controller's corners";
    // Into the second zone (3), then out of the first: back to the level's own top, although the
    // helicopter is still inside the second.
    float inBoth = 0;
    // With a half width of 1.2 the helicopter touches the second zone from about x = 11.8 and
    // leaves the first at about 13.2. Stopping at 16 keeps it inside the second, which ends at 17.
    heli->targetPosition = {16, 2, 0};
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        // Keeps the last position at which the top was 3. It stays 0 if the second zone never took
        // effect, and then the check after the loop fails.
        if (top == 3.0f) inBoth = HeliPos().x;
    }
    EXPECT_GT(inBoth, 11.0f) << "the second zone lowered it further";
    EXPECT_EQ(top, 20.0f);
    FlyTo({22, 2, 0});
    // Had the second zone remembered the top it found on entry, leaving it would bring back the
    // first zone's 5. The 20 shows that it restores the level's own top.
    EXPECT_EQ(top, 20.0f);
    // Inside a zone the lowered top clamps the flight (coming from the left, so only through it).
    FlyTo({0, 2, 0});
    FlyTo({10, 2, 0});
    ASSERT_EQ(top, 5.0f);
    heli->state = helicopterState::fly;
    heli->targetPosition = {10, 12, 0};
    Seconds(2);
    // The target itself is cut from 12 down to 5, not just the movement towards it.
    EXPECT_EQ(heli->targetPosition.y, 5.0f);
    EXPECT_NEAR(HeliPos().y, 5.0f, 2.1f) << "hovering over the clamped target";
}

TEST_F(Zones, EndZoneSetsTopAndBottomAndNotesTheDistanceToTheEnd) {
    LevelPlan plan;
    plan.corners = {{-50, 20, 0}, {50, -10, 0}};
    plan.extraObjects = {Zone("end zone", "limitHelicopterEnd", {20, 0, 0}, {{"yLimit1", 8}, {"yLimit2", 1}}),
                         {{"name", "End"}, {"tag", "end"}, {"position", {30, 0, 0}}}};
    ASSERT_TRUE(LoadLevel(plan));
    TakeOff();
    auto* zone = engine.Find("end zone")->GetComponent<limitHelicopterEnd>();
    // The end object is found by its "end" tag, and both old limits are noted before the
    // helicopter has come near the zone.
    EXPECT_EQ(zone->endObj.Get(), engine.Find("End"));
    EXPECT_EQ(zone->oldLimit, 20.0f);
    EXPECT_EQ(zone->oldLimit2, -10.0f);
    // Flown by hand instead of through FlyTo, because the loop has to stop at the very frame in
    // which the limits change.
    heli->state = helicopterState::help;
    heli->pointPosition = false;
    heli->targetPosition = {20, 4, 0};
    float entered = 0;
    // Zero can stand for "not entered yet": the zone starts at x = 18, so a helicopter 1.2 wide on
    // each side enters at about 16.8.
    for (int i = 0; i < 60 * 4 && !entered; ++i) {
        Frames(1);
        if (level->helicopterCorners[0].y == 8.0f) entered = HeliPos().x;
    }
    ASSERT_NE(entered, 0.0f);
    EXPECT_EQ(level->helicopterCorners[1].y, 1.0f);
    // Entering at about 16.8 gives a distance of about 13.2 to the end at x = 30. The tolerance
    // covers the distance flown between the zone's note and the position read after the frame.
    EXPECT_NEAR(zone->startValue, 30 - entered, 0.4f);
    // Leaving the zone has to put back both limits, the bottom as well as the top.
    FlyTo({0, 4, 0});
    EXPECT_EQ(level->helicopterCorners[0].y, 20.0f);
    EXPECT_EQ(level->helicopterCorners[1].y, -10.0f);
}

TEST_F(Zones, SpinnersTurnByPhysicsOrByAFixedStep) {
    auto* plain = engine.CreateGameObject("Fan");
    plain->AddComponent<helicopterTurn>()->SpeedZ = 3;
    Seconds(1);
    // The tolerance of 3.5 allows for one step of 3 degrees more or less within the second.
    EXPECT_NEAR(plain->GetTransform().EulerAngles().z, 150.0f, 3.5f) << "3 degrees each of 50 steps";

    auto* spun = engine.CreateGameObject("Rotor");
    spun->AddComponent<sky::CircleCollider2D>()->SetRadius(0.5f);
    auto* turn = spun->AddComponent<helicopterTurn>();
    // Set after the component is added but before the first frame. The test adds no body of its
    // own, yet m_rigid is expected to be there one frame later.
    turn->usePhysics = true;
    Frames(1);
    ASSERT_TRUE(turn->m_rigid);
    EXPECT_EQ(turn->m_rigid->GravityScale(), 0.0f);
    EXPECT_NEAR(turn->m_rigid->AngularVelocity(), 400.0f, 5.0f);
    // Slowed by drag, it gets a push every half second; its angle is kept below 10800 degrees.
    turn->m_rigid->SetAngularDrag(0.2f);
    float slowest = 1e9f;
    for (int i = 0; i < 60 * 30; ++i) {
        Frames(1);
        slowest = std::min(slowest, turn->m_rigid->AngularVelocity());
        // The extra 400 leaves room for turning past 10800 before the angle is brought back. At a
        // steady 400 degrees a second the 30 s would add up to 12000, beyond this bound.
        ASSERT_LE(turn->m_rigid->Rotation(), 10800.0f + 400.0f);
    }
    EXPECT_GT(turn->m_rigid->AngularVelocity(), 100.0f) << "kept turning by the pushes";
}

} // namespace
