// Gesture recognition from raw input: sequences read from a scripted input file, several fingers,
// who receives the calls, the global switch and listeners that change the listener set mid-call.
#include "engine/input/input_system.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace sky;

namespace {

const char* KindName(GestureKind k) {
    switch (k) {
    case GestureKind::FingerDown: return "down";
    case GestureKind::FingerUp: return "up";
    case GestureKind::Tap: return "tap";
    case GestureKind::DragStart: return "dragstart";
    case GestureKind::Drag: return "drag";
    case GestureKind::DragEnd: return "dragend";
    }
    return "?";
}

struct Recorder : Component, GestureListener {
    std::string name = "r";
    std::vector<Gesture> got;
    std::vector<std::string>* log = nullptr; // shared call order across recorders
    std::function<void(const Gesture&)> onAny;

    void Note(const Gesture& g) {
        got.push_back(g);
        if (log) log->push_back(name + ":" + KindName(g.kind));
        if (onAny) onAny(g);
    }
    void OnFingerDown(const Gesture& g) override { Note(g); }
    void OnFingerUp(const Gesture& g) override { Note(g); }
    void OnTap(const Gesture& g) override { Note(g); }
    void OnDragStart(const Gesture& g) override { Note(g); }
    void OnDrag(const Gesture& g) override { Note(g); }
    void OnDragEnd(const Gesture& g) override { Note(g); }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& g : got) out.push_back(std::string(KindName(g.kind)) + std::to_string(g.finger));
        return out;
    }
    const Gesture* First(GestureKind k, int finger = 0) const {
        for (auto& g : got)
            if (g.kind == k && g.finger == finger) return &g;
        return nullptr;
    }
};

class Gestures : public ::testing::Test {
protected:
    Gestures() {
        input = engine.AddSystem(std::make_unique<InputSystem>(engine));
        engine.Input().SetScreenSize({1280, 720}); // tolerance 0.03 * 720 = 21.6 px
    }
    void RunFor(double seconds) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
    }
    void Push(InputEvent::Type type, double t, Vec2 at, int finger = 0) {
        InputEvent e;
        e.type = type;
        e.time = t;
        e.position = at;
        e.finger = finger;
        engine.Input().Push(e);
    }
    Recorder* MakeRecognizerObject(const std::string& name) {
        auto* go = engine.CreateGameObject(name);
        go->AddComponent<GestureRecognizer>();
        auto* r = go->AddComponent<Recorder>();
        r->name = name;
        return r;
    }

    Engine engine;
    InputSystem* input = nullptr;
};

} // namespace

TEST_F(Gestures, ScriptedSequencesGiveTapsDragsAndTwoFingers) {
    Recorder* r = MakeRecognizerObject("helper");
    std::string error;
    ASSERT_TRUE(engine.Input().LoadScript(SKYLIFT_TEST_FIXTURES "/gestures.json", error)) << error;
    RunFor(3.5);

    EXPECT_EQ(r->Kinds(), (std::vector<std::string>{
                              // a short press that moved 5 px: a tap, after the lift
                              "down0", "up0", "tap0",
                              // 10 px stays a press; 60 px starts a drag; the lift ends it, no tap
                              "down0", "dragstart0", "drag0", "dragend0", "up0",
                              // a second finger taps while the first is held, then the first taps
                              "down0", "down1", "up1", "tap1", "up0", "tap0",
                              // held 0.8 s without moving: too long for a tap
                              "down0", "up0",
                              // strayed out and came back: still a drag, never a tap
                              "down0", "dragstart0", "drag0", "dragend0", "up0"}));

    const Gesture* tap = r->First(GestureKind::Tap);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->position, Vec2(105, 102));
    EXPECT_EQ(tap->startPosition, Vec2(100, 100));
    EXPECT_NEAR(tap->elapsed, 0.1f, 1e-4);
    EXPECT_DOUBLE_EQ(tap->startTime, 0.1);

    const Gesture* start = r->First(GestureKind::DragStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->delta, Vec2(60, 0)); // measured from where the finger went down
    EXPECT_EQ(start->startPosition, Vec2(200, 200));
    const Gesture* drag = r->First(GestureKind::Drag);
    EXPECT_EQ(drag->delta, Vec2(40, 20)); // since the previous event
    EXPECT_EQ(drag->position, Vec2(300, 220));
    EXPECT_NEAR(drag->elapsed, 0.15f, 1e-4);

    const Gesture* second = r->First(GestureKind::FingerDown, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fingerCount, 2);
    EXPECT_EQ(second->position, Vec2(900, 600));
    const Gesture* secondUp = r->First(GestureKind::FingerUp, 1);
    EXPECT_EQ(secondUp->fingerCount, 1); // the first finger is still down
}

TEST_F(Gestures, TouchesListFingersOnTheScreenOnly) {
    Push(InputEvent::Type::Down, 0.01, {10, 20}, 0);
    Push(InputEvent::Type::Down, 0.01, {30, 40}, 3);
    RunFor(1.0 / 60);
    auto touches = input->Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].finger, 0);
    EXPECT_EQ(touches[1].finger, 3);
    EXPECT_EQ(touches[1].position, Vec2(30, 40));

    // In the frame of its lift a finger no longer touches, although the raw queue still lists it.
    Recorder* r = MakeRecognizerObject("watcher");
    std::vector<std::size_t> seenAtUp;
    r->onAny = [&](const Gesture& g) {
        if (g.kind == GestureKind::FingerUp) seenAtUp.push_back(input->Touches().size());
    };
    Push(InputEvent::Type::Move, 0.03, {50, 60}, 3);
    Push(InputEvent::Type::Up, 0.03, {50, 60}, 0);
    RunFor(1.0 / 60);
    touches = input->Touches();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].finger, 3);
    EXPECT_EQ(touches[0].position, Vec2(50, 60));
    EXPECT_EQ(seenAtUp, (std::vector<std::size_t>{1}));
}

TEST_F(Gestures, RecognizerObjectAndSubscribersReceiveOthersDoNot) {
    std::vector<std::string> log;
    Recorder* onRecognizer = MakeRecognizerObject("helper");
    onRecognizer->log = &log;

    auto* plain = engine.CreateGameObject("plain")->AddComponent<Recorder>();
    plain->name = "plain";
    plain->log = &log;

    auto* subscriber = engine.CreateGameObject("balloon")->AddComponent<Recorder>();
    subscriber->name = "balloon";
    subscriber->log = &log;
    input->Subscribe(subscriber);
    input->Subscribe(subscriber); // twice changes nothing
    input->Subscribe(onRecognizer); // already reached through its recognizer: still called once

    auto* tapsOff = engine.CreateGameObject("dragsOnly");
    tapsOff->AddComponent<GestureRecognizer>()->tap = false;
    auto* dragsOnly = tapsOff->AddComponent<Recorder>();
    dragsOnly->name = "dragsOnly";

    auto* disabledGo = engine.CreateGameObject("disabled");
    disabledGo->AddComponent<GestureRecognizer>();
    auto* disabled = disabledGo->AddComponent<Recorder>();
    disabled->SetEnabled(false);

    Push(InputEvent::Type::Down, 0.01, {10, 10});
    Push(InputEvent::Type::Up, 0.02, {10, 10});
    RunFor(0.05);

    EXPECT_EQ(log, (std::vector<std::string>{"helper:down", "balloon:down", "helper:up", "balloon:up", "helper:tap",
                                             "balloon:tap"}));
    EXPECT_TRUE(plain->got.empty());
    EXPECT_EQ(dragsOnly->Kinds(), (std::vector<std::string>{"down0", "up0"}));
    EXPECT_TRUE(disabled->got.empty());

    input->Unsubscribe(subscriber);
    Push(InputEvent::Type::Down, 0.1, {10, 10});
    RunFor(0.05);
    EXPECT_EQ(subscriber->got.size(), 3u);
    EXPECT_EQ(onRecognizer->got.size(), 4u);
}

TEST_F(Gestures, GlobalSwitchSilencesEverythingAndIgnoresFingersAlreadyDown) {
    Recorder* r = MakeRecognizerObject("helper");
    Push(InputEvent::Type::Down, 0.01, {10, 10});
    RunFor(1.0 / 60);
    input->SetEnabled(false);
    EXPECT_TRUE(input->Touches().empty());
    Push(InputEvent::Type::Move, 0.05, {200, 10});
    Push(InputEvent::Type::Up, 0.06, {200, 10});
    Push(InputEvent::Type::Down, 0.10, {50, 50}, 1); // still down when input comes back on
    RunFor(0.15);
    EXPECT_EQ(r->Kinds(), (std::vector<std::string>{"down0"}));

    input->SetEnabled(true);
    EXPECT_EQ(input->Touches().size(), 1u);
    Push(InputEvent::Type::Up, 0.20, {50, 50}, 1); // began unseen: no lift, no tap
    Push(InputEvent::Type::Down, 0.25, {60, 60}, 1);
    Push(InputEvent::Type::Up, 0.30, {60, 60}, 1);
    RunFor(0.2);
    EXPECT_EQ(r->Kinds(), (std::vector<std::string>{"down0", "down1", "up1", "tap1"}));
}

TEST_F(Gestures, ListenersMayRemoveOthersOrSwitchInputOffMidGesture) {
    std::vector<std::string> log;
    Recorder* first = MakeRecognizerObject("first");
    first->log = &log;
    auto* victimGo = engine.CreateGameObject("victim");
    auto* victim = victimGo->AddComponent<Recorder>();
    victim->name = "victim";
    victim->log = &log;
    input->Subscribe(victim);
    auto* later = engine.CreateGameObject("later")->AddComponent<Recorder>();
    later->name = "later";
    later->log = &log;
    input->Subscribe(later);

    // On the first down the first listener unsubscribes the victim: it must not hear that down.
    first->onAny = [&](const Gesture& g) {
        if (g.kind == GestureKind::FingerDown && g.finger == 0) input->Unsubscribe(victim);
        if (g.kind == GestureKind::FingerDown && g.finger == 1) engine.DestroyImmediate(later->GetGameObject());
        if (g.kind == GestureKind::Tap && g.finger == 2) input->SetEnabled(false);
    };
    Push(InputEvent::Type::Down, 0.01, {10, 10}, 0);
    Push(InputEvent::Type::Down, 0.01, {90, 10}, 1);
    RunFor(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"first:down", "later:down", "first:down"}));

    // Switching input off inside a tap stops the rest of that tap and the frame's later events.
    log.clear();
    input->Subscribe(victim);
    Push(InputEvent::Type::Down, 0.05, {10, 10}, 2);
    Push(InputEvent::Type::Up, 0.06, {10, 10}, 2);
    Push(InputEvent::Type::Down, 0.06, {10, 10}, 4);
    RunFor(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:down", "victim:down", "first:up", "victim:up", "first:tap"}));
}

TEST_F(Gestures, GesturesCarryTheUiAnswer) {
    Recorder* r = MakeRecognizerObject("helper");
    input->SetOverUiTest([](Vec2 p) { return p.x < 100; }); // a button strip on the left
    Push(InputEvent::Type::Down, 0.01, {50, 10});
    Push(InputEvent::Type::Up, 0.02, {52, 10});
    Push(InputEvent::Type::Down, 0.05, {500, 10});
    RunFor(0.1);
    ASSERT_EQ(r->got.size(), 4u);
    EXPECT_TRUE(r->got[0].overUI);
    EXPECT_TRUE(r->got[2].overUI); // the tap
    EXPECT_FALSE(r->got[3].overUI);
}
