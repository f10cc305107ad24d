// Colliders: degenerate shapes refused with one warning, compound bodies of child colliders, and
// fields loaded by name from a scene file.
#include "physics_fixture.hpp"

#include <fstream>
#include <functional>
#include <sstream>

using namespace sky;
using namespace sky::test;

namespace {

class Colliders : public PhysicsFixture {};

struct Degenerate {
    const char* name;
    std::function<Collider2D*(GameObject*)> make;
    const char* says;
};

const float kNaN = std::nanf("");

const Degenerate kDegenerate[] = {
    {"zero box", [](GameObject* g) { auto* c = g->AddComponent<BoxCollider2D>(); c->SetSize({0, 1}); return c; },
     "BoxCollider2D has a zero or negative size"},
    {"NaN box", [](GameObject* g) { auto* c = g->AddComponent<BoxCollider2D>(); c->SetSize({kNaN, 1}); return c; },
     "BoxCollider2D has a size or offset that is not a finite number"},
    {"zero circle", [](GameObject* g) { auto* c = g->AddComponent<CircleCollider2D>(); c->SetRadius(0); return c; },
     "CircleCollider2D has a zero or negative radius"},
    {"two-point polygon",
     [](GameObject* g) { auto* c = g->AddComponent<PolygonCollider2D>(); c->SetPoints({{0, 0}, {1, 0}}); return c; },
     "PolygonCollider2D has fewer than three points"},
    {"bow tie",
     [](GameObject* g) {
         auto* c = g->AddComponent<PolygonCollider2D>();
         c->SetPoints({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
         return c;
     },
     "PolygonCollider2D has a self-crossing outline"},
    {"NaN polygon",
     [](GameObject* g) {
         auto* c = g->AddComponent<PolygonCollider2D>();
         c->SetPoints({{0, 0}, {1, 0}, {kNaN, 1}});
         return c;
     },
     "PolygonCollider2D has a point that is not a finite number"},
    {"one-point edge",
     [](GameObject* g) { auto* c = g->AddComponent<EdgeCollider2D>(); c->SetPoints({{3, 3}}); return c; },
     "EdgeCollider2D needs at least two distinct points"},
    {"flattened object",
     [](GameObject* g) {
         g->GetTransform().SetLocalScale({1, 0, 1});
         return g->AddComponent<BoxCollider2D>();
     },
     "BoxCollider2D has no area once its object's scale is applied"},
};

TEST_F(Colliders, DegenerateShapesAreRefusedWithOneWarningAndNeverReachBox2D) {
    // Box2D would stop the program on any of these; each must stay out with one warning.
    for (const auto& d : kDegenerate) {
        SCOPED_TRACE(d.name);
        for (bool withBody : {false, true}) {
            GameObject* go = Make("bad", {0, 0});
            Rigidbody2D* rb = withBody ? go->AddComponent<Rigidbody2D>() : nullptr;
            auto before = Warnings();
            Collider2D* c = d.make(go);
            Steps(3);
            EXPECT_EQ(Warnings(), before + 1);
            EXPECT_NE(LastLine().find(std::string("bad: ") + d.says), std::string::npos) << LastLine();
            EXPECT_NE(LastLine().find("left out of the physics world"), std::string::npos);
            EXPECT_FALSE(c->InWorld());
            EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::kAllLayers).size(), 0u);
            if (rb) EXPECT_LT(rb->Position().y, 0); // the body itself still falls
            engine.DestroyImmediate(go);
        }
    }
}

TEST_F(Colliders, ARefusedShapeIsTriedAgainWhenItChanges) {
    GameObject* go = Make("crate", {0, 0});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({0, 0});
    Steps(1);
    EXPECT_EQ(Warnings(), 1u);
    box->SetSize({1, 1});
    Steps(1);
    EXPECT_TRUE(box->InWorld());
    // Squashed flat by its transform and back: one warning, then back in the world.
    go->GetTransform().SetLocalScale({0, 1, 1});
    Steps(2);
    EXPECT_FALSE(box->InWorld());
    EXPECT_EQ(Warnings(), 2u);
    go->GetTransform().SetLocalScale({1, 1, 1});
    Steps(1);
    EXPECT_TRUE(box->InWorld());
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0.4f}), box);
}

TEST_F(Colliders, ChildCollidersFormOneCompoundBody) {
    GameObject* ground = StaticBox("ground", {0, -5.5f}, {20, 1});
    GameObject* raft = Make("raft", {0, 0});
    auto* rb = raft->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    GameObject* left = Make("left", {-1, 0}, raft);
    auto* leftBox = left->AddComponent<BoxCollider2D>();
    GameObject* right = Make("right", {1, 0}, raft);
    right->GetTransform().SetLocalScale({2, 1, 1}); // covers x = 0 .. 2
    auto* rightBox = right->AddComponent<BoxCollider2D>();
    GameObject* fin = Make("fin", {0, 1}, raft);
    fin->GetTransform().SetLocalScale({-1, 1, 1}); // mirrored: the triangle points left
    auto* finPoly = fin->AddComponent<PolygonCollider2D>();
    finPoly->SetPoints({{0, 0}, {1, 0}, {0, 1}});
    Steps(1);

    for (Collider2D* c : std::initializer_list<Collider2D*>{leftBox, rightBox, finPoly}) {
        EXPECT_EQ(c->AttachedRigidbody(), rb);
        EXPECT_TRUE(c->InWorld());
    }
    EXPECT_EQ(rb->AttachedColliders().size(), 3u);
    EXPECT_EQ(ground->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr); // no body above: static
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 0}), rightBox);
    Vec2 lo, hi;
    ASSERT_TRUE(rightBox->Bounds(lo, hi));
    EXPECT_NEAR(lo.x, 0, 0.02f); // Box2D's polygon skin adds a centimetre
    EXPECT_NEAR(hi.x, 2, 0.02f);
    EXPECT_NEAR(hi.y, 0.5f, 0.02f);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.2f, 1.2f}), finPoly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 1.2f}), nullptr);
    // Centre of mass from the areas: 1 at x = -1, 2 at x = 1, 0.5 at about (-1/3, 4/3).
    Vec2 com = rb->WorldCenterOfMass();
    EXPECT_NEAR(com.x, (-1 + 2 - 0.5f / 3) / 3.5f, 1e-3f);

    // The shapes turn with the body.
    rb->SetRotation(90);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.9f}), rightBox);
    rb->SetRotation(0);

    // It falls as one and comes to rest on its lowest shapes.
    rb->SetGravityScale(1);
    Steps(150);
    EXPECT_NEAR(rb->Position().y, -5 + 0.5f, 0.05f);
    EXPECT_NEAR(rb->Rotation(), 0, 0.5f);

    // A script moves one child on the body: its shape follows before the next step.
    Vec2 at = rb->Position();
    left->GetTransform().SetLocalPosition({-3, 0, 0});
    Steps(1);
    EXPECT_EQ(Physics2D::OverlapPoint(at + Vec2(-3, 0)), leftBox);
    EXPECT_EQ(Physics2D::OverlapPoint(at + Vec2(-1, 0)), nullptr);

    // Re-parented under another body, a collider joins that body.
    Rigidbody2D* other = Ball("other", {10, 0}, 0.5f, 0);
    left->SetParent(&other->Go());
    Steps(1);
    EXPECT_EQ(leftBox->AttachedRigidbody(), other);
    EXPECT_EQ(rb->AttachedColliders().size(), 2u);

    // Without its body the rest stays where it is as static scenery.
    engine.DestroyImmediate(rb);
    Steps(1);
    EXPECT_EQ(rightBox->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(rightBox->InWorld());
    EXPECT_EQ(Physics2D::OverlapPoint(at + Vec2(1.9f, 0)), rightBox);
}

TEST_F(Colliders, FieldsLoadByNameFromASceneFile) {
    std::ifstream in(std::string(SKYLIFT_TEST_FIXTURES) + "/physics_scene.json");
    std::stringstream text;
    text << in.rdbuf();
    Json scene = Json::parse(text.str());
    ASSERT_TRUE(engine.LoadSceneFromJson(scene, "physics_scene"));

    auto* pivot = engine.Find("Pivot")->GetComponent<Rigidbody2D>();
    GameObject* link = engine.Find("Link");
    auto* rb = link->GetComponent<Rigidbody2D>();
    EXPECT_EQ(pivot->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FLOAT_EQ(rb->Mass(), 3);
    EXPECT_FLOAT_EQ(rb->GravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(rb->Drag(), 1.5f);
    EXPECT_FLOAT_EQ(rb->AngularDrag(), 0.25f);
    EXPECT_EQ(rb->Velocity(), Vec2(1, 0));
    EXPECT_EQ(link->GetComponent<BoxCollider2D>()->Size(), Vec2(0.2f, 1));
    auto* hinge = link->GetComponent<HingeJoint2D>();
    EXPECT_EQ(hinge->ConnectedBody(), pivot);
    EXPECT_EQ(hinge->Anchor(), Vec2(0, 0.5f));
    EXPECT_TRUE(hinge->UseLimits());
    EXPECT_FLOAT_EQ(hinge->LowerAngle(), -45);
    EXPECT_FLOAT_EQ(hinge->UpperAngle(), 45);
    EXPECT_FLOAT_EQ(hinge->MotorSpeed(), 30);
    EXPECT_FLOAT_EQ(hinge->MaxMotorTorque(), 50);
    auto* zone = engine.Find("Zone")->GetComponent<CircleCollider2D>();
    EXPECT_TRUE(zone->IsTrigger());
    EXPECT_FLOAT_EQ(zone->Radius(), 2);
    EXPECT_EQ(zone->Offset(), Vec2(0, 1));
    auto* roof = engine.Find("Roof")->GetComponent<PolygonCollider2D>();
    EXPECT_EQ(roof->Points().size(), 3u);
    EXPECT_FLOAT_EQ(roof->Bounciness(), 0.5f);
    auto* ground = engine.Find("Ground")->GetComponent<EdgeCollider2D>();
    EXPECT_EQ(ground->Points().size(), 3u);
    EXPECT_FLOAT_EQ(ground->Friction(), 0.8f);

    Steps(10);
    EXPECT_TRUE(hinge->InWorld());
    EXPECT_EQ(Physics2D::OverlapPoint({5, 1}, 1u << 4), zone);
    EXPECT_EQ(Physics2D::OverlapPoint({-6.5f, 2.2f}), roof); // the roof's scale of 2 applies
    EXPECT_EQ(Physics2D::Raycast({2, 5}, {0, -1}).collider, ground);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);

    // A copy of a moving object moves on: the velocity is written from the live body.
    Vec2 v = rb->Velocity();
    ASSERT_GT(glm::length(v), 0.01f);
    GameObject* copy = engine.Instantiate(link);
    EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->Velocity(), v);
    engine.DestroyImmediate(copy);

    // Loading the scene again replaces the old one: everything of the old world goes.
    ASSERT_TRUE(engine.LoadSceneFromJson(scene, "physics_scene"));
    EXPECT_EQ(physics->BodyCount(), 2u);
    EXPECT_EQ(physics->ColliderCount(), 4u);
    Steps(2);
    link = engine.Find("Link");
    hinge = link->GetComponent<HingeJoint2D>();
    EXPECT_TRUE(hinge->InWorld());

    // A value that is not a body type fails the whole load, naming the field.
    scene["objects"][2]["components"][0]["bodyType"] = "Floating";
    EXPECT_FALSE(engine.LoadSceneFromJson(scene, "physics_scene_bad"));
    EXPECT_NE(LastLine().find("bodyType"), std::string::npos) << LastLine();
    EXPECT_NE(LastLine().find("Floating"), std::string::npos);
    EXPECT_EQ(engine.Find("Link"), link); // the scene that was there stays
}

} // namespace
