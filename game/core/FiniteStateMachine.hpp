#pragma once
// A small state machine with a stack of named states.
//
//     fsm.Register("idle", std::make_shared<IdleState>(*this));   // the first one is the entry point
//     fsm.Register("help", std::make_shared<HelpState>(*this));
//     fsm.Update();                                                // first tick enters "idle"
//     fsm.Enter("help");                                           // idle.OnExit, help.OnEnter
//
// States may declare named events that move the machine or run a callback:
//
//     fsm.State("idle")->On("spotted").Enter("help");
//     fsm.Trigger("spotted");
//
// Caller errors (an unknown state name, a second state or event of one name, popping or entering
// with nothing current, an event the current state did not declare) are written to the log as
// errors and change nothing. Main thread only; state callbacks may call back into the machine.
#include "game/core/EventArgs.hpp"
#include "game/core/IState.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FSState;
class FSEvent;

class FiniteStateMachine {
public:
    /// Bound to the machine's Enter.
    using EnterState = std::function<void(const std::string& stateName)>;
    /// Bound to the two-argument Push.
    using PushState = std::function<void(const std::string& stateName, const std::optional<std::string>& lastStateName)>;
    /// Bound to the public Pop.
    using PopState = std::function<void()>;

    FiniteStateMachine();
    ~FiniteStateMachine();
    // States hold callbacks bound to this machine: it cannot be copied or moved.
    FiniteStateMachine(const FiniteStateMachine&) = delete;
    FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

    /// The top of the stack; nullptr before the first tick and after the last state was popped.
    FSState* CurrentState() const;

    /// Adds a state under `stateName`; the first state registered also becomes the entry point.
    void Register(const std::string& stateName, std::shared_ptr<IState> stateObject);
    /// The registered state of that name (to declare its events); nullptr and an error if none.
    FSState* State(const std::string& stateName) const;
    /// The state the first tick (and the first tick after the stack emptied) enters.
    void EntryPoint(const std::string& startName);

    /// One tick: enters the entry point when no state is current, then ticks the current state.
    void Update();
    /// Replaces the current state by the named one (the same name again exits and re-enters it).
    void Enter(const std::string& stateName);
    /// Puts the named state on top of the current one, which gets no OnExit. The previous-state
    /// name handed to the new state is the current state's only when two or more are stacked.
    void Push(const std::string& newState);
    /// Puts the named state on top and hands it `lastStateName` as its previous state.
    void Push(const std::string& stateName, const std::optional<std::string>& lastStateName);
    /// Removes the current state; the one below becomes current again without an OnEnter.
    void Pop();

    /// Triggers an event declared by the current state, with up to three arguments.
    template <class... A> void Trigger(const std::string& eventName, A&&... params) {
        static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
        TriggerValues(eventName, ZUVEventSystem::MakeValue(std::forward<A>(params))...);
    }

    /// Names of the stacked states, bottom first (tests, the debug console).
    std::vector<std::string> StackNames() const;

protected:
    /// Removes the current state, handing `newName` to its OnExit as the next state (or, when empty,
    /// the name of the state that becomes current). Returns the removed state's name, or nothing
    /// (with an error) when no state is current.
    std::optional<std::string> Pop(const std::optional<std::string>& newName);

private:
    void TriggerValues(const std::string& eventName, const ZUVEventSystem::Value& p1 = {},
                       const ZUVEventSystem::Value& p2 = {}, const ZUVEventSystem::Value& p3 = {});
    FSState* Find(const std::string& stateName) const;

    std::map<std::string, std::unique_ptr<FSState>> mStates;
    std::optional<std::string> mEntryPoint;
    std::vector<FSState*> mStateStack; // back() is the top
    // A machine ticked every physics step without a usable entry point would repeat its error 50
    // times a second; it is said once until the states or the entry point change.
    bool mEntryErrorReported = false;
};

#include "game/core/FSState.hpp"
