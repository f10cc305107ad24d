#include "game/props/generic/VisibleEvent.hpp"

#include "engine/host/host_system.hpp"

VisibleEvent* VisibleEvent::Get(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* e = go->GetComponent<VisibleEvent>()) return e;
    return go->AddComponent<VisibleEvent>();
}

bool VisibleEvent::Quitting() {
    auto* host = GetEngine().GetSystem<sky::HostSystem>();
    if (host && host->GetHost().QuitRequested()) {
        SetEnabled(false);
        return true;
    }
    return false;
}

// The renderer tells every component of its object, enabled or not; a relay that was switched off
// keeps its listeners but stays quiet.
void VisibleEvent::OnBecameVisible() {
    if (!Enabled() || Quitting()) return;
    Event_BecameVisible.Invoke();
}

void VisibleEvent::OnBecameInvisible() {
    if (!Enabled() || Quitting()) return;
    Event_BecameInvisible.Invoke();
}
