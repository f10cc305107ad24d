#pragma once
// createSmoke: a chimney that puffs smoke (one `smokeInt` template) every 1.3 to 2 s while the
// helicopter is within 20 units, so chimneys far off cost nothing.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"

class createSmoke : public sky::Component {
public:
    /// The helicopter must be closer than this (units, in 3D) for the chimney to smoke.
    static constexpr float kRange = 20;
    /// Seconds between puffs: uniform in [kIntervalMin, kIntervalMax].
    static constexpr float kIntervalMin = 1.3f, kIntervalMax = 2;

    /// The puff template, made at the chimney as its child.
    sky::TemplateRef smokePrefabs;

    static void Reflect(sky::FieldList<createSmoke>& f);

    void Start() override;

private:
    sky::Routine puffing();
};
