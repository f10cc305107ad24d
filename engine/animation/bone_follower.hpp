#pragma once
// BoneFollower: keeps its object on a bone of a SkeletonAnimation (a dinosaur riding a sea
// monster's head, a flag on a waving hand). Moved by the AnimationSystem right after the skeletons
// are posed, so the rider never lags a frame behind the bone.
#include "engine/animation/skeleton_animation.hpp"

#include <string>

namespace sky {

class BoneFollower : public Component {
public:
    /// The skeleton to ride; unset: the nearest SkeletonAnimation on a parent object.
    Ref<SkeletonAnimation> skeletonAnimation;
    std::string boneName;
    /// Offset from the bone along the bone's own axes, skeleton units.
    Vec2 offset{0, 0};
    /// Also turn the object (about z) to the bone's world direction.
    bool followRotation = false;

    static void Reflect(FieldList<BoneFollower>& f);

    ~BoneFollower() override;
    /// Moves the object onto the bone now (the AnimationSystem calls it every frame).
    void Tick();
    void OnEnable() override;
    void OnDisable() override;

private:
    SkeletonAnimation* Target();
    void WarnOnce(const std::string& text);
    BoneRef bone_;
    Ref<SkeletonAnimation> boneOwner_;
    std::string warned_;
    AnimationSystem* system_ = nullptr;
};

} // namespace sky
