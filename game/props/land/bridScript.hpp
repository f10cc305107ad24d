#pragma once
// bridScript: a bird on the ground that, the first time it is seen, pips, pecks once and flies off
// up and to the left. Its wing beat is heard only while the late camera sees it, and stops for good
// once it is high above the island.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/draw.hpp"

namespace sky {
class SkeletonAnimation;
}

class bridScript : public sky::Component, public sky::VisibilityListener {
public:
    /// Has been seen (and is flying off).
    bool isIn = false;
    sky::Ref<sky::SkeletonAnimation> mSkele;

    /// Above this height the bird is gone and its wings fall silent.
    static constexpr float kGoneHeight = 42;
    /// Where its climb ends.
    static constexpr float kTopHeight = 55.1f;

    static void Reflect(sky::FieldList<bridScript>& f);

    void Start() override;
    void OnBecameVisible() override;

private:
    sky::Routine sounds();
    sky::Routine flight();
};
