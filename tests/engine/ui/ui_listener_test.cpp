// Press and click listeners: what counts as a click, several fingers, and listener lists that change
// while they are being called.
#include "ui_fixture.hpp"

using namespace sky;
using sky::test::UiWorld;

namespace {

class UiListeners : public UiWorld {
protected:
    /// A button whose press and click listeners write "<name>:press", ":release" and ":click".
    GameObject* Button(const std::string& name, Vec2 at, int depth = 0) {
        GameObject* go = Box(name, nullptr, at, {100, 100}, depth);
        auto* l = UIListener::Get(go);
        l->AddPress([this, name](GameObject*, bool down) { log.push_back(name + (down ? ":press" : ":release")); });
        l->AddClick([this, name](GameObject* clicked) {
            EXPECT_EQ(clicked->Name(), name);
            log.push_back(name + ":click");
        });
        return go;
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

} // namespace

TEST_F(UiListeners, AClickIsPressAndReleaseOnTheSameObject) {
    Button("A", {-200, 0});
    Button("B", {200, 0});

    Down({-200, 0});
    Up({-190, 10});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:press", "A:release", "A:click"}));

    // Released over another button: A lets go, nobody clicks.
    Down({-200, 0});
    Move({200, 0});
    Up({200, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:press", "A:release"}));

    // Wandering off and back before the release still clicks.
    Down({-200, 0});
    Move({0, 200});
    Move({-210, 0});
    Up({-210, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:press", "A:release", "A:click"}));

    // Two fingers on two buttons at once, lifted in turn; the game's time scale does not matter.
    Time::SetTimeScale(0);
    Down({-200, 0}, 0);
    Down({200, 0}, 1);
    Up({-200, 0}, 0);
    Up({200, 0}, 1);
    Run();
    Time::SetTimeScale(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:press", "B:press", "A:release", "A:click", "B:release", "B:click"}));

    // A hit area without listeners on top shields what lies below; a plain picture does not.
    Box("cover", nullptr, {-200, 0}, {50, 50}, 10);
    Box("picture", nullptr, {200, 0}, {50, 50}, 10, /*hit=*/false);
    Down({-200, 0});
    Up({-200, 0});
    Down({200, 0});
    Up({200, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:press", "B:release", "B:click"}));
}

TEST_F(UiListeners, ListenersChangedFromInsideAListener) {
    GameObject* go = Box("button", nullptr, {0, 0}, {100, 100});
    UIListener* l = UIListener::Get(go);
    EXPECT_EQ(UIListener::Get(go), l); // one listener component per object
    int second = 0, third = 0;
    bool added = false;
    l->AddClick([&](GameObject*) {
        log.push_back("first");
        l->Remove(second); // registered after this one: must not run in this click
        if (!added) {
            added = true;
            third = l->AddClick([&](GameObject*) { log.push_back("third"); }); // from the next click on
        }
    });
    second = l->AddClick([&](GameObject*) { log.push_back("second"); });
    // A press listener that stops listening when pressed never hears the release.
    int once = 0;
    once = l->AddPress([&](GameObject*, bool down) {
        log.push_back(down ? "once:press" : "once:release");
        l->Remove(once);
    });

    auto tap = [&] {
        Down({0, 0});
        Up({0, 0});
        Run();
    };
    tap();
    EXPECT_EQ(Take(), (std::vector<std::string>{"once:press", "first"}));
    tap();
    EXPECT_EQ(Take(), (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(l->Remove(second)); // already gone
    EXPECT_TRUE(l->Remove(third));
    EXPECT_GT(third, second); // ids are never handed out twice

    // Stop listening, start again later (a button that rests after each tap).
    l->RemoveAll();
    tap();
    EXPECT_TRUE(Take().empty());
    l->AddClick([&](GameObject*) { log.push_back("again"); });
    tap();
    EXPECT_EQ(Take(), (std::vector<std::string>{"again"}));
}

TEST_F(UiListeners, AListenerMayDestroyItsOwnObject) {
    for (bool immediate : {false, true}) {
        GameObject* go = Box("dialog", nullptr, {0, 0}, {100, 100});
        UIListener* l = UIListener::Get(go);
        l->AddClick([&, immediate](GameObject* self) {
            log.push_back("close");
            if (immediate) engine.DestroyImmediate(self);
            else engine.Destroy(self);
        });
        l->AddClick([&, immediate](GameObject*) {
            // Destroy takes effect at the end of the frame, so the rest of this click still runs.
            log.push_back(immediate ? "after immediate" : "after deferred");
        });
        Down({0, 0});
        Up({0, 0});
        Run();
        std::vector<std::string> expected = {"close"};
        if (!immediate) expected.push_back("after deferred");
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(engine.Find("UI/dialog"), nullptr);
        EXPECT_EQ(Under({0, 0}), "");
    }
    // Press listeners of an object destroyed by its press get no release.
    GameObject* go = Box("trap", nullptr, {0, 0}, {100, 100});
    UIListener::Get(go)->AddPress([&](GameObject* self, bool down) {
        log.push_back(down ? "press" : "release");
        engine.DestroyImmediate(self);
    });
    Down({0, 0});
    Up({0, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"press"}));
}

// A finger that dragged something is no click when lifted; its press listeners still hear it go.
TEST_F(UiListeners, ACancelledClickIsOnlyAPressAndARelease) {
    Button("button", {0, 0});
    Down({0, 0});
    Run();
    ui->CancelClick(0);
    ui->CancelClick(3); // a finger that presses nothing: nothing happens
    Up({0, 0});
    Down({0, 0}); // the next press clicks again
    Up({0, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"button:press", "button:release", "button:press", "button:release",
                                                "button:click"}));
}

TEST_F(UiListeners, WorldObjectsGetListenersThroughTheGamesPicker) {
    auto* dino = engine.CreateGameObject("dino"); // a scene object, not below the UIRoot
    UIListener::Get(dino)->AddClick([&](GameObject*) { log.push_back("dino:click"); });
    ui->SetWorldPicker([&](Vec2 screen) -> GameObject* { return screen.x > 640 ? dino : nullptr; });
    Button("button", {300, 0});

    Down({200, 0});
    Up({200, 0});
    Down({300, 0}); // the button lies over the dinosaur: the UI comes first
    Up({300, 0});
    Down({-200, 0});
    Up({-200, 0});
    Run();
    EXPECT_EQ(Take(), (std::vector<std::string>{"dino:click", "button:press", "button:release", "button:click"}));
    EXPECT_FALSE(ui->IsPointerOverUI(Px({200, 0}))); // a world object is not UI
}
