/*
 * Places an object on a skeleton's bone and can turn it along with the bone. Enabling registers it
 * with the AnimationSystem; Tick then finds the skeleton, refreshes the cached bone if needed and
 * writes the transform.
 */
#include "engine/animation/bone_follower.hpp"

#include "engine/animation/animation_system.hpp"
#include "engine/core/log.hpp"


namespace sky {

void BoneFollower::Reflect(FieldList<BoneFollower>& f) {
    f.Field("skeletonAnimation", &BoneFollower::skeletonAnimation)
        .Field("boneName", &BoneFollower::boneName)
        .Field("offset", &BoneFollower::offset)
        .Field("followRotation", &BoneFollower::followRotation);
}

BoneFollower::~BoneFollower() {
    // OnDisable clears system_, so this removes only a follower destroyed while still registered.
    if (system_) system_->Remove(this);
}

void BoneFollower::OnEnable() {
    system_ = AnimationSystem::Of(GetEngine());
    if (system_) system_->Add(this);
}

void BoneFollower::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

void BoneFollower::WarnOnce(const std::string& text) {
    // Only the latest text is remembered, so a different warning in between lets an earlier one
    // appear again.
    if (warned_ == text) return;
    warned_ = text;
    Log::Warning("BoneFollower on \"" + GetGameObject()->Path() + "\": " + text);
}

SkeletonAnimation* BoneFollower::Target() {
    if (SkeletonAnimation* s = skeletonAnimation.Get()) return s;
    // The search starts at the parent, so a skeleton on the follower's own object is not picked
    // up.
    GameObject* parent = GetGameObject()->Parent();
    return parent ? parent->GetComponentInParent<SkeletonAnimation>() : nullptr;
}

void BoneFollower::Tick() {
    SkeletonAnimation* sa = Target();
    if (!sa) {
        WarnOnce("no skeleton to follow");
        return;
    }
    if (sa->GetGameObject() == GetGameObject()) {
        // Moving the skeleton's own object onto its bone would chase itself every frame.
        WarnOnce("cannot follow a bone of its own object's skeleton");
        return;
    }
    if (!sa->Data()) return; // the skeleton already reported why
    // The owner is compared too, because another skeleton may have a bone of the same name.
    if (bone_.Name() != boneName || boneOwner_.Get() != sa) {
        bone_ = sa->FindBone(boneName);
        boneOwner_ = sa;
    }
    if (!bone_.Valid()) return; // FindBone warned
    Vec2 local = bone_.SkeletonPoint(offset);
    Vec3 world = sa->SkeletonToWorld(local);
    Transform& t = GetTransform();
    // Keeps the object's own depth; only x and y follow the bone.
    world.z = t.Position().z;
    t.SetPosition(world);
    if (followRotation) {
        Vec3 e = t.EulerAngles();
        t.SetEulerAngles(Vec3(e.x, e.y, bone_.WorldRotation()));
    }
}

} // namespace sky
