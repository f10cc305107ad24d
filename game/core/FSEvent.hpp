#pragma once
// A named event declared by an FSState: when executed it enters, pushes or pops a state of the
// machine, or runs a callback.
#include "game/core/EventArgs.hpp"
#include "game/core/FiniteStateMachine.hpp"

#include <cstdint>
#include <optional>
#include <string>

class FSEvent {
public:
    enum class EventType : std::int32_t {
        NONE = 0,  // runs mAction, if there is one
        ENTER = 1, // the machine enters mTargetState
        PUSH = 2,  // the machine pushes mTargetState
        POP = 3,   // the machine pops its current state
    };

    FSEvent(std::string eventName, FSState* stateOwner, FiniteStateMachine* owner,
            FiniteStateMachine::EnterState enterDelegate, FiniteStateMachine::PushState pushDelegate,
            FiniteStateMachine::PopState popDelegate);
    FSEvent(const FSEvent&) = delete;
    FSEvent& operator=(const FSEvent&) = delete;

    /// Makes this event enter `stateName`; returns the declaring state for further declarations.
    FSState& Enter(const std::string& stateName);
    /// Makes this event push `stateName` (the current state stays below it, without an OnExit).
    FSState& Push(const std::string& stateName);
    /// Makes this event pop the current state.
    void Pop();
    /// Performs the event with its arguments (only a NONE event's callback uses them).
    void Execute(const ZUVEventSystem::Value& o1, const ZUVEventSystem::Value& o2, const ZUVEventSystem::Value& o3);

    const std::string& EventName() const { return mEventName; }
    EventType Type() const { return eType; }
    const std::optional<std::string>& TargetState() const { return mTargetState; }

private:
    friend class FSState;
    FiniteStateMachine::EnterState mEnterDelegate;
    FiniteStateMachine::PushState mPushDelegate;
    FiniteStateMachine::PopState mPopDelegate;
    std::string mEventName;
    FSState* mStateOwner;
    std::optional<std::string> mTargetState;
    FiniteStateMachine* mOwner;
    EventType eType = EventType::NONE;
    ZUVEventSystem::Listener mAction;
};
