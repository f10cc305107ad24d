#include "game/core/Dispatcher.hpp"

#include "engine/core/log.hpp"

#include <algorithm>
#include <limits>

namespace ZUVEventSystem {

Dispatcher::Dispatched& Dispatcher::Dispatched::Set(const std::string& eventName, Value arg1, Value arg2, Value arg3) {
    mEventName = eventName; // assignment keeps the record's buffer
    mArg1 = std::move(arg1);
    mArg2 = std::move(arg2);
    mArg3 = std::move(arg3);
    return *this;
}

std::int32_t Dispatcher::Register(const std::string& eventName, Listener action) {
    // Ids are never reused; running out (two billion registrations on one owner) is refused
    // rather than wrapping round onto ids that may still be live.
    if (mNextListenID == std::numeric_limits<std::int32_t>::max()) {
        sky::Log::Error("Dispatcher: no listener ids left; \"" + eventName + "\" listener not registered");
        return 0;
    }
    const std::int32_t id = ++mNextListenID;

    std::shared_ptr<Listen> record;
    if (!mFreeListen.empty()) {
        record = std::move(mFreeListen.top());
        mFreeListen.pop();
    } else {
        record = std::make_shared<Listen>();
    }
    record->mID = id;
    record->mAction = std::move(action);
    mRegistered[id] = std::move(record);

    mRegisteredEvents[eventName].push_back(id);
    return id;
}

void Dispatcher::Call(const std::string& eventName, const Value& arg1, const Value& arg2, const Value& arg3) {
    auto found = mRegisteredEvents.find(eventName);
    if (found == mRegisteredEvents.end()) return;

    if (mWalks.size() <= mDepth) mWalks.emplace_back();
    Walk& walk = mWalks[mDepth];
    walk.ids.assign(found->second.begin(), found->second.end());
    walk.stale.clear();
    ++mDepth;
    struct DepthGuard {
        std::size_t& depth;
        ~DepthGuard() { --depth; }
    } guard{mDepth};

    // Newest first. Ids registered during the walk are not in the snapshot, so they wait for the
    // next call; ids that died before their turn (cancelled, or released by an earlier false) are
    // skipped and dropped from the list below.
    for (std::size_t i = walk.ids.size(); i-- > 0;) {
        const std::int32_t id = walk.ids[i];
        auto live = mRegistered.find(id);
        if (live == mRegistered.end()) {
            walk.stale.push_back(id);
            continue;
        }
        std::shared_ptr<Listen> record = live->second; // alive for the call even if it cancels itself
        if (!record->mAction(arg1, arg2, arg3)) {
            // Released: it stops being live now; its id stays in the list until a later call of this
            // event finds it dead and drops it.
            auto still = mRegistered.find(id);
            if (still != mRegistered.end() && still->second == record) {
                mRegistered.erase(still);
                record->mAction = nullptr;
                mFreeListen.push(std::move(record));
            }
        }
    }

    // Look the list up again: a listener may have triggered this event and emptied it meanwhile.
    found = mRegisteredEvents.find(eventName);
    if (found == mRegisteredEvents.end()) return;
    auto& ids = found->second;
    if (!walk.stale.empty()) {
        std::erase_if(ids, [&](std::int32_t id) {
            return std::find(walk.stale.begin(), walk.stale.end(), id) != walk.stale.end();
        });
    }
    if (ids.empty()) mRegisteredEvents.erase(found);
}

void Dispatcher::Enqueue(const std::string& eventName, Value a1, Value a2, Value a3) {
    std::unique_ptr<Dispatched> record;
    if (!mFreeDispatch.empty()) {
        record = std::move(mFreeDispatch.top());
        mFreeDispatch.pop();
    } else {
        record = std::make_unique<Dispatched>();
    }
    // Set overwrites all three arguments, so a reused record never carries old ones.
    record->Set(eventName, std::move(a1), std::move(a2), std::move(a3));
    mDispatched.push(std::move(record));
}

void Dispatcher::DispatchPending() {
    while (!mDispatched.empty()) {
        std::unique_ptr<Dispatched> record = std::move(mDispatched.front());
        mDispatched.pop();
        Call(record->mEventName, record->mArg1, record->mArg2, record->mArg3);
        // Drop the arguments now rather than when the record is next reused: they may hold Refs.
        record->mArg1.reset();
        record->mArg2.reset();
        record->mArg3.reset();
        mFreeDispatch.push(std::move(record));
    }
}

bool Dispatcher::Cancel(std::int32_t listenerID) {
    // The id stays in its event's list until the next call of that event drops it.
    return mRegistered.erase(listenerID) != 0;
}

const std::vector<std::int32_t>* Dispatcher::ListenerIds(const std::string& eventName) const {
    auto found = mRegisteredEvents.find(eventName);
    return found == mRegisteredEvents.end() ? nullptr : &found->second;
}

} // namespace ZUVEventSystem
