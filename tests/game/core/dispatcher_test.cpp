// The event dispatcher: ids, newest-first order, one-shot listeners and their stale ids, changes
// made by listeners during a call, typed arguments, the queue and the record pools.
#include "game/core/Dispatcher.hpp"

#include "engine/core/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using ZUVEventSystem::Dispatcher;

namespace {
// Two unrelated component kinds, so that a listener for one can be offered the other.
struct Heli : sky::Component {};
struct Dino : sky::Component {};
} // namespace

TEST(Dispatcher, IdsStartAt4712AndAreNeverReused) {
    Dispatcher d;
    EXPECT_EQ(d.On("a", [] {}), 4712);
    EXPECT_EQ(d.On("b", [] {}), 4713);
    // This listener gets 4714. It is released by the trigger and 4712 is cancelled, yet the next
    // id is 4715: neither a freed record nor a gap brings an old number back.
    const int oneShot = d.On("c", []() -> bool { return false; });
    d.Trigger("c");
    EXPECT_TRUE(d.Cancel(4712));
    // Released and cancelled ids are gone for good; counting carries on.
    EXPECT_EQ(d.On("a", [] {}), oneShot + 1);
}

TEST(Dispatcher, NewestListenerIsCalledFirst) {
    Dispatcher d;
    std::string order;
    d.On("e", [&] { order += "A"; });
    d.On("e", [&] { order += "B"; });
    d.On("e", [&] { order += "C"; });
    d.On("other", [&] { order += "X"; });
    d.Trigger("e");
    EXPECT_EQ(order, "CBA");
    d.Trigger("nobody listens"); // does nothing
    EXPECT_EQ(order, "CBA");
}

TEST(Dispatcher, AListenerAnsweringFalseIsCalledOnceAndItsStaleIdGoesOnTheNextCall) {
    Dispatcher d;
    int keeps = 0, once = 0;
    const int keeper = d.On("e", [&] { ++keeps; });
    // The bool result is what makes a listener one-shot: false releases it after the call. The
    // listener above returns nothing and stays.
    const int oneShot = d.On("e", [&]() -> bool { ++once; return false; });

    d.Trigger("e");
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(d.IsLive(oneShot));
    // Released, but its id stays in the list until the next call of the event finds it dead.
    EXPECT_EQ(*d.ListenerIds("e"), (std::vector<int>{keeper, oneShot}));

    // This call walks the list from the newest id, finds the released one dead, drops it without
    // calling it and goes on to the keeper.
    d.Trigger("e");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(keeps, 2);
    EXPECT_EQ(*d.ListenerIds("e"), (std::vector<int>{keeper}));
}

TEST(Dispatcher, AnEventWhoseOnlyListenerLeftKeepsAStaleListUntilTriggeredAgain) {
    Dispatcher d;
    d.On("e", []() -> bool { return false; });
    d.Trigger("e");
    // ListenerIds gives a pointer that is null when the event has no list. The list outlives its
    // last listener by one call, and the next trigger removes the emptied list itself.
    ASSERT_NE(d.ListenerIds("e"), nullptr);
    EXPECT_EQ(d.ListenerIds("e")->size(), 1u);
    d.Trigger("e");
    EXPECT_EQ(d.ListenerIds("e"), nullptr);
}

TEST(Dispatcher, AListenerAddedDuringACallWaitsForTheNextCall) {
    Dispatcher d;
    int added = 0;
    bool once = true;
    d.On("e", [&] {
        // The flag limits this to one new listener. Without it each trigger would add another, and
        // the counts below would no longer show when the first one is reached.
        if (once) d.On("e", [&] { ++added; });
        once = false;
    });
    d.Trigger("e");
    EXPECT_EQ(added, 0);
    d.Trigger("e");
    EXPECT_EQ(added, 1);
}

TEST(Dispatcher, CancellingDuringACallSkipsOlderListenersAndIsSafeForTheCallerItself) {
    Dispatcher d;
    std::string order;
    int self = 0;
    const int oldest = d.On("e", [&] { order += "A"; });
    d.On("e", [&] { order += "B"; });
    // The listener captures self by reference because its own id is known only after On has
    // returned. Trace: C cancels A and itself, finishes with "c", then B runs and the dead A is
    // skipped.
    self = d.On("e", [&] {
        order += "C";
        d.Cancel(oldest);
        d.Cancel(self); // its own record must survive until it returns
        order += "c";
    });
    d.Trigger("e");
    EXPECT_EQ(order, "CcB");
    d.Trigger("e");
    EXPECT_EQ(order, "CcBB");
    EXPECT_EQ(d.ListenerIds("e")->size(), 1u);
}

TEST(Dispatcher, TriggeringTheSameEventFromItsOwnListenerKeepsOrderAndCleanUp) {
    Dispatcher d;
    std::string order;
    int depth = 0;
    d.On("e", [&] { order += "A"; });
    d.On("e", [&]() -> bool {
        order += "B";
        // Only the first run triggers again, which stops the nesting at two levels. The inner run
        // of B answers false while the outer one is still active, and the outer then answers false
        // as well, so releasing the same listener twice must do no harm.
        if (depth++ == 0) d.Trigger("e");
        return false;
    });
    d.Trigger("e");
    // Outer: B (triggers inner: B again, A), then A.
    EXPECT_EQ(order, "BBAA");
    // B is gone by now, so only A adds to the text.
    d.Trigger("e");
    EXPECT_EQ(order, "BBAAA");
    EXPECT_EQ(d.ListenerIds("e")->size(), 1u);
}

TEST(Dispatcher, TypedListenersGetDefaultsForMissingOrMistypedArguments) {
    sky::Engine engine;
    Heli* heli = engine.CreateGameObject("heli")->AddComponent<Heli>();
    Dispatcher d;

    std::vector<bool> shown;
    d.On("arrowControl", [&](bool show) { shown.push_back(show); });
    d.Trigger("arrowControl");
    d.Trigger("arrowControl", true);
    d.Trigger("arrowControl", 1); // an int is not a bool
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));

    std::vector<sky::Component*> components;
    std::vector<Heli*> helis;
    // The type is spelled out to ask for the base class. Such a listener accepts any component,
    // while the one below takes only a Heli.
    d.On<sky::Component*>("obj", [&](sky::Component* c) { components.push_back(c); });
    d.On("obj", [&](Heli* h) { helis.push_back(h); });
    d.Trigger("obj", heli);
    d.Trigger("obj", std::string("not an object"));
    d.Trigger("obj");
    d.Trigger("obj", sky::Ref<Heli>(heli));
    // One entry per trigger: the raw pointer, a string that is no object, a missing argument, and
    // a Ref that is turned back into its pointer. A wrong type does not stop the call; the
    // listener still runs with null and has to expect it.
    EXPECT_EQ(components, (std::vector<sky::Component*>{heli, nullptr, nullptr, heli}));
    EXPECT_EQ(helis, (std::vector<Heli*>{heli, nullptr, nullptr, heli}));

    // A component of another kind reaches a Dino listener as null.
    Dino* seen = reinterpret_cast<Dino*>(1);
    // The variable starts with an impossible address that is never followed, so finding null
    // proves the listener was really called.
    d.On("dino", [&](Dino* dino) { seen = dino; });
    d.Trigger("dino", heli);
    EXPECT_EQ(seen, nullptr);

    std::vector<std::string> calls;
    d.On("three", [&](int n, const std::string& text, float f) {
        calls.push_back(std::to_string(n) + "|" + text + "|" + std::to_string(f));
    });
    d.Trigger("three", 7, "seven", 7.5f);
    d.Trigger("three", 7.0, 7, "x"); // each of the wrong type
    d.Trigger("three", 1);
    d.Trigger("three", 2, std::string_view("view"));
    // Each argument is judged alone. In the second call 7.0 is no int, 7 is no text and "x" is no
    // float, which leaves 0, empty text and 0. A string_view is accepted where a string is wanted.
    EXPECT_EQ(calls, (std::vector<std::string>{"7|seven|7.500000", "0||0.000000", "1||0.000000", "2|view|0.000000"}));

    // Arguments beyond the listener's own are ignored.
    int plain = 0;
    d.On("FinishMove", [&] { ++plain; });
    d.Trigger("FinishMove", true, 2, "three");
    EXPECT_EQ(plain, 1);
}

TEST(Dispatcher, QueuedEventsAreDeliveredOldestFirstIncludingOnesQueuedMeanwhile) {
    Dispatcher d;
    std::string order;
    d.On("A", [&] {
        order += "A";
        // Joins the end of the queue while it is being drained. The queue goes from A, B to B, C,
        // and the same DispatchPending call delivers C as well.
        d.Dispatch("C");
    });
    d.On("B", [&] { order += "B"; });
    d.On("C", [&] { order += "C"; });
    d.Dispatch("A");
    d.Dispatch("B");
    EXPECT_EQ(order, ""); // nothing until drained
    d.DispatchPending();
    EXPECT_EQ(order, "ABC");
    d.DispatchPending();
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(d.PendingCount(), 0u);
}

TEST(Dispatcher, QueuedRecordsAreReusedWithoutTheirOldArguments) {
    Dispatcher d;
    std::vector<std::string> got;
    d.On("e", [&](int a, std::string b, bool c) { got.push_back(std::to_string(a) + b + (c ? "T" : "F")); });
    d.Dispatch("e", 5, "x", true);
    d.DispatchPending();
    EXPECT_EQ(d.FreeDispatchCount(), 1u);
    d.Dispatch("e");
    EXPECT_EQ(d.FreeDispatchCount(), 0u); // the record was taken back off the free stack
    d.DispatchPending();
    // The second event carried no arguments, so the defaults 0, empty text and false give "0F".
    // Leftovers in the reused record would have given "5xT" again.
    EXPECT_EQ(got, (std::vector<std::string>{"5xT", "0F"}));
}

TEST(Dispatcher, ReleasedListenerRecordsAreReusedButCancelledOnesAreNot) {
    Dispatcher d;
    d.On("e", []() -> bool { return false; });
    d.Trigger("e");
    EXPECT_EQ(d.FreeListenCount(), 1u);
    // Takes the record that the one-shot listener gave back, which empties the free stack. The id
    // is still a new one; only the record is reused.
    const int id = d.On("f", [] {});
    EXPECT_EQ(d.FreeListenCount(), 0u);
    EXPECT_TRUE(d.Cancel(id));
    // A cancelled listener's record does not return to the free stack, so the count stays at 0
    // here, unlike after the release above.
    EXPECT_EQ(d.FreeListenCount(), 0u);
}

TEST(Dispatcher, CancelAnswersWhetherALiveListenerWasRemoved) {
    Dispatcher d;
    int calls = 0;
    const int id = d.On("e", [&] { ++calls; });
    EXPECT_TRUE(d.Cancel(id));
    EXPECT_FALSE(d.Cancel(id));
    // An id that was never handed out gets the same answer as one already cancelled, so callers
    // cannot tell the two apart.
    EXPECT_FALSE(d.Cancel(12345));
    d.Trigger("e");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(d.ListenerIds("e"), nullptr); // the dead id was dropped by that call
}

TEST(Dispatcher, AQueuedObjectDestroyedBeforeDeliveryArrivesAsNull) {
    sky::Engine engine;
    Heli* heli = engine.CreateGameObject("heli")->AddComponent<Heli>();
    Dispatcher d;
    Heli* got = reinterpret_cast<Heli*>(1);
    d.On("e", [&](Heli* h) { got = h; });
    d.Dispatch("e", heli);
    // The object dies while the event still waits in the queue. The queued argument has to notice
    // this, as a plain stored pointer would reach the listener dangling. The listener is called
    // all the same, with null.
    engine.DestroyImmediate(heli->GetGameObject());
    d.DispatchPending();
    EXPECT_EQ(got, nullptr);
}
