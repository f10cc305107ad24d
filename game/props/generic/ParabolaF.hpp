#pragma once
// ParabolaF: a jump along a ballistic arc. Enabling it sends the object from where it stands to
// `target` at `speed` units per second across, rising and falling under gravity so that it comes
// down on the target's height just as it gets there; a dinosaur that lands is told "FinishMove".
// jumpTarget() is the other jump: a hop into a carrier (the helicopter's basket).
#include "engine/core/engine.hpp"

class ParabolaF : public sky::Component {
public:
    static constexpr float kGravity = 9.8f;

    sky::Ref<sky::GameObject> target;
    float speed = 10;
    /// Upward speed at the start of the arc, worked out when enabled.
    float verticalSpeed = 0;
    sky::Vec3 moveDirection{0, 0, 0};
    /// Seconds of the arc so far (physics time).
    float time = 0;

    static void Reflect(sky::FieldList<ParabolaF>& f);

    /// Hops into `player` over `collectTime` seconds: the object becomes its child where it is, rises
    /// to 1 unit above it and slides to its middle, then settles in; at the end this component is
    /// switched off and the dinosaur is told "FinishMove".
    sky::Routine jumpTarget(sky::GameObject* player, float collectTime);

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void TellFinished();
};
