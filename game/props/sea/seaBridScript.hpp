#pragma once
// seaBridScript: a flock of sea birds resting on a rock. The first thing that enters its trigger
// scares them: each takes off after a short random moment, flies off in a 2 s swoop and is gone.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <vector>

class seaBridScript : public sky::Component, public sky::ContactListener {
public:
    /// Where each bird flies to, in its parent's space (each a little apart from the others).
    static constexpr float kFlyX = 36.65f, kFlyY = -14.49f;

    std::vector<sky::Ref<sky::GameObject>> seabridList;
    /// Not scared yet.
    bool isIn = false;

    static void Reflect(sky::FieldList<seaBridScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine flight(sky::Ref<sky::GameObject> bird);
};
