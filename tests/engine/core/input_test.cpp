// The raw input queue: events reach the frame they are due in, and the touch list follows fingers
// as they land, move and lift, also when a finger lifts and lands again within one frame.
#include "engine/core/input.hpp"

#include <gtest/gtest.h>

using namespace sky;

namespace {
InputEvent Ev(InputEvent::Type type, double t, int finger, float x, float y) {
    InputEvent e;
    e.type = type;
    e.time = t;
    e.finger = finger;
    e.position = {x, y};
    return e;
}
} // namespace

TEST(InputQueueTest, TouchListFollowsTheLastEventOfEachFingerInAFrame) {
    using T = InputEvent::Type;
    InputQueue q;
    q.Push(Ev(T::Down, 0.00, 0, 10, 10));
    q.Push(Ev(T::Down, 0.00, 1, 50, 50));
    q.Push(Ev(T::Move, 0.05, 0, 20, 10));
    // Finger 1 lifts and lands elsewhere inside one frame (a quick double tap).
    q.Push(Ev(T::Up, 0.06, 1, 50, 50));
    q.Push(Ev(T::Down, 0.07, 1, 90, 90));
    // Finger 0 lifts, a frame later.
    q.Push(Ev(T::Up, 0.20, 0, 20, 10));

    q.Deliver(0.0);
    ASSERT_EQ(q.Touches().size(), 2u);
    q.EndFrame();

    q.Deliver(0.1); // not yet due: the Up at 0.2 waits
    EXPECT_EQ(q.ThisFrame().size(), 3u);
    q.EndFrame();
    ASSERT_EQ(q.Touches().size(), 2u);
    ASSERT_NE(q.FindTouch(1), nullptr);
    EXPECT_EQ(q.FindTouch(1)->startPosition, Vec2(90, 90));
    EXPECT_EQ(q.FindTouch(0)->position, Vec2(20, 10));

    q.Deliver(0.2);
    // In the frame of its lift a finger is still listed, at the point where it left.
    ASSERT_NE(q.FindTouch(0), nullptr);
    q.EndFrame();
    EXPECT_EQ(q.FindTouch(0), nullptr);
    EXPECT_NE(q.FindTouch(1), nullptr);
}
