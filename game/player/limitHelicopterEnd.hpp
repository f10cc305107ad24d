#pragma once
// limitHelicopterEnd: a trigger zone by the level's end that sets both the top and the bottom of the
// helicopter's flight area while the helicopter is inside it, and notes how far the end still is.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

class ILevel;

class limitHelicopterEnd : public sky::Component, public sky::ContactListener {
public:
    /// Top and bottom (world y) while the helicopter is inside.
    float yLimit1 = 0;
    float yLimit2 = 0;
    /// Top and bottom when the level started (read on the first frame).
    float oldLimit = 0;
    float oldLimit2 = 0;
    sky::Ref<sky::GameObject> endObj;
    /// End object x minus helicopter x when the helicopter entered.
    float startValue = 0;

    static void Reflect(sky::FieldList<limitHelicopterEnd>& f) {
        f.Field("yLimit1", &limitHelicopterEnd::yLimit1)
            .Field("yLimit2", &limitHelicopterEnd::yLimit2)
            .Field("oldLimit", &limitHelicopterEnd::oldLimit)
            .Field("oldLimit2", &limitHelicopterEnd::oldLimit2)
            .Field("startValue", &limitHelicopterEnd::startValue);
    }

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    void OnTriggerExit2D(sky::Collider2D* other) override;

private:
    sky::Ref<sky::Component> level_;
    bool started_ = false;
};
