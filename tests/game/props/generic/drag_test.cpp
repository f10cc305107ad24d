// Dragging with a finger through the UI toolkit's press listener and the real cameras: the free
// drag follows the finger along the axes it is allowed, the range drag keeps inside its area.
#include "props/generic/GenericWorld.hpp"

#include "game/props/generic/DragRangeObject.hpp"

namespace generictest {
namespace {

using DragTest = GenericWorld;

// Builds the object each drag test looks up as "Backdrop". The 2 x 2 collider is what the world
// picker finds under a press, so a press has to land within 1 unit of `at`. The given fields are
// merged over the type, and a key set in both takes the value from `fields`.
sky::Json Draggable(const std::string& type, sky::Json fields, sky::Vec3 at = {0, 0, 0}) {
    sky::Json c = {{"type", type}};
    c.update(fields);
    return {{"name", "Backdrop"},
            {"position", {at.x, at.y, at.z}},
            {"components", sky::Json::array({{{"type", "BoxCollider2D"}, {"size", {2, 2}}}, c})}};
}

TEST_F(DragTest, FreeDragFollowsTheFingerAlongItsScaledAxes) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragObject", {{"_DragScale", {1, 0}}})})));
    sky::GameObject* go = engine.Find("Backdrop");
    auto* drag = go->GetComponent<DragObject>();
    Press({0.2f, 0.1f, 0});
    Frames(1);
    ASSERT_TRUE(drag->m_Pressed);
    EXPECT_EQ(drag->m_TouchID, 0);
    Drag({1.2f, 0.6f, 0}); // the first drag event only takes the starting point
    Frames(1);
    EXPECT_NEAR(go->GetTransform().Position().x, 0, 1e-4);
    // The starting point was (1.2, 0.6), so the finger has gone 2.0 across and 1.5 up. Scaled by
    // (1, 0) that moves the object by (2, 0). Counting from the press at 0.2 instead would give 3.
    Drag({3.2f, 2.1f, 0});
    Frames(1);
    sky::Vec3 p = go->GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3) << "moved with the finger across";
    EXPECT_NEAR(p.y, 0.0f, 1e-4) << "its y axis is scaled to nothing";
    EXPECT_NEAR(drag->_CurrentPos.x, 3.2f, 1e-3);
    Release();
    Frames(1);
    EXPECT_FALSE(drag->m_Pressed);
    Move(PixelsOf({6, 0, 0}));
    Frames(1);
    EXPECT_NEAR(go->GetTransform().Position().x, 2.0f, 1e-3) << "a finger that was lifted drags nothing";
}

// A finger that dragged the object and is lifted over it is the end of a drag, not a click; a
// press and release in place still clicks.
TEST_F(DragTest, LiftingTheFingerThatDraggedIsNoClick) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragObject", sky::Json::object())})));
    sky::GameObject* go = engine.Find("Backdrop");
    int clicks = 0;
    sky::UIListener::Get(go)->AddClick([&](sky::GameObject*) { ++clicks; });
    Press({0, 0, 0});
    Frames(1);
    Release();
    Frames(1);
    EXPECT_EQ(clicks, 1) << "pressed and lifted in place";
    Press({0, 0, 0});
    Frames(1);
    Drag({0.3f, 0, 0});
    Frames(1);
    // The event at 0.3 was used up as the starting point, so 0.6 moves the object by 0.3. The
    // collider then spans -0.7 to 1.3, and the finger is still over it when it lifts.
    Drag({0.6f, 0, 0});
    Frames(1);
    // Without a real move here the unchanged click count below would prove nothing.
    ASSERT_NEAR(go->GetTransform().Position().x, 0.3f, 1e-3) << "dragged along under the finger";
    Release();
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DragTest, ASecondFingerElsewhereDoesNotDrag) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragObject", sky::Json::object())})));
    sky::GameObject* go = engine.Find("Backdrop");
    Down(PixelsOf({0, 0, 0}), 1);
    Frames(1);
    Down(PixelsOf({-5, 2, 0}), 2); // lands on nothing
    Frames(1);
    // Two moves, because a single one could be used up as a starting point and would show nothing
    // even if this finger were followed.
    Move(PixelsOf({-5, 2.5f, 0}), 2);
    Move(PixelsOf({-6, 3, 0}), 2);
    Frames(1);
    EXPECT_EQ(go->GetTransform().Position(), sky::Vec3(0, 0, 0));
    Move(PixelsOf({0.5f, 0, 0}), 1);
    Frames(1);
    // From the starting point 0.5 to 1.5 is 1 unit, so the first finger still drags after the
    // second one has come and moved.
    Move(PixelsOf({1.5f, 0, 0}), 1);
    Frames(1);
    EXPECT_NEAR(go->GetTransform().Position().x, 1.0f, 1e-3);
}

TEST_F(DragTest, RangeNarrowerThanTheViewCannotMoveSideways) {
    // Orthographic size 5 on a 16:9 surface: the view is 17.8 x 10 units.
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragRangeObject", {{"_MoveRange", {12, 30}}, {"_CenterPos", {0, 0, 0}}})}), true, 5));
    sky::GameObject* go = engine.Find("Backdrop");
    auto* drag = go->GetComponent<DragRangeObject>();
    // The area is 12 wide and the view 17.8, so half the difference would be negative. The range
    // collapses to zero instead of turning round.
    EXPECT_EQ(drag->m_XMoveRange, sky::Vec2(0, 0));
    EXPECT_EQ(drag->m_YMoveRange, sky::Vec2(-10, 10)) << "(30 - 10) / 2 each way";
    Press({0, 0, 0});
    Frames(1);
    // Sixty steps take the finger to (30, 30), far past the 10 units allowed, so the limit is
    // reached and then pushed against.
    for (float t = 0.5f; t <= 30; t += 0.5f) {
        Drag({t, t, 0});
        Frames(1);
    }
    sky::Vec3 p = go->GetTransform().Position();
    EXPECT_EQ(p.x, 0) << "sideways it is held on the centre";
    EXPECT_NEAR(p.y, 10, 1e-4) << "up it goes as far as the range allows";
    EXPECT_FALSE(Logged(sky::LogLevel::Warning, DragRangeObject::kNotOrthographic));
    Release();
    Frames(1);
    drag->RePos();
    EXPECT_EQ(go->GetTransform().LocalPosition(), sky::Vec3(0, 0, 0)) << "back where it was when enabled";
}

TEST_F(DragTest, WideRangeStartsAtItsSideAndStopsAtTheOtherEdge) {
    const float W = 10 * float(kWidth) / kHeight; // 17.78
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragRangeObject", {{"_MoveRange", {W + 10, 4}}, {"_Side", "Left"}, {"_CenterPos", {0, 0, 0}}})}), true, 5));
    sky::GameObject* go = engine.Find("Backdrop");
    auto* drag = go->GetComponent<DragRangeObject>();
    EXPECT_NEAR(drag->m_XMoveRange.x, -5, 1e-3);
    EXPECT_NEAR(drag->m_XMoveRange.y, 5, 1e-3);
    // The area is 27.78 wide. With its centre at 5 its left edge lies at 5 - 13.89 = -8.89, which
    // is the left edge of the 17.78 wide view.
    EXPECT_NEAR(go->GetTransform().Position().x, 5, 1e-3) << "the left edge of the area faces the screen";
    EXPECT_EQ(drag->m_YMoveRange, sky::Vec2(0, 0)) << "the view is taller than the area";
    Press({5, 0, 0});
    Frames(1);
    // The finger travels 20.5 units left from its first event. Unlimited, that would carry the
    // object from 5 to -15.5, so stopping at -5 is the work of the range.
    for (float x = 4.5f; x >= -16; x -= 0.5f) {
        Drag({x, -3, 0});
        Frames(1);
    }
    EXPECT_NEAR(go->GetTransform().Position().x, -5, 1e-3);
    EXPECT_EQ(go->GetTransform().Position().y, 0);
}

TEST_F(DragTest, PerspectiveMainCameraIsReported) {
    ASSERT_TRUE(LoadScene(sky::Json::array({Draggable("DragRangeObject", {{"_MoveRange", {40, 40}}})}), false));
    // The text is spelled out here, while the narrow range test uses the constant, so a change of
    // the wording shows up in this place.
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "Main camera is not orthographic camera!"));
}

} // namespace
} // namespace generictest
