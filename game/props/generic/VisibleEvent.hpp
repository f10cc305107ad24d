#pragma once
// VisibleEvent: a relay that turns the object's visibility into events: Event_BecameVisible when
// some camera starts to see one of its renderers, Event_BecameInvisible when none sees it any more.
// The object needs a renderer. Hazards, props and sound controllers reach an object's relay with
// Get(go), which adds it when missing. Once the app has been asked to quit the relay switches
// itself off, so the teardown of the scene does not report a last "invisible" to listeners that
// are going away themselves.
#include "engine/core/engine.hpp"
#include "engine/render/draw.hpp"
#include "game/props/generic/EventSlot.hpp"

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
