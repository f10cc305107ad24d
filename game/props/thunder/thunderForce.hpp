#pragma once
// thunderForce: a plain electric zone. The first time the helicopter flies in it is shocked; after
// that the zone is spent for good.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class thunderForce : public sky::Component, public sky::ContactListener {
public:
    /// Armed; false for good after the one shock.
    bool isin = true;

    static void Reflect(sky::FieldList<thunderForce>& f) { f.Field("isin", &thunderForce::isin); }

    void OnTriggerEnter2D(sky::Collider2D* other) override;
};
