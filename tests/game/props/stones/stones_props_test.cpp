// The stone, fruit and balloon props in a small level with the real ladder1 helicopter: the falling
// stone's one knock (only on a helicopter the child is flying and not already dropping), the pile's
// burst by distance, the ceiling stones one after another, the fruit tree shedding and fading, the
// tapped fruit and its re-arming, the sand wind's drag and sound, the board's nudge, the bubble, and
// the balloons bursting on a tap or a touch.
#include "stones_world.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/stones/StoneScript.hpp"
#include "game/props/stones/fruitScript.hpp"
#include "game/props/stones/qiqiuScript.hpp"
#include "game/props/stones/sandScript.hpp"

#include <glm/geometric.hpp>

#include <cmath>

using namespace stones_test;

namespace {
// One picture serves every sprite built here. The tests read only a sprite's colour, never its
// image, so which file it names does not matter to them.
const char* kPicture = "Textures/helicopters/shared/rope_link.svg";
Json Sprite() { return {{"type", "SpriteRenderer"}, {"sprite", kPicture}}; }
// Takes null, so the result of a failed Find can be passed straight in. IsDynamic then answers
// false, which means that expecting "not dynamic" also passes for a missing object. Callers that
// follow the pointer on to Velocity() need the object to exist.
sky::Rigidbody2D* BodyOf(sky::GameObject* go) { return go ? go->GetComponent<sky::Rigidbody2D>() : nullptr; }
bool IsDynamic(sky::GameObject* go) {
    auto* b = BodyOf(go);
    return b && b->BodyType() == sky::RigidbodyType2D::Dynamic;
}
} // namespace

// --- The falling stone ---------------------------------------------------------------------------

TEST_F(StonesWorld, StoneKnocksOnlyAFlyingHelicopterNotYetDroppingFast) {
    // `drift` is the vertical speed before the hit and `after` the speed expected behind it. A row
    // where the two are equal means "no knock", and the loop picks its target check by that
    // equality, so a row that expects no knock has to repeat the same literal.
    struct Case {
        const char* what;
        float drift;
        helicopterState state;
        bool isDrop;
        float after;
    };
    // The stone's force is 1, so a knock takes 1 off the vertical speed: 0 becomes -1 and -4.5
    // becomes -5.5. The limit looks at the speed before the hit and -5 itself is already too fast,
    // so a knock may carry the helicopter past -5 but never starts from there.
    const Case cases[] = {
        {"normal flight", 0, helicopterState::fly, true, -1},
        {"slow drop", -4.5f, helicopterState::fly, true, -5.5f},
        {"already at -5", -5, helicopterState::fly, true, -5},
        {"falling faster", -7, helicopterState::fly, true, -7},
        {"flown by a dinosaur's call", 0, helicopterState::control, true, 0},
        {"a stone that does not knock", 0, helicopterState::fly, false, 0},
    };
    // Static, so the stone stays where it is put and each hit comes from the direct call to Hit in
    // the loop, with the speed and state that the row has just set.
    Fly(Json::array({Body("Stone", {0, 30, 0}, "Static", Json::array({{{"type", "StoneScript"}, {"force", 1}}}))}));
    auto* stone = Comp<StoneScript>("Stone");
    ASSERT_NE(stone, nullptr);
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hit clears isIn even in the rows that do not knock, so the one stone has to be armed
        // again for every row.
        stone->isIn = true;
        stone->isDrop = c.isDrop;
        heli->currVel = Vec3(0, c.drift, 0);
        heli->state = c.state;
        // The target is moved off the helicopter first. Otherwise "held where it was hit" and
        // "target left alone" would give the same position and the check could not tell them
        // apart.
        heli->targetPosition = HeliPos() + Vec3(5, 5, 0);
        const Vec3 target = heli->targetPosition;
        stone->Hit(heli);
        EXPECT_FLOAT_EQ(heli->currVel.y, c.after);
        if (c.after != c.drift) EXPECT_EQ(heli->targetPosition, HeliPos()) << "held where it was hit";
        else EXPECT_EQ(heli->targetPosition, target);
        EXPECT_FALSE(stone->isIn);
        // Once only: a second hit changes nothing.
        const Vec3 vel = heli->currVel;
        // isIn is false by now and has to block this call. Without that guard the first row would
        // go from -1 to -2.
        stone->Hit(heli);
        EXPECT_EQ(heli->currVel, vel);
    }
}

// The same knock reached through physics: a real stone falls onto the helicopter, and the contact
// has to lead to the hit, the sound and the switched-off collider.
TEST_F(StonesWorld, StoneDroppedOnTheHelicopterKnocksItOnceWithItsSound) {
    Fly();
    const Vec3 p = HeliPos();
    // Created after Fly because its place, 4 above the helicopter, is known only once the
    // helicopter is in the air.
    sky::GameObject* go = engine.InstantiateJson(
        Body("Stone", p + Vec3(0, 4, 0), "Dynamic", Json::array({{{"type", "StoneScript"}, {"isVolume", true}, {"force", 2}}}), 0.8f), "test");
    ASSERT_NE(go, nullptr);
    auto* stone = go->GetComponent<StoneScript>();
    float lowest = 0;
    // Hold keeps the helicopter under the falling stone. The stone's flag is tested before Hold,
    // so on the frame of the hit the helicopter is not held again and its speed can still be read
    // below. A force of 2 from rest gives about -2, and the bound of -1.5 leaves some room.
    ASSERT_TRUE(RunUntil([&] {
        if (!stone->isIn) return true;
        Hold();
        return false;
    }, 3));
    lowest = heli->currVel.y;
    EXPECT_LT(lowest, -1.5f) << "knocked down by its force";
    EXPECT_FALSE(stone->mCollider->Enabled()) << "it falls through afterwards";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("fruit_impact"));
}

// --- The pile ------------------------------------------------------------------------------------

namespace {
// The stones sit one level down, under "Group", so their positions count from the pile and their
// paths read "Pile/Group/<name>". The trigger box is 4 by 4 and reaches 2 out from the centre on
// each side.
Json Pile(Vec3 at, Json stones) {
    Json group = {{"name", "Group"}, {"children", stones}};
    return {{"name", "Pile"},
            {"position", {at.x, at.y, 0}},
            {"components", Json::array({{{"type", "centerStroneScript"}}, {{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {4, 4}}}})},
            {"children", Json::array({group})}};
}
} // namespace

// Burst is called directly with the pile's centre, so each stone's distance is exactly the number
// in its name. The distances fall on both sides of the limits 6 and 8, which separate the scaled
// throw, the plain throw and the mere fall.
TEST_F(StonesWorld, PileThrowsNearStonesHarderAndLetsFarOnesFallWithinHalfASecond) {
    // Out along x from the point the burst is measured from: 3, 5, 7 and 9; one more above it.
    Json list = Json::array();
    const Vec3 c{40, 0, 0};
    for (float d : {3.f, 5.f, 7.f, 9.f})
        list.push_back(Body("S" + std::to_string(int(d)), Vec3(d, 0, 0), "Static"));
    list.push_back(Body("Above", Vec3(-2, 2, 0), "Static", Json::array({{{"type", "StoneScript"}}})));
    Fly(Json::array({Pile(c, list)}));
    auto* pile = Comp<centerStroneScript>("Pile");
    ASSERT_NE(pile, nullptr);
    ASSERT_EQ(pile->mStoneDic.size(), 5u);
    // Distances are not taken at load: each entry keeps the "unmeasured" mark until the burst
    // gives it a point to measure from.
    for (auto& s : pile->mStoneDic) EXPECT_EQ(s.value, centerStroneScript::kUnmeasured);
    // No gravity for the measured ones, so the velocity read after a step is the throw alone.
    for (auto& s : pile->mStoneDic) s.body->SetGravityScale(0);
    pile->Burst(sky::Vec2(c.x, c.y));
    auto vel = [&](const char* n) { return BodyOf(engine.Find(std::string("Pile/Group/") + n))->Velocity(); };
    struct Case {
        const char* name;
        float scale; // the throw over k: (6 - d) inside 6, 1 up to 8
    };
    // The random strength lies between 2 and 3 and is multiplied by the scale. S3 gets 6 - 3 = 3,
    // so its x speed lies between 6 and 9. S5 gets 6 - 5 = 1 and S7 the flat 1, so both lie
    // between 2 and 3.
    for (const Case& k : {Case{"S3", 3}, Case{"S5", 1}, Case{"S7", 1}}) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(IsDynamic(engine.Find(std::string("Pile/Group/") + k.name)));
        const sky::Vec2 v = vel(k.name);
        EXPECT_GE(v.x, 2 * k.scale - 1e-3f);
        EXPECT_LE(v.x, 3 * k.scale + 1e-3f);
        EXPECT_NEAR(v.y, v.x * 0.5f, 1e-3f) << "along collisionForce (1, 0.5)";
        EXPECT_EQ(engine.Find(std::string("Pile/Group/") + k.name)->Layer(), 23);
    }
    sky::GameObject* far = engine.Find("Pile/Group/S9");
    EXPECT_FALSE(IsDynamic(far)) << "the far stone only starts to fall, a little later";
    EXPECT_EQ(far->Layer(), 23);
    // The delay is at most half a second, and the extra 0.05 covers the frames around it. As
    // gravity was switched off for these stones, any sideways speed afterwards could only come
    // from a throw.
    EXPECT_TRUE(RunUntil([&] { return IsDynamic(far); }, 0.55));
    EXPECT_LT(std::fabs(BodyOf(far)->Velocity().x), 1e-3f) << "no throw";
    EXPECT_TRUE(engine.Find("Pile/Group/Above")->GetComponent<sky::Collider2D>()->IsTrigger())
        << "a stone above the helicopter falls through it";
    EXPECT_FALSE(engine.Find("Pile/Group/S5")->GetComponent<sky::Collider2D>()->IsTrigger());
}

// Here the trigger starts the burst. The helicopter is put at x = 39, inside the box from 38 to
// 42, and the stone stands at 41, so a throw away from the helicopter must have a positive x
// speed.
TEST_F(StonesWorld, FlyingIntoThePileBurstsItOnceWithItsSound) {
    const Vec3 c{40, 0, 0};
    Fly(Json::array({Pile(c, Json::array({Body("S", Vec3(1, 0, 0), "Static")}))}));
    auto* pile = Comp<centerStroneScript>("Pile");
    Frames(1);
    EXPECT_TRUE(pile->isIn);
    EXPECT_FALSE(IsDynamic(engine.Find("Pile/Group/S")));
    Teleport(c + Vec3(-1, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !pile->isIn; }, 0.3));
    EXPECT_FALSE(pile->GetComponent<sky::Collider2D>()->Enabled());
    EXPECT_TRUE(IsDynamic(engine.Find("Pile/Group/S")));
    EXPECT_GT(BodyOf(engine.Find("Pile/Group/S"))->Velocity().x, 0) << "thrown away from the helicopter";
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("stone break"));
}

// --- The ceiling ---------------------------------------------------------------------------------

TEST_F(StonesWorld, CeilingStonesDropOneAfterAnotherWhenTheBodyFliesUnder) {
    const Vec3 z{-40, 0, 0};
    Json refs = Json::array();
    Json objs = Json::array();
    for (int i = 0; i < 3; ++i) {
        objs.push_back(Body("C" + std::to_string(i), z + Vec3(i * 2.f - 2, 8, 0), "Static"));
        refs.push_back({{"ref", "C" + std::to_string(i)}, {"component", "Rigidbody2D"}});
    }
    objs.push_back(Zone("Ceiling", z, Json::array({{{"type", "topStoneTrigger"}, {"StonesRig", refs}}})));
    Fly(objs);
    auto* top = Comp<topStoneTrigger>("Ceiling");
    ASSERT_EQ(top->StonesRig.size(), 3u);
    Frames(3);
    EXPECT_TRUE(top->isIn);
    Teleport(z);
    ASSERT_TRUE(RunUntil([&] { return IsDynamic(engine.Find("C0")); }, 0.3));
    const double t0 = Now();
    EXPECT_FALSE(IsDynamic(engine.Find("C1")));
    // Waits up to 0.2 s although the gap should be at most 0.1, so a slow drop fails on the
    // measured gap below and shows its value. The bounds allow one frame either way because the
    // stones are looked at only once a frame.
    ASSERT_TRUE(RunUntil([&] { return IsDynamic(engine.Find("C1")); }, 0.2));
    const double gap = Now() - t0;
    EXPECT_GE(gap, 0.05 - kFrame);
    EXPECT_LE(gap, 0.1 + kFrame);
    ASSERT_TRUE(RunUntil([&] { return IsDynamic(engine.Find("C2")); }, 0.2));
    EXPECT_FALSE(top->isIn);
}

// --- The fruit -----------------------------------------------------------------------------------

TEST_F(StonesWorld, FruitTreeShedsEveryFruitOnceAndFadesThemTwoSecondsLater) {
    const Vec3 t{40, 0, 0};
    Json fruit = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json f = Body("F" + std::to_string(i), Vec3(i - 1.f, 1, 0), "Static", Json::array({Sprite()}), 0.5f);
        // Depends on the component order that Body produces: index 0 is the rigid body and index 1
        // the collider. The collider starts disabled, so finding it enabled later proves that
        // shedding switched it on.
        f["components"][1]["enabled"] = false;
        // A child with its own sprite shows that the layer change and the fade reach below the
        // fruit itself.
        f["children"] = Json::array({{{"name", "Leaf"}, {"components", Json::array({Sprite()})}}});
        fruit.push_back(f);
    }
    Json tree = Zone("Tree", t, Json::array({{{"type", "fruitNewScript"}}}));
    tree["children"] = fruit;
    Fly(Json::array({tree}));
    auto* shed = Comp<fruitNewScript>("Tree");
    Frames(2);
    Teleport(t);
    ASSERT_TRUE(RunUntil([&] { return !shed->isIn; }, 0.3));
    const double t0 = Now();
    EXPECT_TRUE(App::MgrAudio()->IsPlaying("fruit drop"));
    // Waits for F2 before checking all three, since the fruits need not come loose on the same
    // frame that clears isIn.
    ASSERT_TRUE(RunUntil([&] { return IsDynamic(engine.Find("Tree/F2")); }, 0.3));
    for (int i = 0; i < 3; ++i) {
        sky::GameObject* f = engine.Find("Tree/F" + std::to_string(i));
        SCOPED_TRACE(f->Name());
        EXPECT_TRUE(IsDynamic(f));
        EXPECT_TRUE(f->GetComponent<sky::Collider2D>()->Enabled());
        EXPECT_EQ(f->Layer(), 23);
        EXPECT_EQ(f->Child(0)->Layer(), 23);
    }
    // Still whole just before two seconds, gone two seconds after the fade began.
    while (Now() - t0 < 1.9) Frames(1);
    EXPECT_FLOAT_EQ(engine.Find("Tree/F0")->GetComponent<sky::SpriteRenderer>()->color.a, 1);
    // Counted from t0 this ends at about 1.9 + 2.4 = 4.3 s. The fade starts near 2 s and lasts 2
    // s, so it is over by about 4 s, with some 0.3 s to spare for fruits that came loose late.
    Seconds(2.4);
    for (int i = 0; i < 3; ++i) {
        sky::GameObject* f = engine.Find("Tree/F" + std::to_string(i));
        EXPECT_NEAR(f->GetComponent<sky::SpriteRenderer>()->color.a, 0, 1e-3f) << f->Name();
        EXPECT_NEAR(f->Child(0)->GetComponent<sky::SpriteRenderer>()->color.a, 0, 1e-3f) << f->Name();
    }
    // Once only.
    Teleport(t + Vec3(0, 20, 0));
    Seconds(0.3);
    Teleport(t);
    Seconds(0.3);
    EXPECT_FALSE(shed->isIn);
}

// isIn reads backwards here: true means the fruit is not being watched, false means it has been
// seen and waits for a finger. The apple starts in view and the pear 200 away, so the two cover
// both states.
TEST_F(StonesWorld, FruitDropsWhenTouchedAfterItWasSeenAndReArmsWhenTheHelicopterIsFar) {
    Fly(Json::array({Body("Apple", {6, 2, 0}, "Dynamic", Json::array({Sprite(), {{"type", "fruitScript"}}}), 1.5f),
                     Body("Pear", {200, 2, 0}, "Dynamic", Json::array({Sprite(), {{"type", "fruitScript"}}}), 1.5f)}));
    auto* apple = Comp<fruitScript>("Apple");
    auto* pear = Comp<fruitScript>("Pear");
    EXPECT_EQ(apple->mRigid->BodyType(), sky::RigidbodyType2D::Static) << "held on its branch from the start";
    Frames(2);
    EXPECT_FALSE(apple->isIn) << "in view: watching for the finger";
    EXPECT_TRUE(pear->isIn) << "never seen";
    Seconds(0.5);
    EXPECT_FALSE(IsDynamic(&apple->Go())) << "no touch, no drop";
    // The finger stays down until the drop is seen and is lifted only afterwards, so the test does
    // not depend on the exact frame in which the press is noticed.
    Press(apple->GetTransform().Position());
    ASSERT_TRUE(RunUntil([&] { return IsDynamic(&apple->Go()); }, 0.3));
    Release();
    Frames(2);
    EXPECT_FALSE(IsDynamic(&pear->Go()));

    // The pear, seen once and left: far away it re-arms, and it does not drop from a touch then.
    pear->OnBecameVisible();
    Frames(2);
    EXPECT_TRUE(pear->isIn) << "the helicopter is 200 away";
}

// --- The sand wind -------------------------------------------------------------------------------

TEST_F(StonesWorld, SandDragIsFullAtTheSourceAndNothingAtTotalCount) {
    Fly(Json::array({Zone("Sand", {60, 0, 0}, Json::array({{{"type", "sandScript"}, {"XForce", 2}}}))}));
    auto* sand = Comp<sandScript>("Sand");
    const float step = engine.GetClock().fixedDeltaTime;
    EXPECT_NEAR(sand->DragStep(0) / step, 2, 1e-5f) << "XForce per second";
    EXPECT_NEAR(sand->DragStep(25.5f) / step, 1, 1e-5f);
    EXPECT_NEAR(sand->DragStep(51), 0, 1e-7f);
}

// helicopterCom serves as the "inside" mark: set on entry, null after leaving. Drag and sound both
// have to follow it, the drag at once and the volume gradually, which is why the volume is read
// only after a wait.
TEST_F(StonesWorld, SandDragsTheHelicopterLeftWhileInsideAndItsSoundFadesInAndOut) {
    const Vec3 z{30, 0, 0};
    Fly(Json::array({{{"name", "Source"}, {"position", {z.x + 10, 0, 0}}},
                     Zone("Sand", z, Json::array({{{"type", "sandScript"}, {"XForce", 20}, {"sandVolume", "fireplug_loop"},
                                                   {"sandObject", {{"ref", "Source"}}}}}), 10, 10)}));
    auto* sand = Comp<sandScript>("Sand");
    ASSERT_NE(sand->myAs.Get(), nullptr);
    EXPECT_FLOAT_EQ(sand->myAs->Volume(), 0);
    Teleport(z);
    ASSERT_TRUE(RunUntil([&] { return sand->helicopterCom.Get() != nullptr; }, 0.2));
    const float x0 = HeliPos().x;
    Seconds(0.5);
    EXPECT_LT(HeliPos().x, x0 - 0.2f) << "dragged left";
    // The target has to move along with the drag. If it stayed at the entry point, the helicopter
    // would steer back against the wind.
    EXPECT_NEAR(heli->targetPosition.x, HeliPos().x, 0.5f) << "no finger: it stays where the wind took it";
    Seconds(1.5);
    EXPECT_GT(sand->myAs->Volume(), 0.95f);
    Teleport(z + Vec3(0, 25, 0));
    ASSERT_TRUE(RunUntil([&] { return sand->helicopterCom.Get() == nullptr; }, 0.2));
    const float x1 = HeliPos().x;
    Seconds(2);
    EXPECT_NEAR(HeliPos().x, x1, 0.2f) << "no drag outside";
    EXPECT_LT(sand->myAs->Volume(), 0.05f);
}

// --- The board and the bubble --------------------------------------------------------------------

TEST_F(StonesWorld, BoardAtRestIsNudgedByAFixedKickEveryTenToFifteenSeconds) {
    Json board = Body("Board", {-40, 10, 0}, "Dynamic", Json::array({{{"type", "broadScript"}}}));
    board["components"][0]["gravityScale"] = 0;
    board["components"][0]["mass"] = 2;
    Fly(Json::array({board}));
    auto* b = BodyOf(engine.Find("Board"));
    // The kick came on its first frame; still, so it went left, 5 over its mass of 2.
    EXPECT_NEAR(b->Velocity().x, -2.5f, 0.05f);
    // Drifting at 2.5: no check in the next 15 s pushes it.
    Seconds(15.1);
    EXPECT_NEAR(b->Velocity().x, -2.5f, 0.05f);
    // Slow (0.04 squared, under 0.3) but moving right: the next check kicks it right, within 15 s.
    b->SetVelocity(sky::Vec2(0.2f, 0));
    // 15.1 s is just over the longest interval between two checks, so at least one check falls
    // inside the wait whenever the previous one took place.
    ASSERT_TRUE(RunUntil([&] { return b->Velocity().x > 1; }, 15.1));
    EXPECT_NEAR(b->Velocity().x, 2.7f, 0.05f);
}

// The bubble's flag is all that is observed: set from the start, cleared when the helicopter is
// inside the 2 by 2 zone.
TEST_F(StonesWorld, BubbleBurstsOnceWhenTheHelicopterFliesIn) {
    Fly(Json::array({Zone("Bubble", {20, 0, 0}, Json::array({{{"type", "bubblebaozha"}}}), 2, 2)}));
    auto* bubble = Comp<bubblebaozha>("Bubble");
    EXPECT_TRUE(bubble->isin);
    Teleport({20, 0, 0});
    EXPECT_TRUE(RunUntil([&] { return !bubble->isin; }, 0.3));
}

// --- The balloons --------------------------------------------------------------------------------

namespace {
/// A balloon on the balloon layer with a string of two pieces, the first hinged to the balloon.
Json Balloon(const std::string& name, Vec3 at) {
    // Pieces start with gravity scale 0, so a later value of 1 shows that the burst let them fall.
    // Only the first gets a hinge, so the burst also has to handle a piece without one.
    auto piece = [](const std::string& n, float y, bool hinge) {
        Json comps = Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}}, {{"type", "BoxCollider2D"}, {"size", {0.1, 0.4}}}});
        if (hinge) comps.push_back({{"type", "HingeJoint2D"}});
        return Json{{"name", n}, {"position", {0, y, 0}}, {"components", comps}};
    };
    // The pieces are 0.4 tall and meet end to end: P0 spans -1.0 to -0.6 and touches the bottom of
    // the balloon's circle of radius 0.6, and P1 spans -1.4 to -1.0.
    Json string = {{"name", "String"}, {"children", Json::array({piece("P0", -0.8f, true), piece("P1", -1.2f, false)})}};
    return {{"name", name},
            {"layer", 20},
            {"position", {at.x, at.y, 0}},
            {"components", Json::array({{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}}, {{"type", "CircleCollider2D"}, {"radius", 0.6}}})},
            {"children", Json::array({string})}};
}
} // namespace

// The load sits at (8, 3) with Red 3 above it at (8, 6), the same point as the hinge's anchor.
// Blue is 1.5 to the right. With a radius of 0.6 Red ends at x = 8.6 and Blue begins at 8.9, so a
// tap at Red's centre can meet only Red.
TEST_F(StonesWorld, TappedBalloonOfABunchBurstsItsStringFallsAndTheLoadGoes) {
    const Vec3 at{8, 6, 0};
    Json load = Body("Load", at + Vec3(0, -3, 0), "Dynamic", Json::array({{{"type", "HingeJoint2D"}, {"connectedAnchor", {at.x, at.y}}}}));
    load["components"].push_back({{"type", "qiqiuScript"}});
    load["children"] = Json::array({Balloon("Red", {0, 3, 0}), Balloon("Blue", {1.5f, 3, 0})});
    Fly(Json::array({load}));
    auto* bunch = Comp<qiqiuScript>("Load");
    ASSERT_EQ(bunch->qiqiuList.size(), 2u);
    // Only the load's own hinge is collected. Each balloon's string has a hinge as well, and those
    // must stay out of this list because a burst releases just the string of the tapped balloon.
    ASSERT_EQ(bunch->qiqiuJoint2D.size(), 1u);
    sky::GameObject* red = engine.Find("Load/Red");
    const Vec3 redAt = red->GetTransform().Position();

    // A tap on the sky beside them changes nothing.
    Press(redAt + Vec3(-4, 0, 0));
    Frames(2);
    Release();
    Frames(2);
    EXPECT_TRUE(bunch->isIn);
    EXPECT_TRUE(bunch->qiqiuJoint2D[0]->Enabled());
    EXPECT_TRUE(red->GetComponent<sky::Collider2D>()->Enabled());

    Press(redAt);
    Frames(2);
    Release();
    Frames(2);
    EXPECT_FALSE(bunch->isIn);
    EXPECT_FALSE(bunch->qiqiuJoint2D[0]->Enabled()) << "the load lets go";
    EXPECT_FALSE(red->GetComponent<sky::Collider2D>()->Enabled());
    EXPECT_FALSE(engine.Find("Load/Red/String/P0")->GetComponent<sky::HingeJoint2D>()->Enabled());
    EXPECT_FLOAT_EQ(BodyOf(engine.Find("Load/Red/String/P0"))->GravityScale(), 1);
    EXPECT_FLOAT_EQ(BodyOf(engine.Find("Load/Red/String/P1"))->GravityScale(), 1);
    EXPECT_TRUE(engine.Find("Load/Blue")->GetComponent<sky::Collider2D>()->Enabled()) << "only the tapped one";
    EXPECT_FLOAT_EQ(BodyOf(engine.Find("Load/Blue/String/P1"))->GravityScale(), 0);
    EXPECT_TRUE(red->ActiveSelf());
    Seconds(10.2);
    EXPECT_FALSE(red->ActiveSelf()) << "hidden 10 s after the burst";
}

// This load has no balloons at all, so the hinge can only be released by the helicopter entering
// the 3 by 3 zone. Gravity is off for the load.
TEST_F(StonesWorld, BunchLetsGoWhenTheHelicopterFliesIn) {
    const Vec3 at{-30, 5, 0};
    Json load = Zone("Load", at, Json::array({{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                                              {{"type", "HingeJoint2D"}, {"connectedAnchor", {at.x, at.y + 3}}},
                                              {{"type", "qiqiuScript"}}}), 3, 3);
    Fly(Json::array({load}));
    auto* bunch = Comp<qiqiuScript>("Load");
    Frames(2);
    ASSERT_TRUE(bunch->qiqiuJoint2D[0]->Enabled());
    Teleport(at);
    EXPECT_TRUE(RunUntil([&] { return !bunch->qiqiuJoint2D[0]->Enabled(); }, 0.3));
}

// The two parents feed one list, hence a size of 2 with one balloon under each. The tap goes to
// the balloon of the second parent, 4 to the right of the other, to show that both parents'
// balloons are tappable and that a burst stays with its own balloon.
TEST_F(StonesWorld, GroupBurstsOnlyTheTappedBalloonOfEitherParent) {
    Json have = {{"name", "Have"}, {"children", Json::array({Balloon("A", {6, 5, 0})})}};
    Json none = {{"name", "NoHave"}, {"children", Json::array({Balloon("B", {10, 5, 0})})}};
    Json group = {{"name", "Group"},
                  {"components", Json::array({{{"type", "newqiqiuScript"}, {"balloonHave", {{"ref", "Group/Have"}}}, {"ballonNoHave", {{"ref", "Group/NoHave"}}}}})},
                  {"children", Json::array({have, none})}};
    Fly(Json::array({group}));
    auto* g = Comp<newqiqiuScript>("Group");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->balloonList.size(), 2u);
    Press(engine.Find("Group/NoHave/B")->GetTransform().Position());
    Frames(2);
    Release();
    Frames(2);
    EXPECT_FALSE(engine.Find("Group/NoHave/B")->GetComponent<sky::Collider2D>()->Enabled());
    EXPECT_TRUE(engine.Find("Group/Have/A")->GetComponent<sky::Collider2D>()->Enabled());
}

// The negative gravity scale makes a balloon rise, but only once being seen turns it from
// kinematic to dynamic. Two flags are watched: isIn clears when the balloon is seen, isInC when it
// is touched. Far has a stronger lift, -4, so that it passes 30 within the wait.
TEST_F(StonesWorld, FreeBalloonFloatsUpOnceSeenBurstsOnTouchAndGoesAboveThirty) {
    Json b = Body("Free", {4, 1, 0}, "Kinematic", Json::array({Sprite(), {{"type", "newqiqiuSeeScript"}}}), 1.2f);
    b["components"][0]["gravityScale"] = -1;
    Json far = Body("Far", {-8, 4, 0}, "Kinematic", Json::array({Sprite(), {{"type", "newqiqiuSeeScript"}}}), 1.2f);
    far["components"][0]["gravityScale"] = -4;
    Fly();
    // Placed in view once the helicopter is flying, so they are seen from their first frame.
    sky::Ref<sky::GameObject> freeGo(engine.InstantiateJson(b, "test"));
    sky::Ref<sky::GameObject> farRef(engine.InstantiateJson(far, "test"));
    ASSERT_TRUE(freeGo && farRef);
    auto* free = freeGo->GetComponent<newqiqiuSeeScript>();
    EXPECT_TRUE(free->isIn);
    Frames(3);
    ASSERT_TRUE(freeGo);
    EXPECT_FALSE(free->isIn);
    EXPECT_TRUE(IsDynamic(freeGo.Get()));
    // Touch it with the helicopter.
    Teleport(free->GetTransform().Position() + Vec3(0, 1.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return !free->isInC; }, 1));
    EXPECT_FALSE(free->GetComponent<sky::Collider2D>()->Enabled());
    // The other floats up out of reach and is removed a second after passing 30.
    ASSERT_TRUE(RunUntil([&] { return !farRef || farRef->GetTransform().Position().y > 30; }, 5));
    EXPECT_TRUE(farRef.Get() != nullptr);
    Seconds(1.2);
    EXPECT_FALSE(farRef.Get()) << "destroyed";
}

// --- The templates -------------------------------------------------------------------------------

TEST_F(StonesWorld, TemplatesComeWiredAndABalloonBurstsThroughItsAnimator) {
    const char* names[] = {"stone", "stonepile", "ceilingstones", "fruittree", "fruit", "sandwind",
                           "board", "bubble", "balloonbunch", "balloongroup", "freeballoon"};
    Json list = Json::array();
    // Eleven templates, 12 apart, fill the row from x = -60 to 60, which keeps neighbouring props
    // from setting each other off.
    float x = -60;
    for (const char* n : names) {
        list.push_back({{"name", std::string("T_") + n}, {"template", std::string("stones/") + n}, {"position", {x, 12, 0}}});
        x += 12;
    }
    Fly(list);
    EXPECT_EQ(LogCount(sky::LogLevel::Error, ""), 0);
    EXPECT_EQ(LogCount(sky::LogLevel::Warning, "Script"), 0) << "no prop is missing a part";
    EXPECT_EQ(Comp<centerStroneScript>("T_stonepile")->mStoneDic.size(), 12u);
    auto* top = Comp<topStoneTrigger>("T_ceilingstones");
    ASSERT_EQ(top->StonesRig.size(), 5u);
    for (auto& r : top->StonesRig) EXPECT_TRUE(r.Get());
    EXPECT_TRUE(Comp<sandScript>("T_sandwind")->sandObject.Get());
    EXPECT_NE(Comp<sandScript>("T_sandwind")->myAs.Get(), nullptr) << "its loop runs at volume 0";
    auto* bunch = Comp<qiqiuScript>("T_balloonbunch");
    EXPECT_EQ(bunch->qiqiuList.size(), 3u);
    EXPECT_EQ(bunch->qiqiuJoint2D.size(), 1u);
    auto* group = Comp<newqiqiuScript>("T_balloongroup");
    ASSERT_EQ(group->balloonList.size(), 4u);

    sky::GameObject* b = group->balloonList[0].Get();
    auto* an = b->GetComponent<sky::Animator>();
    ASSERT_NE(an, nullptr);
    EXPECT_EQ(an->CurrentStateName(), "idle");
    // The balloon group is the tenth in the row, at x = -60 + 9 * 12 = 48. The helicopter is
    // brought near and given a second so that the balloon is on screen for the press, but it stays
    // 6 below so that the tap, not a touch, causes the burst.
    Teleport(b->GetTransform().Position() + Vec3(0, -6, 0));
    Seconds(1);
    Press(b->GetTransform().Position());
    Frames(2);
    Release();
    Frames(3);
    EXPECT_EQ(an->CurrentStateName(), "burst") << "the \"Boom\" trigger";
    EXPECT_FALSE(b->GetComponent<sky::Collider2D>()->Enabled());
    EXPECT_FALSE(b->Find("String/S0")->GetComponent<sky::HingeJoint2D>()->Enabled());
}
