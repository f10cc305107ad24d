#pragma once
// A multicast action: the event fields of the relays (VisibleEvent, Collider2DEvent) are these, so
// several listeners can hang on one object's relay (a sound controller and a cloud on the same
// visibility, say) without replacing each other.
//
//     int id = relay->Event_BecameVisible.Add([this] { FadeIn(); });
//     relay->Event_BecameVisible.Remove(id);      // in OnDestroy
//     relay->Event_BecameVisible = [] { ... };    // one listener, replacing all others
//
// Listeners run in the order they were added. One removed while the slot is being invoked is not
// called afterwards; one added during an invocation is first called on the next one.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

template <class... Args> class EventSlot {
public:
    using Fn = std::function<void(Args...)>;

    /// Returns an id for Remove (ids are never reused within a slot).
    int Add(Fn fn) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    /// False when no listener had that id.
    bool Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Replaces every listener by `fn` (an empty function just clears the slot).
    EventSlot& operator=(Fn fn) {
        Clear();
        Add(std::move(fn));
        return *this;
    }
    /// Whether any listener is set.
    explicit operator bool() const { return !entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_; // a listener may add or remove listeners, or destroy the relay
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }

private:
    struct Entry {
        int id = 0;
        Fn fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};
