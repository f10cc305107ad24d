/*
 * Carries out one declared event in one of four ways: it enters, pushes or pops through delegates
 * given at construction, or it runs a callback. Enter and Push store the target name before the
 * kind, so Execute can dereference the name in those two cases. Both return the declaring state,
 * so further declarations can be chained, while Pop ends a chain.
 */
#include "game/core/FSEvent.hpp"

FSEvent::FSEvent(std::string eventName, FSState* stateOwner, FiniteStateMachine* owner,
                 FiniteStateMachine::EnterState enterDelegate, FiniteStateMachine::PushState pushDelegate,
                 FiniteStateMachine::PopState popDelegate)
    : mEnterDelegate(std::move(enterDelegate)), mPushDelegate(std::move(pushDelegate)),
      mPopDelegate(std::move(popDelegate)), mEventName(std::move(eventName)), mStateOwner(stateOwner),
      mOwner(owner) {}

FSState& FSEvent::Enter(const std::string& stateName) {
    mTargetState = stateName;
    eType = EventType::ENTER;
    return *mStateOwner;
}

FSState& FSEvent::Push(const std::string& stateName) {
    mTargetState = stateName;
    eType = EventType::PUSH;
    return *mStateOwner;
}

void FSEvent::Pop() { eType = EventType::POP; }

void FSEvent::Execute(const ZUVEventSystem::Value& o1, const ZUVEventSystem::Value& o2,
                      const ZUVEventSystem::Value& o3) {
    switch (eType) {
    case EventType::ENTER:
        mEnterDelegate(*mTargetState);
        break;
    case EventType::PUSH: {
        std::optional<std::string> last;
        // Names the current state even when it is the only one stacked, unlike the machine's
        // one-argument Push, which needs two.
        if (FSState* current = mOwner->CurrentState()) last = current->StateName();
        mPushDelegate(*mTargetState, last);
        break;
    }
    case EventType::POP:
        mPopDelegate();
        break;
    case EventType::NONE:
        // The callback's own bool result is not a "stay registered" answer here: events are declared
        // once and stay.
        if (mAction) mAction(o1, o2, o3);
        break;
    }
}
