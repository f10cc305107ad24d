#pragma once
// A small per-owner event bus: listeners by event name, called newest first with up to three
// arguments. Not global: each object that wants to be told things owns one in a field named
// `Events` and others call `Trigger` on it. Main thread only.
//
//     Events.On("beSaved", [this] { fsm.Enter("saved"); });                 // always stays
//     Events.On("arrowControl", [this](bool show) { SetVisible(show); });   // one argument
//     Events.On("FinishMove", [this]() -> bool { Done(); return false; });  // one-shot
//     dinosaur->Events.Trigger("FinishMove", true);
//
// Listener records and queued events are pooled, so a steady state of registering and releasing,
// or of queueing and draining, reuses records instead of allocating new ones.
#include "game/core/EventArgs.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <queue>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZUVEventSystem {

class Dispatcher {
public:
    /// One live listener: its id and the wrapped action.
    struct Listen {
        std::int32_t mID = 0;
        Listener mAction;
    };

    /// One queued event waiting for DispatchPending.
    struct Dispatched {
        std::string mEventName;
        Value mArg1, mArg2, mArg3;
        Dispatched& Set(const std::string& eventName, Value arg1, Value arg2, Value arg3);
    };

    Dispatcher() = default;
    // Listeners capture their owner; a copy would call into the wrong object.
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    /// Registers a listener and returns its id (4712 for the first one, then counting up, never
    /// reused). The action takes up to three arguments, of the types `Ts` or, when none are given,
    /// of its own parameter types; each reaches it converted, or as its type's default value when
    /// missing or of another type. An action returning bool stays registered while it answers true;
    /// one returning nothing always stays.
    template <class... Ts, class F> std::int32_t On(const std::string& eventName, F action) {
        return Register(eventName, MakeListener<Ts...>(std::move(action)));
    }

    /// Calls the event's listeners now, newest first, with the given arguments (missing ones empty).
    template <class... A> void Trigger(const std::string& eventName, A&&... params) {
        static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
        CallWith(eventName, MakeValue(std::forward<A>(params))...);
    }

    /// Queues the event and its arguments for the next DispatchPending.
    template <class... A> void Dispatch(const std::string& eventName, A&&... params) {
        static_assert(sizeof...(A) <= 3, "events carry at most three arguments");
        Enqueue(eventName, MakeValue(std::forward<A>(params))...);
    }

    /// Delivers every queued event, oldest first; events queued meanwhile are delivered in the same
    /// call, after those queued before them. Whoever uses Dispatch calls this (once a frame, say).
    void DispatchPending();

    /// Removes one listener; true if a live listener had that id.
    bool Cancel(std::int32_t listenerID);

    // Inspection (tests, the debug console) ---------------------------------------------------
    /// The id list of an event, oldest first, stale ids included; nullptr when it has none.
    const std::vector<std::int32_t>* ListenerIds(const std::string& eventName) const;
    bool IsLive(std::int32_t listenerID) const { return mRegistered.count(listenerID) != 0; }
    std::size_t FreeListenCount() const { return mFreeListen.size(); }
    std::size_t FreeDispatchCount() const { return mFreeDispatch.size(); }
    std::size_t PendingCount() const { return mDispatched.size(); }

private:
    std::int32_t Register(const std::string& eventName, Listener action);
    void Call(const std::string& eventName, const Value& arg1, const Value& arg2, const Value& arg3);
    void CallWith(const std::string& eventName, const Value& a1 = {}, const Value& a2 = {}, const Value& a3 = {}) {
        Call(eventName, a1, a2, a3);
    }
    void Enqueue(const std::string& eventName, Value a1 = {}, Value a2 = {}, Value a3 = {});

    std::map<std::string, std::vector<std::int32_t>> mRegisteredEvents;
    // Shared so a listener that cancels itself mid-call is not destroyed while it runs.
    std::unordered_map<std::int32_t, std::shared_ptr<Listen>> mRegistered;
    std::stack<std::shared_ptr<Listen>, std::vector<std::shared_ptr<Listen>>> mFreeListen;
    std::stack<std::unique_ptr<Dispatched>, std::vector<std::unique_ptr<Dispatched>>> mFreeDispatch;
    std::queue<std::unique_ptr<Dispatched>> mDispatched;
    std::int32_t mNextListenID = 4711;

    // A Call walks a snapshot of the id list, so a listener may register, cancel or even trigger
    // the same event without invalidating the walk. One scratch pair per nesting depth keeps that
    // free of allocations once warm; a deque keeps outer depths in place when a deeper one is added.
    struct Walk {
        std::vector<std::int32_t> ids;
        std::vector<std::int32_t> stale;
    };
    std::deque<Walk> mWalks;
    std::size_t mDepth = 0;
};

} // namespace ZUVEventSystem
