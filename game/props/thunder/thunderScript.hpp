#pragma once
// thunderScript: a small storm cloud that floats ("yun1") until the helicopter flies into it. Then
// it bursts ("yun2"): the helicopter is shocked, its drift is cut by 30 along its own direction and
// the child's finger is off for 0.2 s, after which the helicopter stays where it is. The burst
// fades with a sigh 1.5 s later and the cloud is gone 5 s after the touch. It reacts only once.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include "engine/animation/skeleton_animation.hpp"

class helicopterMove;

class thunderScript : public sky::Component, public sky::ContactListener {
public:
    /// Drift taken off the helicopter, units per second along its own direction.
    static constexpr float kBrake = 30;

    /// The cloud's skeleton; its own when unset.
    sky::Ref<sky::SkeletonAnimation> mSkele;

    static void Reflect(sky::FieldList<thunderScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

private:
    sky::Routine stop(sky::Ref<helicopterMove> heli);
};
