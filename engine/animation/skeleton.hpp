#pragma once
// One posed instance of skeleton data: each bone's local pose and its transform in skeleton space
// (the object's local x-y plane), each slot's attachment and colour, the skin and the mirroring.
// A plain class with no engine ties, so posing can be tested and measured on its own.
#include "engine/animation/skeleton_data.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sky {

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

/// A 2D affine transform: p' = (a·x + b·y + tx, c·x + d·y + ty).
struct BoneAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};

struct SlotPose {
    int attachment = -1; // index into the slot's attachmentNames, -1 for none
    Color color;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }

    /// Local poses, written by animations between SetToSetupPose and UpdateWorldTransforms.
    std::vector<BonePose> bones;
    std::vector<SlotPose> slots;

    /// Bones, attachments and colours back to the file's setup values.
    void SetToSetupPose();
    /// Turns the local poses into skeleton-space transforms, parents first.
    void UpdateWorldTransforms();

    /// Mirrors the whole skeleton left to right about its origin (x becomes -x).
    bool flipX = false;

    /// Skeleton-space transform of a bone as of the last UpdateWorldTransforms.
    const BoneAffine& BoneWorld(int bone) const { return world_[static_cast<std::size_t>(bone)]; }
    Vec2 BonePosition(int bone) const {
        const BoneAffine& m = BoneWorld(bone);
        return {m.tx, m.ty};
    }
    /// Direction of the bone's x axis in skeleton space, degrees counter-clockwise from +x.
    float BoneRotation(int bone) const;

    /// The skin whose attachments are looked up first (then the default skin's).
    const Skin& CurrentSkin() const { return *skin_; }
    /// False (and nothing changes) if the data has no skin of that name.
    bool SetSkin(std::string_view name);
    /// The picture a slot shows with the current skin, or null.
    const RegionAttachment* SlotAttachment(int slot) const;

private:
    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_;
    std::vector<BoneAffine> world_;
};

/// Poses `skeleton` with `animation` at `time` (already wrapped or clamped to its duration). With
/// alpha 1 keyed values replace the pose; below 1 they are blended into it. Attachment keys apply
/// only when `attachments` is true (cross-fades switch pictures halfway).
void ApplyAnimation(Skeleton& skeleton, const Animation& animation, float time, float alpha, bool attachments);

/// For a cross-fade from `from` to `to`: moves the channels that only `from` keys back toward
/// `under` (the pose beneath both) by `alpha`, so they do not jump when the fade ends.
void FadeUnkeyed(Skeleton& skeleton, const Animation& from, const Animation* to, const std::vector<BonePose>& under,
                 const std::vector<SlotPose>& underSlots, float alpha);

} // namespace sky
