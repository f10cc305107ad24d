#pragma once
// One registered state of a FiniteStateMachine: the state object, its name, and the events it
// declares. Made by FiniteStateMachine::Register; reached through FiniteStateMachine::State.
#include "game/core/FiniteStateMachine.hpp"
#include "game/core/FSEvent.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FSState {
public:
    FSState(std::shared_ptr<IState> stateObject, FiniteStateMachine* owner, std::string stateName,
            FiniteStateMachine::EnterState enterDelegate, FiniteStateMachine::PushState pushDelegate,
            FiniteStateMachine::PopState popDelegate);
    ~FSState();
    FSState(const FSState&) = delete;
    FSState& operator=(const FSState&) = delete;

    IState* StateObject() const { return mStateObject.get(); }
    const std::string& StateName() const { return mStateName; }

    /// Declares an event that does nothing yet; fix what it does with its Enter, Push or Pop.
    /// A second event of the same name is refused with an error: the first stays, and the event
    /// returned is a detached one that nothing can trigger.
    FSEvent& On(const std::string& eventName);
    /// Declares an event that runs `action` with its arguments converted as the dispatcher's typed
    /// listeners do (missing or mistyped ones arrive as default values). A bool result is ignored.
    template <class... Ts, class F> FSState& On(const std::string& eventName, F action) {
        Declare(eventName, ZUVEventSystem::MakeListener<Ts...>(std::move(action)));
        return *this;
    }

    /// Executes the declared event of that name with the arguments (missing ones empty).
    template <class... A> void Trigger(const std::string& eventName, A&&... params) {
        static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
        TriggerValues(eventName, ZUVEventSystem::MakeValue(std::forward<A>(params))...);
    }

private:
    friend class FiniteStateMachine;
    FSEvent* Declare(const std::string& eventName, ZUVEventSystem::Listener action);
    void TriggerValues(const std::string& eventName, const ZUVEventSystem::Value& p1 = {},
                       const ZUVEventSystem::Value& p2 = {}, const ZUVEventSystem::Value& p3 = {});

    FiniteStateMachine::EnterState mEnterDelegate;
    FiniteStateMachine::PushState mPushDelegate;
    FiniteStateMachine::PopState mPopDelegate;
    std::shared_ptr<IState> mStateObject;
    std::string mStateName;
    FiniteStateMachine* mOwner;
    std::map<std::string, std::unique_ptr<FSEvent>> mTranslationEvents;
    // Events refused as duplicates, kept so a chained declaration on them stays harmless.
    std::vector<std::unique_ptr<FSEvent>> mRefusedEvents;
};
