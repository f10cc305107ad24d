#pragma once
// WaterDetector: the trigger of one surface column (a child "Trigger" of the Water, made by the
// build). A body crossing the column's top, going in or coming out, splashes the surface there.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class Water;

class WaterDetector : public sky::Component, public sky::ContactListener {
public:
    float hitS = 1.0f;              // factor on the crossing body's velocity
    sky::Ref<Water> m_Water;        // the Water on the parent
    sky::Ref<sky::GameObject> m_Transform;

    static void Reflect(sky::FieldList<WaterDetector>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    void Hit(sky::Collider2D* other);
};
