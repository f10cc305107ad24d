#include "game/props/generic/EventRelays.hpp"

#include "engine/host/host.hpp"
#include "engine/host/host_system.hpp"

Collider2DEvent* Collider2DEvent::Get(sky::GameObject* go) {
    if (!go) return nullptr;
    if (auto* e = go->GetComponent<Collider2DEvent>()) return e;
    return go->AddComponent<Collider2DEvent>();
}

// The physics piece calls only enabled components, so a switched-off relay stays quiet by itself.
void Collider2DEvent::OnCollisionEnter2D(const sky::Collision2D& c) { Event_ColliderEnter2D.Invoke(GetGameObject(), c); }
void Collider2DEvent::OnCollisionStay2D(const sky::Collision2D& c) { Event_ColliderStay2D.Invoke(GetGameObject(), c); }
void Collider2DEvent::OnCollisionExit2D(const sky::Collision2D& c) { Event_ColliderExit2D.Invoke(GetGameObject(), c); }
void Collider2DEvent::OnTriggerEnter2D(sky::Collider2D* other) { Event_TriggerEnter2D.Invoke(GetGameObject(), other); }
void Collider2DEvent::OnTriggerStay2D(sky::Collider2D* other) { Event_TriggerStay2D.Invoke(GetGameObject(), other); }
void Collider2DEvent::OnTriggerExit2D(sky::Collider2D* other) { Event_TriggerExit2D.Invoke(GetGameObject(), other); }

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
