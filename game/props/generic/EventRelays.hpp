#pragma once
// Relays that turn an object's engine calls into events other components can listen to without
// deriving from anything: Collider2DEvent for contacts and triggers, VisibleEvent for being seen by
// a camera. Hazards and props reach an object's relay with Get(go), which adds it when missing.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/draw.hpp"
#include "game/props/generic/EventSlot.hpp"

namespace sky {
class Collider2D;
}

/// Forwards the object's contact calls. Collision slots get the relay's own object and the
/// collision (valid only during the call); trigger slots get the own object and the other collider.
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

/// Forwards the object's visibility: Event_BecameVisible when some camera starts to see one of its
/// renderers, Event_BecameInvisible when none sees it any more. The object needs a renderer. Once
/// the app has been asked to quit the relay switches itself off, so the teardown of the scene does
/// not report a last "invisible" to listeners that are going away themselves.
class VisibleEvent : public sky::Component, public sky::VisibilityListener {
public:
    EventSlot<> Event_BecameVisible;
    EventSlot<> Event_BecameInvisible;

    /// The object's relay, added to it when it has none; null for a null object.
    static VisibleEvent* Get(sky::GameObject* go);

    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    bool Quitting();
};
