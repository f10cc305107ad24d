// The world's limits: a heap of bodies dropped in one spot, and more bodies than a world holds.
#include "physics_fixture.hpp"

namespace sky::test {
namespace {

using Limits = PhysicsFixture;

// A thousand balls in one spot would make half a million contacts (seconds per step); the world
// keeps at most kMaxContacts, says so once, and the heap still pushes itself apart.
TEST_F(Limits, AHeapOfOverlappingBodiesKeepsTheContactLimit) {
    StaticBox("Ground", Vec2(0, -1), Vec2(40, 1));
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < 1000; ++i) balls.push_back(Ball("b" + std::to_string(i), Vec2(0.001f * (i % 7), 0.5f), 0.5f));
    auto before = Warnings();
    Steps(5);
    EXPECT_LE(physics->WorldContactCount(), PhysicsSystem::kMaxContacts);
    EXPECT_GE(physics->WorldContactCount(), PhysicsSystem::kMaxContacts / 2); // the cap was reached, not avoided
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_NE(LastLine().find(std::to_string(PhysicsSystem::kMaxContacts) + " contacts at once"), std::string::npos)
        << LastLine();
    Steps(5);
    EXPECT_EQ(Warnings(), before + 1); // once per world
}

// Bodies past the limit stay out, with one warning; one joins once another has left and it moves.
TEST_F(Limits, BodiesBeyondTheLimitStayOutWithOneWarning) {
    const int extra = 5;
    const int room = PhysicsSystem::kMaxBodies - physics->WorldBodyCount();
    std::vector<Rigidbody2D*> balls;
    for (int i = 0; i < room + extra; ++i)
        balls.push_back(Ball("b" + std::to_string(i), Vec2(float(i % 100) * 3, float(i / 100) * 3), 0.5f, 0));
    auto before = Warnings();
    Steps(1);
    EXPECT_EQ(physics->WorldBodyCount(), PhysicsSystem::kMaxBodies);
    EXPECT_EQ(Warnings(), before + 1);
    EXPECT_NE(LastLine().find("limit of " + std::to_string(PhysicsSystem::kMaxBodies) + " bodies"), std::string::npos)
        << LastLine();

    engine.DestroyImmediate(balls.front()->GetGameObject());
    GameObject* waiting = balls.back()->GetGameObject();
    waiting->GetTransform().SetLocalPosition(Vec3(-10, -10, 0));
    Steps(1);
    EXPECT_EQ(physics->WorldBodyCount(), PhysicsSystem::kMaxBodies);
    EXPECT_EQ(Warnings(), before + 1);
    Collider2D* found = Physics2D::OverlapPoint(Vec2(-10, -10));
    EXPECT_TRUE(found && found->GetGameObject() == waiting) << "the moved body joined the world";
}

} // namespace
} // namespace sky::test
