/*
 * Keeps click and press callbacks in one list of shared entries and calls them in the order they
 * were added. Click and Press walk a copy of that list, so a callback may add or remove listeners:
 * an added one waits for the next event, and a removed one is skipped through its `removed` flag.
 */
#include "engine/ui/ui_listener.hpp"

#include "engine/core/engine.hpp"

namespace sky {

UIListener* UIListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<UIListener>()) return l;
    return go->AddComponent<UIListener>();
}

int UIListener::AddClick(ClickFn fn) {
    entries_.push_back(std::make_shared<Entry>(Entry{nextId_, std::move(fn), {}}));
    return nextId_++;
}

int UIListener::AddPress(PressFn fn) {
    entries_.push_back(std::make_shared<Entry>(Entry{nextId_, {}, std::move(fn)}));
    return nextId_++;
}

bool UIListener::Remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if ((*it)->id == id) {
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
    return false;
}

void UIListener::RemoveAll() {
    // The marks come before the clear: a walk in progress still holds these entries and skips them
    // only by this flag.
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
}

std::size_t UIListener::Count() const { return entries_.size(); }

void UIListener::Click() {
    // Walk a copy: listeners change the list; the shared entries tell who was removed meanwhile.
    Ref<UIListener> self(this);
    Ref<GameObject> go(GetGameObject());
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        // The previous callback may have destroyed this component, so `self` is tested before any
        // member is used.
        if (!self || !IsActiveAndEnabled()) return;
        if (!e->removed && e->click) e->click(go.Get());
    }
}

void UIListener::Press(bool pressed) {
    Ref<UIListener> self(this);
    Ref<GameObject> go(GetGameObject());
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (!self) return;
        // A release still reaches a listener whose object was switched off by the press.
        if (pressed && !IsActiveAndEnabled()) return;
        if (!e->removed && e->press) e->press(go.Get(), pressed);
    }
}

} // namespace sky
