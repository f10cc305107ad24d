#pragma once
// rainBowCloud: a puff the rainbow blew. It sinks `Rheight` units at 8 units a second, easing in,
// fades to clear white over 2 s and is gone 3.08 s after it appeared. When the helicopter ("Player")
// flies through it, it pops: "touch_ball", the puff hides and its pieces spray out and drop away,
// fading.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

namespace sky {
class Collider2D;
}

class rainBowCloud : public sky::Component, public sky::ContactListener {
public:
    /// Sinking speed, units per second.
    static constexpr float kSinkSpeed = 8;
    /// Seconds the visible puff takes to fade, and a spray piece to fade.
    static constexpr float kFade = 2;
    /// The puff's life: its destruction is scheduled kLifeDelay s after it appears, kLife s ahead.
    static constexpr float kLifeDelay = 0.58f, kLife = 2.5f;
    /// Seconds a spray piece flies; the drop at the end of its path, units.
    static constexpr float kSprayTime = 3, kSprayDrop = 4;
    /// How far a piece flies out (r1) and on sideways (r2): uniform in [kReachMin, kReachMax].
    static constexpr float kReachMin = 1, kReachMax = 2.5f;

    /// Parent of the spray pieces, hidden until the puff pops.
    sky::Ref<sky::GameObject> smokeChildAll;
    /// The visible puff.
    sky::Ref<sky::GameObject> smokeFront;
    /// How far it sinks, units.
    float Rheight = 15;
    /// Its trigger.
    sky::Ref<sky::Collider2D> mColl;

    static void Reflect(sky::FieldList<rainBowCloud>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    bool Popped() const { return popped_; }

private:
    sky::Routine dieLater();
    bool popped_ = false;
};
