/*
 * Passes each physics contact on to the event slot of the same kind, together with the relay's own
 * object. Listeners get the relay through Get and add themselves to its slots.
 */
#include "game/props/generic/Collider2DEvent.hpp"

// Looks for an existing relay before adding one, so callers asking for the same object share a
// single relay and its slots.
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
