#pragma once
// bigLightningControl: a row of big bolts (its direct children) hanging over the way. When the
// helicopter flies into the control's trigger, every armed bolt drops 100 units straight down over
// 4 s, 0.4 s later; a bolt that has fallen all the way is put back where it hung and armed again. A
// bolt that meets the helicopter on the way bursts (bigLightning) and stays gone.
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <utility>
#include <vector>

class bigLightningControl : public sky::Component, public sky::ContactListener {
public:
    /// Wait between the helicopter's entry and the drop, seconds.
    static constexpr float kDropDelay = 0.4f;
    /// How far a bolt falls (units) and for how long (seconds).
    static constexpr float kFall = 100, kFallTime = 4;

    /// Each direct child and the world position it hung at on the first frame.
    std::vector<std::pair<sky::Ref<sky::GameObject>, sky::Vec3>> lightningDic;

    static void Reflect(sky::FieldList<bigLightningControl>&) {}

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;
    /// The end of a bolt's fall: back to where it hung, and armed again if it is a bolt.
    void AnimationEnd(sky::GameObject* oncompleteparams);

private:
    sky::Routine drop(sky::Ref<sky::GameObject> child, float delay);
};
