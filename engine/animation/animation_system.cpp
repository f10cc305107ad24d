#include "engine/animation/animation_system.hpp"

#include "engine/animation/animator.hpp"
#include "engine/animation/bone_follower.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace sky {

AnimationSystem* AnimationSystem::Of(Engine& engine) {
    AnimationSystem* s = engine.GetSystem<AnimationSystem>();
    if (!s) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::Warning("no AnimationSystem installed: skeletons and animators will stand still");
        }
    }
    return s;
}

void AnimationSystem::Update(float dt) {
    const float unscaled = Time::UnscaledDeltaTime();
    // Walk by index up to the count at the start: members enabled during the walk join next
    // frame, members removed leave a null that is skipped and swept afterwards.
    for (std::size_t i = 0, n = animators_.items.size(); i < n; ++i)
        if (Animator* a = animators_.items[i]) a->Tick(a->useUnscaledTime ? unscaled : dt);
    animators_.Sweep();
    for (std::size_t i = 0, n = skeletons_.items.size(); i < n; ++i)
        if (SkeletonAnimation* s = skeletons_.items[i]) s->Tick(s->useUnscaledTime ? unscaled : dt);
    skeletons_.Sweep();
    for (std::size_t i = 0, n = followers_.items.size(); i < n; ++i)
        if (BoneFollower* b = followers_.items[i]) b->Tick();
    followers_.Sweep();
}

} // namespace sky
