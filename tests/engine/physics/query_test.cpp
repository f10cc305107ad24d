// Point, circle and ray queries with layer masks.
#include "physics_fixture.hpp"

using namespace sky;
using namespace sky::test;

namespace {

class Queries : public PhysicsFixture {
protected:
    Collider2D* BoxOn(const std::string& name, Vec2 centre, int layer, bool trigger = false) {
        GameObject* go = StaticBox(name, centre, {1, 1}, trigger);
        go->SetLayer(layer);
        return go->GetComponent<Collider2D>();
    }
};

TEST_F(Queries, OverlapPointHonoursTheLayerMask) {
    Collider2D* plain = BoxOn("plain", {0, 0}, 0);
    Collider2D* helper = BoxOn("helper", {0.2f, 0}, 3);
    Collider2D* hidden = BoxOn("hidden", {-0.2f, 0}, 2); // "Ignore Raycast"
    // Made this frame, no step yet: queries see them all the same.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1u << 0), plain);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1u << 3), helper);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1u << 5), nullptr);
    auto all = Physics2D::OverlapPointAll({0, 0});
    EXPECT_EQ(all.size(), 2u); // the default mask leaves out layer 2
    EXPECT_EQ(std::count(all.begin(), all.end(), hidden), 0);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::kAllLayers).size(), 3u);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}, Physics2D::kAllLayers), nullptr);

    // Several under one point: the one nearest the camera first, then the oldest.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), plain);
    helper->GetTransform().SetPosition({0.2f, 0, -1});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), helper);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::kAllLayers),
              (std::vector<Collider2D*>{helper, plain, hidden}));

    // A moved collider answers at its new place.
    plain->GetTransform().SetPosition({5, 5, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}, 1u), plain);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 1u), nullptr);
}

TEST_F(Queries, AConcavePolygonIsFoundOnceAndOnlyInsideItsOutline) {
    GameObject* go = Make("ell", {0, 0});
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr); // the notch
    EXPECT_EQ(Physics2D::OverlapCircleAll({1, 1}, 0.3f).size(), 1u); // several pieces, one collider
    EXPECT_EQ(Physics2D::OverlapCircle({1.7f, 1.7f}, 0.2f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({1.7f, 1.7f}, 0.8f), poly);
}

TEST_F(Queries, RaycastFindsTheFirstHitWithinDistanceAndMask) {
    Collider2D* nearBox = BoxOn("near", {0, 0}, 0);
    Collider2D* farBox = BoxOn("far", {5, 0}, 3);
    RaycastHit2D hit = Physics2D::Raycast({-10, 0}, {2, 0}); // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);

    hit = Physics2D::Raycast({-10, 0}, {1, 0}, 20, 1u << 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 14.5f / 20, 1e-5f);

    EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {1, 0}, 9)); // stops short
    EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {-1, 0}));   // looks away
    EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {1, 0}, 100, 1u << 7));

    // A ray of no length asks what is under the point (the level's "what is under the finger").
    EXPECT_EQ(Physics2D::Raycast({5.2f, 0.1f}, {0, 0}, 100, 1u << 3).collider, farBox);
    EXPECT_EQ(Physics2D::Raycast({5.2f, 0.1f}, {0, 0}, 100, 1u << 0).collider, nullptr);
    // So does a ray too short for Box2D to cast (which would stop the program if it were cast).
    EXPECT_EQ(Physics2D::Raycast({5.2f, 0.1f}, {1, 0}, 1e-30f, 1u << 3).collider, farBox);
    EXPECT_EQ(Physics2D::Raycast({5.2f, 0.1f}, {1e-30f, 0}, 5, 1u << 3).collider, farBox);
    // Starting inside a collider hits it at once.
    hit = Physics2D::Raycast({0.1f, 0}, {1, 0});
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_NEAR(hit.normal.x, -1, 1e-6f);
}

TEST_F(Queries, TriggersAreSeenAndBodiesAnswerWhereTheyAre) {
    Collider2D* zone = BoxOn("zone", {0, 0}, 0, true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), zone);
    EXPECT_EQ(Physics2D::Raycast({-5, 0}, {1, 0}).collider, zone);

    Rigidbody2D* ball = Ball("ball", {10, 10}, 0.5f);
    Steps(25);
    Vec2 at = ball->Position();
    EXPECT_EQ(Physics2D::OverlapPoint(at), ball->Go().GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), nullptr);
    // Edges contain nothing but stop rays.
    GameObject* ledge = Make("ledge", {0, -3});
    auto* edge = ledge->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{-2, 0}, {0, 0.5f}, {2, 0}});
    EXPECT_EQ(Physics2D::OverlapPoint({0, -2.6f}, Physics2D::kAllLayers), nullptr);
    RaycastHit2D down = Physics2D::Raycast({1, 0}, {0, -1}, 10, 1u);
    ASSERT_EQ(down.collider, edge);
    EXPECT_NEAR(down.point.y, -3 + 0.25f, 1e-4f);
}

} // namespace
