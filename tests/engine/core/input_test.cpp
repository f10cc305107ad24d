// The raw input queue: events reach the frame they are due in, and the touch list follows fingers
// as they land, move and lift, also when a finger lifts and lands again within one frame.
#include "engine/core/input.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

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

TEST(InputQueueTest, ABadScriptIsRefusedWholeNamingTheEntry) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"([{"t": 0, "type": "down", "x": 1, "y": 2, "finger": "one"}])", "event 0: \"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 2, "finger": 1.5}])", "event 0: \"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 2, "finger": 1e20}])", "event 0: \"finger\""},
        {R"([{"t": 0, "type": "down", "x": 1, "y": 2, "finger": -1}])", "event 0: \"finger\""},
        {R"([{"t": 0, "type": "up", "x": 1, "y": 2}, {"t": 1, "type": "tap", "x": 1, "y": 2}])", "event 1: unknown type"},
        {R"([{"t": 0, "type": "down", "x": "left", "y": 2}])", "event 0: a finger event needs numbers"},
        {R"({"t": 0})", "expected a list"},
        {R"([{"t": 0, "type": "down", "x": 1,)", "parse error"},
        {R"([{"t": 1e400, "type": "down", "x": 1, "y": 2}])", "out of range"},
        {"[{\"t\": 0, \"type\": \"d\xff\xfe\", \"x\": 1, \"y\": 2}]", "ill-formed UTF-8"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nested deeper"},
    };
    const std::string file = std::string(SKYLIFT_TEST_SCRATCH) + "/script.json";
    std::filesystem::create_directories(SKYLIFT_TEST_SCRATCH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(file) << c.json;
        InputQueue q;
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = q.LoadScript(file, error));
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The text goes into the log and the run's JSON report: it must never hold raw bad bytes.
        EXPECT_NO_THROW((void)nlohmann::json(error).dump()) << error;
        EXPECT_FALSE(q.Pending()) << "nothing of a refused file is queued";
    }
}
