#pragma once
// What a state of a FiniteStateMachine does when it becomes current, stops being current, and on
// every tick while current.
#include <optional>
#include <string>

class IState {
public:
    virtual ~IState() = default;
    /// The state has just become current (it is already on top of the stack). `prevState` names the
    /// state that was left, or is empty when there was none (the machine's first tick).
    virtual void OnEnter(const std::optional<std::string>& prevState) = 0;
    /// The state is about to stop being current (it is still on top of the stack). `nextState` names
    /// the state that follows, or is empty when none does.
    virtual void OnExit(const std::optional<std::string>& nextState) = 0;
    /// One tick while current. Calling the machine's Enter from here is the normal way to move on.
    virtual void OnUpdate() = 0;
};
