#pragma once
// limitHeight: a trigger zone of a level that lowers (or raises) the top of the helicopter's flight
// area while the helicopter is inside it. Leaving puts back the top the level started with.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"
#include "engine/render/camera.hpp"

class ILevel;

class limitHeight : public sky::Component, public sky::ContactListener {
public:
    /// The top (world y) while the helicopter is inside.
    float newLimit = 0;
    /// The top when the level started (read on the first frame).
    float oldLimit = 0;
    /// The level controller whose flight-area corners this zone changes.
    sky::Ref<sky::Component> MCF;
    sky::Ref<sky::Camera> m_camera;

    static void Reflect(sky::FieldList<limitHeight>& f) {
        f.Field("newLimit", &limitHeight::newLimit).Field("oldLimit", &limitHeight::oldLimit);
    }

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    bool started_ = false;
};
