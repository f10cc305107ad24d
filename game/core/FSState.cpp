/*
 * Holds the events that one state declares and looks them up by name when they are triggered. Each
 * declaration hands the state's machine delegates on to a new event, and a trigger runs the
 * matching event or logs an error and does nothing.
 */
#include "game/core/FSState.hpp"

#include "engine/core/log.hpp"

FSState::FSState(std::shared_ptr<IState> stateObject, FiniteStateMachine* owner, std::string stateName,
                 FiniteStateMachine::EnterState enterDelegate, FiniteStateMachine::PushState pushDelegate,
                 FiniteStateMachine::PopState popDelegate)
    : mEnterDelegate(std::move(enterDelegate)), mPushDelegate(std::move(pushDelegate)),
      mPopDelegate(std::move(popDelegate)), mStateObject(std::move(stateObject)), mStateName(std::move(stateName)),
      mOwner(owner) {}

FSState::~FSState() = default;

FSEvent* FSState::Declare(const std::string& eventName, ZUVEventSystem::Listener action) {
    auto event = std::make_unique<FSEvent>(eventName, this, mOwner, mEnterDelegate, mPushDelegate, mPopDelegate);
    event->mAction = std::move(action);
    // Taken before the move below, because the unique_ptr gives up the event while callers still
    // need its address.
    FSEvent* raw = event.get();
    if (mTranslationEvents.count(eventName)) {
        sky::Log::Error("FiniteStateMachine: state \"" + mStateName + "\" already declares an event named \"" +
                        eventName + "\"; the first one stays");
        // The refused event is kept alive because On returns a reference to it, and a chained
        // Enter or Push writes into it.
        mRefusedEvents.push_back(std::move(event));
        return raw;
    }
    mTranslationEvents.emplace(eventName, std::move(event));
    return raw;
}

// Without a listener or a chained call the event stays of kind NONE, and executing it does
// nothing.
FSEvent& FSState::On(const std::string& eventName) { return *Declare(eventName, nullptr); }

void FSState::TriggerValues(const std::string& eventName, const ZUVEventSystem::Value& p1,
                            const ZUVEventSystem::Value& p2, const ZUVEventSystem::Value& p3) {
    auto found = mTranslationEvents.find(eventName);
    if (found == mTranslationEvents.end()) {
        sky::Log::Error("FiniteStateMachine: state \"" + mStateName + "\" declares no event named \"" + eventName +
                        "\"");
        return;
    }
    found->second->Execute(p1, p2, p3);
}
