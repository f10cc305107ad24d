/*
 * Registers the animation components with the component registry under the names of their classes.
 */
#include "engine/animation/animation.hpp"

namespace sky {

void RegisterAnimationComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<SkeletonAnimation>("SkeletonAnimation");
    r.Register<BoneFollower>("BoneFollower");
    r.Register<Animator>("Animator");
}

} // namespace sky
