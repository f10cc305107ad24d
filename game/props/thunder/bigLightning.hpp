#pragma once
// bigLightning: one big bolt of a bigLightningControl row. When it meets the helicopter it bursts
// into 15 small sparks that fly off to either side, leaning the way they fly, and grow to full size
// over 3 s before they go (5 s); the helicopter's light effect comes on. The bolt itself is hidden
// and never comes back.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <vector>

class bigLightning : public sky::Component, public sky::ContactListener {
public:
    /// Sparks per burst.
    static constexpr int kSparks = 15;
    /// Scale a spark starts growing from (a thousandth: too small to see).
    static constexpr float kSparkSeed = 0.001f;

    /// 1 armed, 0 falling or spent.
    int state = 1;
    /// Spark templates, each with a rigid body. The last one of the list is never picked (it is the
    /// bolt's own spare), so a burst needs at least two; a list of one uses that one.
    std::vector<sky::TemplateRef> smallLightning;

    static void Reflect(sky::FieldList<bigLightning>& f) {
        f.Field("state", &bigLightning::state).Field("smallLightning", &bigLightning::smallLightning);
    }

    void Start() override { state = 1; }
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    /// One burst of sparks at the bolt (what touching the helicopter does, without the hiding).
    void Burst();
};
