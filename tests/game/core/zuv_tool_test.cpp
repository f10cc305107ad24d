// zuvTool: stepping, angles, directions, box corners, the list operations with their exact error
// texts, and delayed calls tied to a component.
#include "game/core/zuvTool.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using sky::Vec3;

namespace {

// The text of the last error, or "" if no error was written since `before`.
struct ErrorWatch {
    // Read when the watch is created, so it has to be created after any preparation that may log
    // errors of its own.
    std::uint64_t before = sky::Log::Count(sky::LogLevel::Error);
    // Walks back from the newest line, since lines of other levels may follow the error. It looks
    // at the last 20 lines, so an error buried deeper gives "".
    std::string Last() const {
        // Without this test an error left in the log by an earlier case would be returned as if it
        // were new.
        if (sky::Log::Count(sky::LogLevel::Error) == before) return "";
        auto lines = sky::Log::Last(20);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->level == sky::LogLevel::Error) return it->text;
        return "";
    }
    std::uint64_t Count() const { return sky::Log::Count(sky::LogLevel::Error) - before; }
};

// For tests that provoke errors on purpose. The echo is a static setting, hence the reset in
// TearDown.
class Quiet : public ::testing::Test {
protected:
    void SetUp() override { sky::Log::SetEcho(false); }
    void TearDown() override { sky::Log::SetEcho(true); }
};

} // namespace

TEST(zuvTool, TargetMoveStepsTowardsTheTargetAndLandsExactlyOnIt) {
    const Vec3 target(1, 0, 0);
    struct Case {
        Vec3 from;
        float speeds;
        Vec3 expected;
    };
    // The last argument is a distance, not a fraction. From 0.8 a step of 0.4 would reach 1.2,
    // beyond the target, and so ends on 1. From (1,3,0) the way leads straight down, and a step of
    // 1 gives (1,2,0).
    for (const Case& c : {Case{{0, 0, 0}, 0.4f, {0.4f, 0, 0}}, Case{{0.8f, 0, 0}, 0.4f, target},
                          Case{target, 0.4f, target}, Case{{1, 3, 0}, 1.0f, {1, 2, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " by " << c.speeds);
        const Vec3 got = zuvTool::TargetMove(c.from, target, c.speeds);
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
        EXPECT_FLOAT_EQ(got.z, c.expected.z);
    }
    // Stepping on with a per-frame distance arrives exactly and then stays.
    Vec3 p(-3.3f, 2.1f, 0);
    const Vec3 goal(4.7f, -1.9f, 0);
    // The way is about 8.94 long, the root of 8 squared plus 4 squared, so steps of 0.137 arrive
    // at the 66th. The remaining ones check that the point does not swing around the goal.
    for (int i = 0; i < 200; ++i) p = zuvTool::TargetMove(p, goal, 0.137f);
    // An exact comparison: a rest left by rounding would fail it.
    EXPECT_TRUE(zuvTool::IsEquals(p, goal));
}

TEST(zuvTool, IsEqualsHasNoTolerance) {
    EXPECT_TRUE(zuvTool::IsEquals({1, 2, 3}, {1, 2, 3}));
    // nextafter gives the closest float above 3, the smallest difference there can be.
    EXPECT_FALSE(zuvTool::IsEquals({1, 2, 3}, {1, 2, std::nextafter(3.0f, 4.0f)}));
    // The literal rounds to the next float above 1, not to 1 itself, so the two vectors do differ.
    EXPECT_FALSE(zuvTool::IsEquals({1, 2, 3}, {1.0000001f, 2, 3}));
}

TEST(zuvTool, AnglesRunAnticlockwiseAndSameDirectionGives360) {
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Case {
        Vec3 a, b;
        float in3602D, in360;
    };
    // The expected values follow one component of the cross product a x b. in3602D is the plain
    // angle where z is positive, in360 where y is; otherwise it is 360 minus the angle. From x to
    // y the cross product is (0,0,1), giving 90 and 360 - 90 = 270. From z to x it is (0,1,0),
    // giving 270 and 90. For equal directions it is zero, so the result is 360 - 0 = 360.
    for (const Case& c : {Case{x, y, 90, 270}, Case{y, x, 270, 270}, Case{x, x, 360, 360}, Case{x, -x, 180, 180},
                          Case{x, z, 270, 270}, Case{z, x, 270, 90}, Case{x, {1, 1, 0}, 45, 315}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") to (" << c.b.x << ","
                                        << c.b.y << "," << c.b.z << ")");
        EXPECT_NEAR(zuvTool::GetAngleIn3602D(c.a, c.b), c.in3602D, 1e-4);
        EXPECT_NEAR(zuvTool::GetAngleIn360(c.a, c.b), c.in360, 1e-4);
    }
    // A negative angle is moved up by a full turn, -90 + 360 = 270. Zero stays 0 and does not
    // become 360.
    EXPECT_EQ(zuvTool::GetAngleToStraight(-90), 270);
    EXPECT_EQ(zuvTool::GetAngleToStraight(0), 0);
    EXPECT_EQ(zuvTool::GetAngleToStraight(45), 45);
}

TEST(zuvTool, DirectionTestsUseTheTargetsWorldPositionFromTheOrigin) {
    sky::Engine engine;
    sky::GameObject* self = engine.CreateGameObject("self");
    sky::GameObject* target = engine.CreateGameObject("target");
    // Taken relative to this position, the target at (1,0,0) would lie at (-9,0,0), on the left,
    // and the first check below would come out false.
    self->GetTransform().SetPosition({10, 0, 0}); // ignored: the target is not taken relative to it

    target->GetTransform().SetPosition({1, 0, 0});
    EXPECT_TRUE(zuvTool::IsRightDir(self, target)); // forward (0,0,1) x (1,0,0) = (0,1,0)
    // Straight to the side the dot product with forward is 0, which does not count as in front.
    EXPECT_FALSE(zuvTool::IsForWardDir(self, target));
    // Forward (0,0,1) x (-1,0,5) has y = -1, so the target is not on the right; the dot product is
    // 5, so it is in front.
    target->GetTransform().SetPosition({-1, 0, 5});
    EXPECT_FALSE(zuvTool::IsRightDir(self, target));
    EXPECT_TRUE(zuvTool::IsForWardDir(self, target));

    self->GetTransform().SetEulerAngles({0, 90, 0}); // now facing +x
    // The dot product with (1,0,0) is 2. Relative to self the target would be at (-8,0,0), behind
    // it, so this too depends on the world position being used.
    target->GetTransform().SetPosition({2, 0, 0});
    EXPECT_TRUE(zuvTool::IsForWardDir(self, target));

    sky::Log::SetEcho(false);
    ErrorWatch errors;
    // Either argument may be null; each such call answers false and logs one error.
    EXPECT_FALSE(zuvTool::IsRightDir(nullptr, target));
    EXPECT_FALSE(zuvTool::IsForWardDir(self, nullptr));
    EXPECT_EQ(errors.Count(), 2u);
    sky::Log::SetEcho(true);
}

TEST(zuvTool, BoxCornersComeInTheirFixedOrderInWorldSpace) {
    sky::Engine engine;
    sky::GameObject* box = engine.CreateGameObject("box");
    box->GetTransform().SetPosition({10, 0, 0});
    box->GetTransform().SetLocalScale({2, 1, 1});
    // The last two arguments are the centre and the full size of the box, so the half sizes are 1,
    // 1 and 2. The first corner is (1, 0, 2) locally: x becomes 1 * 2 + 10 = 12, while y and z
    // keep their values.
    const auto corners = zuvTool::GetBoxColliderVertexPositions(box->GetTransform(), {0, 1, 0}, {2, 2, 4});
    // local corner = centre + (±1, ±1, ±2), then scaled by (2, 1, 1) and moved by (10, 0, 0)
    const Vec3 expected[8] = {{12, 0, 2}, {8, 0, 2}, {8, 0, -2}, {12, 0, -2},
                              {12, 2, 2}, {8, 2, 2}, {8, 2, -2}, {12, 2, -2}};
    // Compared index by index, because the order is part of the result: the four corners at the
    // low y come first, then the four above them in the same sequence.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5);
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5);
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-5);
    }
}

// ---- lists ------------------------------------------------------------------------------------

TEST_F(Quiet, SliceAndFillFollowTheirRangeRulesAndErrorTexts) {
    struct Case {
        std::vector<int> list;
        int start, end;
        // Empty optional and empty list are different answers: the first means the call was
        // refused.
        std::optional<std::vector<int>> slice; // nothing: an error
        // An empty text means that no error may have been logged.
        std::string error;
    };
    const std::vector<int> four{5, 6, 7, 8};
    // The end is exclusive: 1 to 3 takes the elements at 1 and 2, so 6 and 7. The pair 0, 0 means
    // the whole list, while 2, 2 is refused. The rows also fix the order of the checks: negative
    // positions first, then start against end, then the empty list. That is why an empty list with
    // 0, 2 is reported as "List is NULL" but with 0, 0 as a bad range.
    const std::vector<Case> cases = {
        {four, 1, 3, std::vector<int>{6, 7}, ""},
        {four, 0, 0, four, ""},
        {four, 0, 4, four, ""},
        {four, 2, 2, std::nullopt, "startPos is larger than the endPos"},
        {four, 3, 1, std::nullopt, "startPos is larger than the endPos"},
        {four, -1, 2, std::nullopt, "StartPos & EndPos can not be negative"},
        {four, 3, -1, std::nullopt, "StartPos & EndPos can not be negative"}, // negative is tested first
        {{}, 0, 0, std::nullopt, "startPos is larger than the endPos"},
        {{}, 0, 2, std::nullopt, "List is NULL"},
        {four, 2, 9, std::nullopt, "sliceIntList: endPos 9 is past the end of the list of 4 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list.size() << " elements, " << c.start << " to " << c.end);
        ErrorWatch errors;
        EXPECT_EQ(zuvTool::sliceIntList(c.list, c.start, c.end), c.slice);
        // On success this also checks that nothing was logged, since Last then gives "".
        EXPECT_EQ(errors.Last(), c.error);

        // Fill checks the same way; on an error the list is left alone.
        std::vector<int> filled = c.list;
        // A watch of its own, so the error of the slice above is not counted against the fill.
        ErrorWatch fillErrors;
        // The fill value 0 occurs in none of the lists, so a filled element cannot be mistaken for
        // an untouched one.
        auto* result = zuvTool::fillIntList(filled, 0, c.start, c.end);
        if (c.slice) {
            // The answer is the address of the list passed in, so the fill worked in place.
            EXPECT_EQ(result, &filled);
            // Repeats the rule for 0, 0: for four elements the end becomes 4, and all of them are
            // expected to be 0.
            const int end = c.start == 0 && c.end == 0 ? static_cast<int>(c.list.size()) : c.end;
            for (int i = 0; i < static_cast<int>(filled.size()); ++i)
                EXPECT_EQ(filled[i], i >= c.start && i < end ? 0 : c.list[i]) << "at " << i;
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(filled, c.list);
            // Only the number of errors is compared. The text for a position past the end starts
            // with the name of the slice method, so it does not fit here.
            EXPECT_EQ(fillErrors.Count(), 1u);
        }
    }

    std::vector<std::string> texts{"a", "b", "c"};
    // 0, 0 means the whole list for texts too, so all three elements become "z".
    EXPECT_EQ(zuvTool::fillStringList(texts, "z", 0, 0), &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"z", "z", "z"}));
    EXPECT_EQ(zuvTool::sliceStringList(texts, 1, 3), (std::vector<std::string>{"z", "z"}));
}

TEST_F(Quiet, DropAndCompactChangeTheListInPlace) {
    std::vector<std::string> texts{"a", "b", "c", "d"};
    // dropLast takes from the back and leaves a, b, c; the drop that follows takes from the front
    // and leaves b, c.
    EXPECT_EQ(zuvTool::dropLastStringList(texts, 1), &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(zuvTool::dropStringList(texts, 1), &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "c"}));

    std::vector<int> ints{1, 2, 3, 4};
    EXPECT_EQ(zuvTool::dropIntList(ints, 2), &ints);
    EXPECT_EQ(ints, (std::vector<int>{3, 4}));

    std::vector<int> withTwins{1, 2, 2, 3};
    // Each listed value removes one match at most: the 2 takes away one of the twins and the other
    // stays. The 4 is not in the list, and the call still succeeds.
    EXPECT_EQ(zuvTool::compactIntList(withTwins, {2, 4}), &withTwins);
    EXPECT_EQ(withTwins, (std::vector<int>{1, 2, 3}));
    std::vector<std::string> names{"x", "y", "x"};
    // The first two "x" remove both matches and the third finds none, which is no failure either.
    zuvTool::compactStringList(names, {"x", "x", "x"});
    EXPECT_EQ(names, (std::vector<std::string>{"y"}));
}

TEST_F(Quiet, DropAndCompactRefuseEmptyListsAndCountsOutsideTheList) {
    std::vector<int> emptyInts;
    std::vector<std::string> emptyTexts;
    struct Case {
        const char* what;
        // Wrapped in a function so that calls on int and text lists fit into one table.
        std::function<bool()> call; // true when it answered nullptr
        std::string error;
    };
    // Captured by reference and shared by several cases, so a refused call that changed a list
    // anyway would show in the checks after the loop.
    std::vector<int> ints{1, 2, 3};
    std::vector<std::string> texts{"a", "b"};
    // Emptiness is tested before the count: dropping 0 from an empty list is refused as "List is
    // NULL", although a count of 0 asks for nothing. The count is refused both above the size and
    // below zero, and the text names the method, the count and the size.
    const std::vector<Case> cases = {
        {"compact empty", [&] { return !zuvTool::compactIntList(emptyInts, {1}); }, "List is NULL"},
        {"compact empty texts", [&] { return !zuvTool::compactStringList(emptyTexts, {"a"}); }, "List is NULL"},
        {"drop empty", [&] { return !zuvTool::dropIntList(emptyInts, 0); }, "List is NULL"},
        {"dropLast empty", [&] { return !zuvTool::dropLastStringList(emptyTexts, 1); }, "List is NULL"},
        {"drop too many", [&] { return !zuvTool::dropIntList(ints, 4); },
         "dropIntList: count 4 is outside the list of 3 elements"},
        {"drop negative", [&] { return !zuvTool::dropStringList(texts, -1); },
         "dropStringList: count -1 is outside the list of 2 elements"},
        {"dropLast too many", [&] { return !zuvTool::dropLastStringList(texts, 3); },
         "dropLastStringList: count 3 is outside the list of 2 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created inside the loop, so each case sees just its own error.
        ErrorWatch errors;
        EXPECT_TRUE(c.call());
        EXPECT_EQ(errors.Last(), c.error);
    }
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
}

// ---- delayed calls ------------------------------------------------------------------------------

namespace {
// A component without behaviour, since a delayed call needs one to be tied to.
struct Owner : sky::Component {};

class Delayed : public Quiet {
protected:
    sky::Engine engine;
    // Its initialiser uses the engine, which therefore has to be declared above it.
    Owner* owner = engine.CreateGameObject("owner")->AddComponent<Owner>();
    // With the default step ten frames make one second of game time.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
};
} // namespace

TEST_F(Delayed, AYieldWaitsGameTimeAndNeverRunsInsideTheCall) {
    int zero = 0, later = 0;
    // A delay of 0 still waits: the check below finds it not run, and the first frame runs it.
    zuvTool::YieldMethod(owner, 0, [&] { ++zero; });
    zuvTool::YieldMethod(owner, 0.5f, [&] { ++later; });
    EXPECT_EQ(zero, 0);
    Run(1);
    EXPECT_EQ(zero, 1);
    Run(3); // 0.4 s
    EXPECT_EQ(later, 0);
    // Ten frames of 0.1 would add a full second, twice the delay, if the stopped game time were
    // not respected.
    sky::Time::SetTimeScale(0);
    Run(10); // game time stands still
    EXPECT_EQ(later, 0);
    // Has to be set back for the waiting call to go on, and also because the scale is static and
    // would reach later tests.
    sky::Time::SetTimeScale(1);
    // 0.4 s plus two frames is 0.6 s. One frame would land right at 0.5, where the rounding of the
    // summed steps could decide the outcome.
    Run(2);
    EXPECT_EQ(later, 1);
    // Another second of game time shows that neither call repeats.
    Run(10);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(zero, 1);
}

TEST_F(Delayed, TheEndOfFrameFormRunsAfterThisFramesUpdates) {
    std::vector<std::string> order;
    struct Ticker : sky::Component {
        std::vector<std::string>* order = nullptr;
        void Update() override {
            order->push_back("update");
            // The size is 1 only in the very first Update, so one call is scheduled in total. The
            // lambda copies the pointer to the list instead of capturing the component. This form
            // takes no delay.
            if (order->size() == 1) zuvTool::YieldMethod(this, [o = order] { o->push_back("end of frame"); });
        }
        void LateUpdate() override { order->push_back("late"); }
    };
    // The pointer is set after AddComponent but before the first frame; Update would dereference
    // null otherwise.
    engine.CreateGameObject("ticker")->AddComponent<Ticker>()->order = &order;
    Run(2);
    // The scheduled call comes after LateUpdate of the frame that scheduled it, and before the
    // next frame's Update.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "end of frame", "update", "late"}));
}

TEST_F(Delayed, DestroyingOrStoppingTheTargetCancelsItsCalls) {
    int calls = 0;
    Owner* doomed = engine.CreateGameObject("doomed")->AddComponent<Owner>();
    // One call of each form, timed and end of frame, so that destroying the object has to cancel
    // both kinds.
    zuvTool::YieldMethod(doomed, 0.3f, [&] { ++calls; });
    zuvTool::YieldMethod(doomed, [&] { ++calls; });
    engine.DestroyImmediate(doomed->GetGameObject());

    zuvTool::YieldMethod(owner, 0.3f, [&] { ++calls; });
    zuvTool::YieldMethod(owner, [&] { ++calls; });
    // Cancels both forms as well, while the component itself stays alive.
    zuvTool::StopAllMethiod(owner);

    // One second of game time, well beyond the 0.3 s, so a call that was not cancelled would have
    // run.
    Run(10);
    EXPECT_EQ(calls, 0);
    // The owner itself still works afterwards.
    zuvTool::YieldMethod(owner, 0.1f, [&] { ++calls; });
    // Stopping affects the calls made before it; one scheduled afterwards runs as usual.
    Run(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(Delayed, AMissingTargetIsAnErrorAndAnEmptyMethodIsAllowed) {
    ErrorWatch errors;
    // With no target nothing is started: the handle is not running, an error is logged, and the
    // lambda would fail the test if it were ever called.
    EXPECT_FALSE(zuvTool::YieldMethod(nullptr, 1.0f, [] { FAIL() << "called without a target"; }).Running());
    zuvTool::StopAllMethiod(nullptr);
    EXPECT_EQ(errors.Count(), 2u);
    // The wait is started even with nothing to call, so the handle is running.
    EXPECT_TRUE(zuvTool::YieldMethod(owner, 0.1f, nullptr).Running());
    Run(3);
    // Still two: the delay of the empty method has passed without calling anything or logging an
    // error.
    EXPECT_EQ(errors.Count(), 2u);
}

// ---- cameras ------------------------------------------------------------------------------------

TEST(zuvTool, APointIsInTheCameraFromTheLeftAndBottomEdgesUpToButNotOnTheRightAndTopOnes) {
    sky::Engine engine;
    // 1440 / 720 = 2. An orthographic size of 5 is half the height, so the view spans y from -5 to
    // 5 and x from -10 to 10.
    engine.Input().SetScreenSize({1440, 720}); // aspect 2: the view is 20 x 10 units
    sky::GameObject* eye = engine.CreateGameObject("eye");
    // The camera looks along +z, so a point at z = 0 is 10 units away. The near plane at 1 lies at
    // z = -9 and the far plane at 100 at z = 90.
    eye->GetTransform().SetPosition({0, 0, -10});
    auto* cam = eye->AddComponent<sky::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->nearClipPlane = 1;
    cam->farClipPlane = 100;
    struct Case {
        Vec3 point;
        bool inside;
    };
    // Sideways the lower bound is inside and the upper one is not: x = -10 counts, x = 10 does
    // not. In depth both bounds count. z = -9.5 is only 0.5 away and too near, z = 91 is 101 away
    // and too far, and z = -20 lies behind the camera.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{-10, 0, 0}, true}, Case{{0, -5, 0}, true},
                          Case{{10, 0, 0}, false}, Case{{0, 5, 0}, false}, Case{{9.99f, 4.99f, 0}, true},
                          Case{{-10.01f, 0, 0}, false}, Case{{0, -5.01f, 0}, false},
                          Case{{0, 0, -9}, true}, Case{{0, 0, 90}, true}, // near and far distances count
                          Case{{0, 0, -9.5f}, false}, Case{{0, 0, 91}, false}, Case{{0, 0, -20}, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_EQ(zuvTool::IsPointInCamera(cam, c.point), c.inside);
    }

    // A perspective camera narrows with distance: 60 degrees tall at 10 units is about 11.5 tall.
    cam->orthographic = false;
    // The field of view is the full vertical angle. At distance 10 the half height is 10 *
    // tan(30°), about 5.77, so 5.7 is inside and 5.8 is not.
    cam->fieldOfView = 60;
    EXPECT_TRUE(zuvTool::IsPointInCamera(cam, {0, 5.7f, 0}));
    EXPECT_FALSE(zuvTool::IsPointInCamera(cam, {0, 5.8f, 0}));

    sky::Log::SetEcho(false);
    ErrorWatch errors;
    // A null camera contains no point, and asking logs one error.
    EXPECT_FALSE(zuvTool::IsPointInCamera(nullptr, {0, 0, 0}));
    EXPECT_EQ(errors.Count(), 1u);
    sky::Log::SetEcho(true);
}
