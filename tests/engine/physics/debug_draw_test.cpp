// The debug view draws through the abstract DrawList only: a recording list stands in for the
// renderer here.
#include "physics_fixture.hpp"

#include "engine/render/draw.hpp"

#include <stdexcept>

using namespace sky;
using namespace sky::test;

namespace {

class RecordingList final : public DrawList {
public:
    void AddTriangles(const TexturePtr& texture, const std::vector<DrawVertex>& v, const std::vector<int>& i) override {
        untextured = untextured && texture == nullptr;
        vertices.insert(vertices.end(), v.begin(), v.end());
        indices += i.size();
        for (int k : i) inRange = inRange && k >= 0 && k < static_cast<int>(v.size());
    }
    void AddQuad(const TexturePtr&, const Vec3[4], const Color&, Vec2, Vec2) override {}
    float PixelsPerUnit(const Vec3&) const override { return 100; }
    const Camera& GetCamera() const override { throw std::logic_error("the debug view needs no camera"); }
    std::vector<DrawVertex> vertices;
    std::size_t indices = 0;
    bool untextured = true;
    bool inRange = true;
};

bool HasColour(const RecordingList& l, const Color& c) {
    for (auto& v : l.vertices)
        if (std::abs(v.color.r - c.r) < 1e-3f && std::abs(v.color.g - c.g) < 1e-3f && std::abs(v.color.b - c.b) < 1e-3f)
            return true;
    return false;
}

class DebugView : public PhysicsFixture {};

TEST_F(DebugView, OutlinesCollidersTriggersAndHinges) {
    StaticBox("ground", {0, -1}, {10, 1});
    StaticBox("zone", {3, 3}, {1, 1}, true);
    GameObject* link = Make("link", {0, 2});
    link->AddComponent<Rigidbody2D>();
    link->AddComponent<CircleCollider2D>();
    link->AddComponent<HingeJoint2D>()->SetAnchor({0, 0.5f});
    Steps(1);
    RecordingList list;
    physics->DrawDebug(list);
    EXPECT_TRUE(list.untextured);
    EXPECT_TRUE(list.inRange);
    // Box outlines are 4 lines, the circle 24 plus a spoke; the hinge to the world is a line from
    // the body to the pivot and a cross on it. Two triangles per line.
    EXPECT_EQ(list.indices, (4 + 4 + 25 + 3) * 6u);
    EXPECT_TRUE(HasColour(list, {1.0f, 0.6f, 0.1f, 1}));   // the trigger
    EXPECT_TRUE(HasColour(list, {0.2f, 0.6f, 0.2f, 1}));   // static ground
    EXPECT_TRUE(HasColour(list, {0.3f, 0.5f, 1.0f, 1}));   // the hinge
    // Lines are about 1.5 pixels wide at 100 pixels per metre.
    Vec3 a = list.vertices[0].position, d = list.vertices[3].position;
    EXPECT_NEAR(glm::length(a - d), 0.015f, 1e-4f);
}

} // namespace
