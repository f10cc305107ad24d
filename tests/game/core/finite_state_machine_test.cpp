// The stack state machine: the first tick, entering, pushing and popping with the names each state
// is told, events, re-entry from state callbacks, and every caller error.
#include "game/core/FiniteStateMachine.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An absent name becomes the text "null", so an expected journal line can show that a callback was
// told nothing.
std::string Name(const std::optional<std::string>& n) { return n ? *n : "null"; }

// Writes every call into a shared journal, "idle.OnEnter(null)", and checks what is current.
struct Journal : IState {
    // Keeps references to the journal and the machine, so both must outlive the state.
    Journal(std::string name, std::vector<std::string>& log, FiniteStateMachine& fsm)
        : name(std::move(name)), log(log), fsm(fsm) {}
    // The line is written before the hook runs, so whatever the hook makes the machine do lands
    // after it in the journal.
    void OnEnter(const std::optional<std::string>& prev) override {
        log.push_back(name + ".OnEnter(" + Name(prev) + ")");
        // The &= makes a mismatch stick: one callback run while another state, or none, is on top
        // leaves the flag false for good. The pointer is tested first because the stack may be
        // empty.
        onTopDuringCallbacks &= fsm.CurrentState() && fsm.CurrentState()->StateName() == name;
        if (onEnter) onEnter();
    }
    void OnExit(const std::optional<std::string>& next) override {
        log.push_back(name + ".OnExit(" + Name(next) + ")");
        onTopDuringCallbacks &= fsm.CurrentState() && fsm.CurrentState()->StateName() == name;
    }
    void OnUpdate() override {
        // Logged before the hook, so a transition made inside it reads as "idle.OnUpdate", then
        // "idle.OnExit(help)".
        log.push_back(name + ".OnUpdate");
        if (onUpdate) onUpdate();
    }
    std::string name;
    std::vector<std::string>& log;
    FiniteStateMachine& fsm;
    // Empty by default. A test sets one to call back into the machine from inside a callback.
    std::function<void()> onUpdate, onEnter;
    bool onTopDuringCallbacks = true;
};

// Reaches the protected Pop(newName).
struct OpenMachine : FiniteStateMachine {
    using FiniteStateMachine::Pop;
};

using Log = std::vector<std::string>;

// A machine and the journal its states write to.
struct Rig {
    // The registered name and the journal's own name are the same string, which the on-top check
    // relies on when it compares with StateName(). Order of calls matters: without an EntryPoint
    // call, the first state added is the one the first tick enters.
    std::shared_ptr<Journal> Add(const std::string& name) {
        auto s = std::make_shared<Journal>(name, log, fsm);
        fsm.Register(name, s);
        return s;
    }
    // Hands out the lines and leaves the journal empty, so each comparison covers just the calls
    // since the previous Take.
    Log Take() { return std::exchange(log, {}); }

    // Declared before the machine and so destroyed after it, because the states write through a
    // reference to it.
    Log log;
    OpenMachine fsm;
};

// Deriving from Rig lets test bodies use Add, Take, log and fsm directly. The framework builds a
// new fixture for each test, so every test starts with no states and an empty stack.
class Machine : public ::testing::Test, protected Rig {
protected:
    // Errors are still counted while the echo is off, and the tests of caller errors depend on
    // that. The setting is static, so TearDown has to switch it back.
    void SetUp() override { sky::Log::SetEcho(false); }
    void TearDown() override { sky::Log::SetEcho(true); }
};

} // namespace

TEST_F(Machine, FirstTickEntersTheFirstRegisteredStateAndTicksIt) {
    Add("idle");
    Add("help");
    // Registering makes nothing current; a state gets on the stack in Update at the earliest here.
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    fsm.Update();
    EXPECT_EQ(Take(), (Log{"idle.OnEnter(null)", "idle.OnUpdate"}));
    fsm.Update();
    EXPECT_EQ(Take(), (Log{"idle.OnUpdate"}));

    // A second machine writing to the same journal. EntryPoint outranks registration order: "a" is
    // registered first, yet "b" is entered.
    OpenMachine other;
    auto a = std::make_shared<Journal>("a", log, other);
    auto b = std::make_shared<Journal>("b", log, other);
    other.Register("a", a);
    other.Register("b", b);
    other.EntryPoint("b");
    other.Update();
    EXPECT_EQ(Take(), (Log{"b.OnEnter(null)", "b.OnUpdate"}));
}

TEST_F(Machine, EnterReplacesTheCurrentStateTellingEachTheOther) {
    auto idle = Add("idle");
    auto help = Add("help");
    fsm.Update();
    // Drops the lines of the first tick so that the next comparison starts with Enter.
    Take();
    fsm.Enter("help");
    EXPECT_EQ(Take(), (Log{"idle.OnExit(help)", "help.OnEnter(idle)"}));
    // Enter swaps the top instead of stacking on it, so the depth stays at one.
    EXPECT_EQ(fsm.StackNames(), (std::vector<std::string>{"help"}));
    fsm.Enter("help"); // no guard: the same state is left and entered again
    EXPECT_EQ(Take(), (Log{"help.OnExit(help)", "help.OnEnter(help)"}));
    // Holds for both callbacks of a switch: the leaving state is still on top during its OnExit,
    // and the new one is already on top during its OnEnter.
    EXPECT_TRUE(idle->onTopDuringCallbacks);
    EXPECT_TRUE(help->onTopDuringCallbacks);
}

TEST_F(Machine, PushPassesThePreviousNameOnlyWhenTwoOrMoreAreStacked) {
    Add("a");
    Add("b");
    Add("c");
    fsm.Update();
    Take();
    fsm.Push("b"); // one stacked: the previous name handed on is null
    EXPECT_EQ(Take(), (Log{"b.OnEnter(null)"}));
    fsm.Push("c"); // two stacked: the top's name
    EXPECT_EQ(Take(), (Log{"c.OnEnter(b)"}));
    // An explicit second argument replaces the computed name. With three stacked, the state would
    // otherwise be told "c".
    fsm.Push("a", std::string("told"));
    EXPECT_EQ(Take(), (Log{"a.OnEnter(told)"}));
    // Names are listed from the bottom up, and one state may be stacked twice. The covered states
    // got no OnExit from any of these pushes, as the journals above show.
    EXPECT_EQ(fsm.StackNames(), (std::vector<std::string>{"a", "b", "c", "a"}));
}

TEST_F(Machine, PopTellsTheLeavingStateWhoIsCurrentAgainAndTheEmptyStackReentersTheEntryPoint) {
    Add("a");
    Add("b");
    fsm.Update();
    fsm.Push("b");
    Take();
    fsm.Pop();
    EXPECT_EQ(Take(), (Log{"b.OnExit(a)"})); // "a" gets no OnEnter
    EXPECT_EQ(fsm.CurrentState()->StateName(), "a");
    // Nothing is left beneath "a", so its OnExit is told null and the stack becomes empty.
    fsm.Pop();
    EXPECT_EQ(Take(), (Log{"a.OnExit(null)"}));
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    // An empty stack is treated like the first tick: the entry point is entered with a null
    // previous name and ticked in the same call.
    fsm.Update();
    EXPECT_EQ(Take(), (Log{"a.OnEnter(null)", "a.OnUpdate"}));
}

TEST_F(Machine, PopWithANameTellsThatNameAndReturnsTheRemovedState) {
    Add("a");
    Add("b");
    fsm.Update();
    fsm.Push("b");
    Take();
    // "a" lies beneath and would normally be the name told; the given "x" takes its place. The
    // return value names the removed state, not the one now current.
    EXPECT_EQ(fsm.Pop(std::string("x")), std::optional<std::string>("b"));
    EXPECT_EQ(Take(), (Log{"b.OnExit(x)"}));
}

TEST_F(Machine, EventsEnterPushPopOrRunTheirCallback) {
    Add("a");
    Add("b");
    Add("c");
    // Enter and Push hand back something that takes another On, so several events of one state can
    // be declared in a chain.
    fsm.State("a")->On("toB").Enter("b").On("pushC").Push("c");
    fsm.State("c")->On("back").Pop();
    fsm.Update();
    Take();

    // Events are looked up in the current state. "back" belongs to "c" and works once "c" is on
    // top; after the pop "a" is current again and its "toB" can be triggered.
    fsm.Trigger("pushC");
    EXPECT_EQ(Take(), (Log{"c.OnEnter(a)"})); // "a" gets no OnExit
    fsm.Trigger("back");
    EXPECT_EQ(Take(), (Log{"c.OnExit(a)"}));
    fsm.Trigger("toB");
    EXPECT_EQ(Take(), (Log{"a.OnExit(b)", "b.OnEnter(a)"}));
}

TEST_F(Machine, ACallbackEventGetsItsArgumentsConvertedAndNullForObjectsOfAnotherKind) {
    struct Heli : sky::Component {};
    sky::Engine engine;
    Heli* heli = engine.CreateGameObject("heli")->AddComponent<Heli>();
    Add("a");
    std::vector<Heli*> seen;
    std::vector<std::string> pairs;
    // The first event takes its argument type from the lambda, the second spells its types out.
    // Both lambdas capture locals by reference, so these must live until the last Trigger.
    fsm.State("a")
        ->On("obj", [&](Heli* h) { seen.push_back(h); })
        .On<int, bool>("pair", [&](int n, bool b) -> bool {
            pairs.push_back(std::to_string(n) + (b ? "T" : "F"));
            return false; // ignored: the event stays
        });
    fsm.Update();
    // A missing argument and a double both reach the pointer parameter as null; the callback runs
    // in either case.
    fsm.Trigger("obj");
    fsm.Trigger("obj", 3.5);
    fsm.Trigger("obj", heli);
    fsm.Trigger("pair", 4, true);
    // Text is not parsed into a number: the int becomes 0, and the bool that was not passed
    // becomes false, which gives "0F".
    fsm.Trigger("pair", "4");
    EXPECT_EQ(seen, (std::vector<Heli*>{nullptr, nullptr, heli}));
    EXPECT_EQ(pairs, (std::vector<std::string>{"4T", "0F"}));
}

TEST_F(Machine, AnUpdateThatEntersTheNextStateLeavesTheStackConsistent) {
    auto idle = Add("idle");
    auto help = Add("help");
    // Switches state while the machine is still inside Update for "idle".
    idle->onUpdate = [&] { fsm.Enter("help"); };
    // By the time "help" is entered, "idle" is already gone, so there is no moment with both on
    // the stack.
    help->onEnter = [&] { EXPECT_EQ(fsm.StackNames(), (std::vector<std::string>{"help"})); };
    fsm.Update();
    // "help" is entered but not ticked by the Update that was running; its first OnUpdate comes
    // with the next call.
    EXPECT_EQ(Take(), (Log{"idle.OnEnter(null)", "idle.OnUpdate", "idle.OnExit(help)", "help.OnEnter(idle)"}));
    fsm.Update();
    EXPECT_EQ(Take(), (Log{"help.OnUpdate"}));
}

TEST_F(Machine, CallerErrorsAreLoggedAndChangeNothing) {
    // The preparation is kept apart from the act so that the baseline can be taken between them
    // and only the act is measured.
    struct Case {
        const char* what;
        std::function<void(Rig&)> setUp;
        std::function<void(Rig&)> act;
    };
    // Registers without ticking, which leaves the stack empty.
    auto twoStates = [](Rig& m) {
        m.Add("a");
        m.Add("b");
    };
    // After the one tick the stack holds just "a". The helper is captured by copy, since the
    // stored function may be called after a reference would have been enough only within this
    // body.
    auto running = [twoStates](Rig& m) {
        twoStates(m);
        m.fsm.Update();
    };
    // Each act has to log exactly one error. In the entry point case the unknown name is set
    // during preparation, so the counted error comes from the tick.
    const std::vector<Case> cases = {
        {"a second state of one name", running, [](Rig& m) { m.fsm.Register("a", std::make_shared<Journal>("a2", m.log, m.fsm)); }},
        {"a state without an object", running, [](Rig& m) { m.fsm.Register("z", nullptr); }},
        {"looking up an unknown name", running, [](Rig& m) { EXPECT_EQ(m.fsm.State("z"), nullptr); }},
        {"entering an unknown name", running, [](Rig& m) { m.fsm.Enter("z"); }},
        {"pushing an unknown name", running, [](Rig& m) { m.fsm.Push("z"); }},
        {"a tick whose entry point is not registered", [twoStates](Rig& m) { twoStates(m); m.fsm.EntryPoint("z"); },
         [](Rig& m) { m.fsm.Update(); }},
        {"a tick with no states at all", [](Rig&) {}, [](Rig& m) { m.fsm.Update(); }},
        {"entering with an empty stack", twoStates, [](Rig& m) { m.fsm.Enter("a"); }},
        {"popping with an empty stack", twoStates, [](Rig& m) { EXPECT_EQ(m.fsm.Pop(std::nullopt), std::nullopt); }},
        {"a second event of one name", running, [](Rig& m) { m.fsm.State("a")->On("e").Enter("b"); }},
        {"an event the current state did not declare", running, [](Rig& m) { m.fsm.Trigger("nope", 1); }},
        {"triggering with no current state", twoStates, [](Rig& m) { m.fsm.Trigger("e"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig m;
        c.setUp(m);
        // Looking up "a" is itself an error in the case with no states, so this has to stand
        // before the error count is read.
        if (FSState* a = m.fsm.State("a")) a->On("e"); // declared first; the duplicate case adds a second
        const auto stack = m.fsm.StackNames();
        m.Take();
        // The count runs on across cases, so only the difference says anything about this one.
        const auto errors = sky::Log::Count(sky::LogLevel::Error);
        c.act(m);
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
        EXPECT_EQ(m.fsm.StackNames(), stack);
        // An empty journal means no state was entered, left or ticked by the refused call.
        EXPECT_EQ(m.Take(), Log{});
    }
}

TEST_F(Machine, TheFirstRegistrationOfANameAndTheFirstEventOfANameStay) {
    auto first = Add("a");
    Add("b");
    // The refused object has another journal name, so it would show up as "impostor" had it
    // replaced the first.
    fsm.Register("a", std::make_shared<Journal>("impostor", log, fsm));
    EXPECT_EQ(fsm.State("a")->StateObject(), first.get());

    int firstCalls = 0, secondCalls = 0;
    // The second On is refused but still returns something to chain on, and the callback of the
    // first stays in place.
    fsm.State("a")->On("e", [&] { ++firstCalls; }).On("e", [&] { ++secondCalls; });
    fsm.State("a")->On("e").Enter("b"); // refused, and chaining on it is harmless
    fsm.Update();
    // One call of the first callback and an unchanged state show that neither the second callback
    // nor the chained Enter("b") was attached to "e".
    fsm.Trigger("e");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(fsm.CurrentState()->StateName(), "a");
}

TEST_F(Machine, AMissingEntryPointIsReportedOnceNotEveryTick) {
    Add("a");
    fsm.EntryPoint("z");
    const auto errors = sky::Log::Count(sky::LogLevel::Error);
    // Fifty ticks fail for the same reason, yet the count goes up by one.
    for (int i = 0; i < 50; ++i) fsm.Update();
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), errors + 1);
    // The machine recovers from the failed ticks: once a registered name is set, the next Update
    // enters it as a first tick would.
    fsm.EntryPoint("a");
    fsm.Update();
    EXPECT_EQ(Take(), (Log{"a.OnEnter(null)", "a.OnUpdate"}));
}
