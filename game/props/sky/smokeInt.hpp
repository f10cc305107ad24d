#pragma once
// smokeInt: a puff of chimney smoke. It rises `Rheight` units and grows to full size over 5 s,
// starts fading to clear white after 0.58 s (over 2 s) and is gone 4.58 s after it appeared. When
// the helicopter ("Player") flies through it, the puff hides and its pieces spray 2 units outwards,
// fading, with a short burst of particles (`cloudLizi`) in the puff's colour.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/contact.hpp"

#include <vector>

namespace sky {
class Collider2D;
}

class smokeInt : public sky::Component, public sky::ContactListener {
public:
    /// Seconds to rise and grow.
    static constexpr float kRise = 5;
    /// The fade starts kFadeDelay s after the puff appears and lasts kFade s; the puff goes kLife s
    /// after the fade starts.
    static constexpr float kFadeDelay = 0.58f, kFade = 2, kLife = 4;
    /// How far a spray piece flies, units, and for how long, seconds.
    static constexpr float kSprayReach = 2, kSprayTime = 3;
    /// Seconds the particle burst lives.
    static constexpr float kLiziLife = 2;

    /// Optional particle template made where the puff pops.
    sky::TemplateRef cloudLizi;
    /// Parent of the spray pieces, hidden until the puff pops.
    sky::Ref<sky::GameObject> smokeChildAll;
    /// The visible puff.
    sky::Ref<sky::GameObject> smokeFront;
    /// How far it rises, units.
    float Rheight = 5;
    /// The spray pieces (the children of smokeChildAll), collected on the first frame.
    std::vector<sky::Ref<sky::GameObject>> smokeChild;
    /// Its trigger.
    sky::Ref<sky::Collider2D> mColl;

    static void Reflect(sky::FieldList<smokeInt>& f);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    bool Popped() const { return popped_; }

private:
    sky::Routine fadeAndGo();
    bool popped_ = false;
};
