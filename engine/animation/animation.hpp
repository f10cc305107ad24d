#pragma once
// The animation piece: skeletons (bones, slots, skins, animations on tracks), bone followers and
// the state-machine animator. Include this one header to use any of it.
#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/bone_follower.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/animation/sprite_frames.hpp"

namespace sky {

/// Registers SkeletonAnimation, BoneFollower and Animator with the component registry
/// (idempotent: calling it again changes nothing).
void RegisterAnimationComponents();

} // namespace sky
