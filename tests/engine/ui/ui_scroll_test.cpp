// Scroll views: taking a finger over from a pressed row, gliding after a flick, stopping at the
// bounds and springing back.
#include "ui_fixture.hpp"

#include <cmath>

using namespace sky;
using sky::test::UiWorld;

namespace {

// A clipped list 400 x 300 in the middle of the screen (UI y -150..150) with ten rows of 100 below
// the content object. The content rests between local y 150 (first row at the top) and 850 (last
// row at the bottom).
class UiScroll : public UiWorld {
protected:
    UiScroll() {
        auto* panel = engine.CreateGameObject("list", rootGo);
        panel->AddComponent<UIPanel>()->SetClipRect(0, 0, 400, 300);
        content = engine.CreateGameObject("content", panel);
        content->GetTransform().SetLocalPosition({0, 150, 0});
        view = content->AddComponent<UIScrollView>();
        for (int i = 0; i < 10; ++i) {
            std::string name = "row" + std::to_string(i);
            GameObject* row = Box(name, content, {0, -50.f - 100.f * i}, {400, 100});
            auto* l = UIListener::Get(row);
            l->AddClick([this, name](GameObject*) { log.push_back(name + ":click"); });
            l->AddPress([this, name](GameObject*, bool down) { log.push_back(name + (down ? ":press" : ":release")); });
        }
    }
    float Y() const { return content->GetTransform().LocalPosition().y; }
    /// A finger put down at `from` and moved `steps` times by `step` UI units, one move per frame.
    void Drag(Vec2 from, Vec2 step, int steps) {
        Down(from);
        for (int i = 1; i <= steps; ++i) Move(from + step * static_cast<float>(i));
        last = from + step * static_cast<float>(steps);
    }
    /// Content positions over `seconds` of frames, one per frame.
    std::vector<float> Track(double seconds) {
        std::vector<float> ys;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            engine.Frame(1.0f / 60);
            ys.push_back(Y());
        }
        clock = engine.GetClock().unscaledTime;
        return ys;
    }

    GameObject* content = nullptr;
    UIScrollView* view = nullptr;
    std::vector<std::string> log;
    Vec2 last{0, 0};
};

} // namespace

TEST_F(UiScroll, ADragPastTheToleranceTakesTheFingerFromTheRow) {
    EXPECT_FLOAT_EQ(view->Overshoot().y, 0);
    Down({0, -100}); // on row 2
    Move({0, -90});  // 10 units: still a press (tolerance 21.6 px = 17.28 units)
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"row2:press"}));
    EXPECT_FLOAT_EQ(Y(), 150);
    Move({0, -60}); // 40 units from the start: the list takes over and catches up with the finger
    Move({0, -20});
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"row2:press", "row2:release"}));
    EXPECT_TRUE(view->Dragging());
    EXPECT_NEAR(Y(), 230, 1e-3);
    Up({0, -20}); // released over row 2 again, but the drag took the press: no click
    Run(3); // let the glide end
    EXPECT_EQ(log, (std::vector<std::string>{"row2:press", "row2:release"}));
    EXPECT_FALSE(view->Dragging());

    // A sideways move of a vertical list never takes over: the row clicks.
    log.clear();
    Down({0, -100});
    Move({120, -100});
    Move({0, -100});
    Up({0, -100});
    Run();
    ASSERT_EQ(log.size(), 3u);
    std::string row = log[0].substr(0, log[0].find(':'));
    EXPECT_EQ(log, (std::vector<std::string>{row + ":press", row + ":release", row + ":click"}));

    // Switched off, the list neither takes fingers nor moves.
    log.clear();
    view->SetEnabled(false);
    float before = Y();
    Drag({0, -100}, {0, 20}, 3);
    Move({0, -100});
    Up({0, -100});
    Run(0.5);
    EXPECT_FLOAT_EQ(Y(), before);
    ASSERT_EQ(log.size(), 3u); // the press stayed with the row, so it clicks
    EXPECT_EQ(log[2], log[0].substr(0, log[0].find(':')) + ":click");
}

TEST_F(UiScroll, AFlickGlidesSlowerAndSlowerAndStops) {
    Drag({0, -100}, {0, 6}, 8); // 6 units a frame: 360 units/s
    Up(last);
    Run();
    float released = Y();
    // Thrown at 360 units/s; the frame of the release already glided one step and slowed by e^(-3/60).
    float v0 = view->Velocity().y;
    EXPECT_NEAR(v0, 360 * std::exp(-3.0f / 60), 0.5);
    std::vector<float> ys = Track(3);
    float prevStep = 1e9f;
    float prev = released;
    int moving = 0;
    for (float y : ys) {
        float step = y - prev;
        EXPECT_GE(step, 0);
        EXPECT_LE(step, prevStep + 1e-4f); // never speeds up
        if (step > 0) ++moving;
        prevStep = step;
        prev = y;
    }
    EXPECT_GT(moving, 30);                 // it did glide for a while...
    EXPECT_EQ(ys.back(), ys[ys.size() - 2]); // ...and then stopped
    EXPECT_FALSE(view->Moving());
    // Speed falls by e^(-3 dt) a frame until it is below 10 units/s: a geometric series of steps.
    float dt = 1.0f / 60;
    EXPECT_NEAR(ys.back() - released, (v0 - 10) * dt / (1 - std::exp(-3 * dt)), 2);
    EXPECT_LT(ys.back(), 850);
}

TEST_F(UiScroll, AStrongFlickStopsAtTheLastRow) {
    Drag({0, -100}, {0, 30}, 10); // 1800 units/s towards the end of the list
    Up(last);
    Run();
    std::vector<float> ys = Track(3);
    float highest = *std::max_element(ys.begin(), ys.end());
    EXPECT_LT(highest, 850 + 31); // at most one frame's glide past the bound before it stops...
    EXPECT_NEAR(ys.back(), 850, 1e-3); // ...then back exactly onto it
    EXPECT_FLOAT_EQ(view->Velocity().y, 0);
    EXPECT_FALSE(view->Moving());
    EXPECT_EQ(Under({0, -100}), "row9"); // the last row sits at the bottom of the list
}

TEST_F(UiScroll, DraggedPastTheTopItFollowsHalfWayAndSpringsBack) {
    Drag({0, 100}, {0, -10}, 10); // finger down 100 units: the content would leave a gap on top
    Run();
    float dragged = Y();
    EXPECT_LT(dragged, 150);
    EXPECT_NEAR(dragged, 150 - 100 * 0.5f, 0.01); // the part past the bound moved at half speed
    Run(0.3); // the finger rests before it is lifted: nothing to throw
    Up(last);
    Run();
    std::vector<float> ys = Track(1.5);
    float prev = dragged;
    for (float y : ys) {
        EXPECT_GE(y, prev); // straight back, no overshoot below
        EXPECT_LE(y, 150);
        prev = y;
    }
    EXPECT_FLOAT_EQ(ys.back(), 150);
    EXPECT_TRUE(log.empty() || log.front() == "row0:press");
}

TEST_F(UiScroll, AShortListRestsAtTheTopOfItsViewport) {
    for (int i = 2; i < 10; ++i) engine.DestroyImmediate(engine.Find("UI/list/content/row" + std::to_string(i)));
    engine.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(Y(), 150);
    Drag({0, 0}, {0, 30}, 5); // pushed up, then let go at speed
    Up(last);
    Run();
    std::vector<float> ys = Track(2);
    EXPECT_FLOAT_EQ(ys.back(), 150);
    // The rule itself, for both directions: short content aligns top (vertical) or left (horizontal).
    UiRect content{{-50, -20}, {50, 20}}, viewport{{-100, -100}, {100, 100}};
    EXPECT_EQ(UIScrollView::Correction(content, viewport, UiScrollMovement::Vertical), Vec2(0, 80));
    EXPECT_EQ(UIScrollView::Correction(content, viewport, UiScrollMovement::Horizontal), Vec2(-50, 0));
    EXPECT_EQ(UIScrollView::Correction(content, viewport, UiScrollMovement::Both), Vec2(-50, 80));
}

TEST_F(UiScroll, OneFingerAtATimeDrivesTheList) {
    Down({0, -100}, 0);
    Down({100, 0}, 1);
    for (int i = 1; i <= 5; ++i) {
        Move({0, -100.f + 10 * i}, 0);
        Move({100, -10.f * i}, 1); // the second finger pulls the other way
    }
    Run();
    // Finger 0 took the list over at 20 units and moved it 50 in all; finger 1 changed nothing.
    EXPECT_NEAR(Y(), 200, 1e-3);
    EXPECT_TRUE(view->Dragging());
    Up({0, -50}, 0);
    Run();
    EXPECT_FALSE(view->Dragging());
}
