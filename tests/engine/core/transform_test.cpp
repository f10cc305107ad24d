// Transforms: parent/child maths, SetParent with and without keeping the world place, bad numbers.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sky;

namespace {
// Compares each axis on its own with an absolute tolerance. A NaN on either side fails, so a
// broken transform cannot pass as near.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, ChildFollowsParentRotationAndScale) {
    Engine e;
    auto* p = e.CreateGameObject("p");
    auto* c = e.CreateGameObject("c", p);
    p->GetTransform().SetLocalPosition({10, 0, 0});
    p->GetTransform().SetLocalEulerAngles({0, 0, 90});
    p->GetTransform().SetLocalScale({2, 2, 1});
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), turns by 90 to (0, 2, 0)
    // and moves to (10, 2, 0).
    ExpectNear(c->GetTransform().Position(), {10, 2, 0});
    ExpectNear(c->GetTransform().EulerAngles(), {0, 0, 90});
    ExpectNear(c->GetTransform().InverseTransformPoint({10, 2, 0}), {0, 0, 0});
    ExpectNear(p->GetTransform().InverseTransformPoint({10, 2, 0}), {1, 0, 0});

    c->GetTransform().SetPosition({0, 0, 0});
    // The same chain undone: (0, 0, 0) minus (10, 0, 0) is (-10, 0, 0), turned back by 90 it is
    // (0, 10, 0), and halved by the scale (0, 5, 0).
    ExpectNear(c->GetTransform().LocalPosition(), {0, 5, 0});
}

TEST(Transform, SetParentKeepsWorldPlaceOrLocalValues) {
    Engine e;
    auto* p = e.CreateGameObject("p");
    p->GetTransform().SetLocalPosition({5, 5, 0});
    p->GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto* a = e.CreateGameObject("a");
    a->GetTransform().SetLocalPosition({1, 2, 0});
    auto* b = e.CreateGameObject("b");
    b->GetTransform().SetLocalPosition({1, 2, 0});

    a->SetParent(p, true);
    ExpectNear(a->GetTransform().Position(), {1, 2, 0});
    // The world rotation is kept too, so the local one has to cancel the parent's 30 degrees.
    ExpectNear(a->GetTransform().EulerAngles(), {0, 0, 0});
    b->SetParent(p, false);
    ExpectNear(b->GetTransform().LocalPosition(), {1, 2, 0});
    EXPECT_EQ(p->ChildCount(), 2u);
    a->SetParent(nullptr, true);
    ExpectNear(a->GetTransform().Position(), {1, 2, 0});
    // The roots are p and a again; b still hangs under p.
    EXPECT_EQ(e.Roots().size(), 2u);

    // A loop in the hierarchy is refused.
    auto errors = Log::Count(LogLevel::Error);
    // b is a child of p, so this would make p its own ancestor. The refusal logs one error and
    // leaves p a root.
    p->SetParent(b);
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
    EXPECT_EQ(p->Parent(), nullptr);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360AppliedZThenXThenY) {
    Engine e;
    auto& t = e.CreateGameObject("t")->GetTransform();
    t.SetLocalEulerAngles({0, 0, -30});
    // Near 330 neighbouring floats are about 3e-5 apart, so the default 1e-4 would leave little
    // room for rounding.
    ExpectNear(t.LocalEulerAngles(), {0, 0, 330}, 1e-3f);
    t.SetLocalEulerAngles({10, 20, 30});
    ExpectNear(t.LocalEulerAngles(), {10, 20, 30}, 1e-3f);
    // z first: the x axis turned by z = 90 becomes y, then y = 90 about the world y leaves it y.
    t.SetLocalEulerAngles({0, 90, 90});
    // The other order gives another answer: y first would put the x axis on the z axis, where the
    // z turn leaves it.
    ExpectNear(t.Right(), {0, 1, 0});
}

TEST(Transform, NonFiniteValuesAreRefusedWithAnErrorNamingTheObject) {
    Engine e;
    auto* go = e.CreateGameObject("boat");
    go->GetTransform().SetLocalPosition({1, 2, 3});
    auto errors = Log::Count(LogLevel::Error);
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    go->GetTransform().SetPosition({nan, 0, 0});
    go->GetTransform().SetLocalPosition({0, inf, 0});
    go->GetTransform().SetLocalEulerAngles({0, 0, nan});
    EXPECT_EQ(Log::Count(LogLevel::Error), errors + 3);
    EXPECT_NE(Log::Last(1).back().text.find("boat"), std::string::npos);
    // A vector is refused as a whole: the valid zeros beside the NaN and the infinity were not
    // stored either.
    ExpectNear(go->GetTransform().Position(), {1, 2, 3});
}
