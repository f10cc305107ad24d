#pragma once
// Collider2DEvent: a relay that turns the object's contact calls into events other components can
// listen to without deriving from anything. Hazards and props reach an object's relay with Get(go),
// which adds it when missing. Collision slots get the relay's own object and the collision (valid
// only during the call); trigger slots get the own object and the other collider.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "game/props/generic/EventSlot.hpp"

namespace sky {
class Collider2D;
}

class Collider2DEvent : public sky::Component, public sky::ContactListener {
public:
    EventSlot<sky::GameObject*, const sky::Collision2D&> Event_ColliderEnter2D;
    EventSlot<sky::GameObject*, const sky::Collision2D&> Event_ColliderStay2D;
    EventSlot<sky::GameObject*, const sky::Collision2D&> Event_ColliderExit2D;
    EventSlot<sky::GameObject*, sky::Collider2D*> Event_TriggerEnter2D;
    EventSlot<sky::GameObject*, sky::Collider2D*> Event_TriggerStay2D;
    EventSlot<sky::GameObject*, sky::Collider2D*> Event_TriggerExit2D;

    /// The object's relay, added to it when it has none; null for a null object.
    static Collider2DEvent* Get(sky::GameObject* go);

    void OnCollisionEnter2D(const sky::Collision2D& collision) override;
    void OnCollisionStay2D(const sky::Collision2D& collision) override;
    void OnCollisionExit2D(const sky::Collision2D& collision) override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerStay2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;
};
