/*
 * Poses a skeleton: animations write local bone and slot poses, and a separate pass turns the
 * bones into skeleton-space transforms. A frame resets to the setup pose, blends animations in
 * with ApplyAnimation, eases channels that only the outgoing animation keys with FadeUnkeyed, then
 * calls UpdateWorldTransforms. Until that last call the world getters still answer for the
 * previous pose. Bones, slots and key masks are parallel arrays indexed as in the shared
 * SkeletonData.
 */
#include "engine/animation/skeleton.hpp"

#include <cmath>

namespace sky {

// The data must hold at least one skin, since the first serves as the default. data_ is declared
// before skin_, so it is already set when skin_ is initialised from it.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), skin_(&data_->skins.front()) {
    bones.resize(data_->bones.size());
    slots.resize(data_->slots.size());
    world_.resize(data_->bones.size());
    SetToSetupPose();
    UpdateWorldTransforms();
}

void Skeleton::SetToSetupPose() {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = data_->bones[i];
        bones[i] = BonePose{b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const SlotData& s = data_->slots[i];
        slots[i] = SlotPose{s.setupAttachment, s.color};
    }
}

// One forward pass is enough only because a parent comes before its children in the data:
// world_[parent] must already hold this pass's result.
void Skeleton::UpdateWorldTransforms() {
    // Mirroring sits above the root bones, so it reaches the whole hierarchy: with flipX a root
    // bone at x = 2 lands at -2.
    const BoneAffine root{flipX ? -1.0f : 1.0f, 0, 0, 1, 0, 0};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BonePose& p = bones[i];
        float rad = glm::radians(p.rotation);
        float cs = std::cos(rad), sn = std::sin(rad);
        // local = translate(x, y) * rotate * scale
        BoneAffine local{cs * p.scaleX, -sn * p.scaleY, sn * p.scaleX, cs * p.scaleY, p.x, p.y};
        int parent = data_->bones[i].parent;
        const BoneAffine& m = parent < 0 ? root : world_[static_cast<std::size_t>(parent)];
        world_[i] = BoneAffine{m.a * local.a + m.b * local.c,  m.a * local.b + m.b * local.d,
                            m.c * local.a + m.d * local.c,  m.c * local.b + m.d * local.d,
                            m.a * local.tx + m.b * local.ty + m.tx, m.c * local.tx + m.d * local.ty + m.ty};
    }
}

// Reads the direction of the transformed x axis, so mirroring shows: an unscaled root bone at 30
// degrees reads 150 with flipX.
float Skeleton::BoneRotation(int bone) const {
    const BoneAffine& m = BoneWorld(bone);
    return glm::degrees(std::atan2(m.c, m.a));
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* s = data_->FindSkin(name);
    if (!s) return false;
    skin_ = s;
    return true;
}

const RegionAttachment* Skeleton::SlotAttachment(int slot) const {
    int name = slots[static_cast<std::size_t>(slot)].attachment;
    if (name < 0) return nullptr;
    // A skin may cover only some slots; the first skin fills in what it lacks.
    if (const RegionAttachment* r = skin_->Find(slot, name)) return r;
    return data_->skins.front().Find(slot, name);
}

void ApplyAnimation(Skeleton& sk, const Animation& an, float time, float alpha, bool attachments) {
    const SkeletonData& d = sk.Data();
    float v[4];
    // Rotation and translation key offsets from the setup pose, scale keys multiply it: an
    // animation written for one setup stays right when the setup is adjusted.
    for (const Timeline& tl : an.rotate) {
        tl.Evaluate(time, v);
        BonePose& p = sk.bones[static_cast<std::size_t>(tl.target)];
        // With setup 30 and key 10 the goal is 40; a pose at 20 with alpha 0.25 moves to 25.
        float goal = d.bones[static_cast<std::size_t>(tl.target)].rotation + v[0];
        p.rotation += (goal - p.rotation) * alpha;
    }
    for (const Timeline& tl : an.translate) {
        tl.Evaluate(time, v);
        BonePose& p = sk.bones[static_cast<std::size_t>(tl.target)];
        const BoneData& b = d.bones[static_cast<std::size_t>(tl.target)];
        p.x += (b.x + v[0] - p.x) * alpha;
        p.y += (b.y + v[1] - p.y) * alpha;
    }
    for (const Timeline& tl : an.scale) {
        tl.Evaluate(time, v);
        BonePose& p = sk.bones[static_cast<std::size_t>(tl.target)];
        const BoneData& b = d.bones[static_cast<std::size_t>(tl.target)];
        p.scaleX += (b.scaleX * v[0] - p.scaleX) * alpha;
        p.scaleY += (b.scaleY * v[1] - p.scaleY) * alpha;
    }
    // Colour keys are absolute, unlike the bone keys: the setup colour plays no part in the goal.
    for (const Timeline& tl : an.color) {
        tl.Evaluate(time, v);
        Color& c = sk.slots[static_cast<std::size_t>(tl.target)].color;
        c.r += (v[0] - c.r) * alpha;
        c.g += (v[1] - c.g) * alpha;
        c.b += (v[2] - c.b) * alpha;
        c.a += (v[3] - c.a) * alpha;
    }
    if (attachments)
        for (const AttachmentTimeline& tl : an.attachments) {
            int name = tl.Evaluate(time);
            // -2 leaves the slot as it is, whereas -1 is a real value that empties it.
            if (name != -2) sk.slots[static_cast<std::size_t>(tl.slot)].attachment = name;
        }
}

void FadeUnkeyed(Skeleton& sk, const Animation& from, const Animation* to, const std::vector<BonePose>& under,
                 const std::vector<SlotPose>& underSlots, float alpha) {
    for (std::size_t i = 0; i < sk.bones.size(); ++i) {
        // Keeps the bits set in from but not in to: 3 against 1 leaves 2, so only the position
        // fades. Without a to, all of from's channels fade.
        std::uint8_t only = from.boneKeyed[i] & static_cast<std::uint8_t>(~(to ? to->boneKeyed[i] : 0));
        if (!only) continue;
        BonePose& p = sk.bones[i];
        const BonePose& u = under[i];
        if (only & 1) p.rotation += (u.rotation - p.rotation) * alpha;
        if (only & 2) {
            p.x += (u.x - p.x) * alpha;
            p.y += (u.y - p.y) * alpha;
        }
        if (only & 4) {
            p.scaleX += (u.scaleX - p.scaleX) * alpha;
            p.scaleY += (u.scaleY - p.scaleY) * alpha;
        }
    }
    for (std::size_t i = 0; i < sk.slots.size(); ++i) {
        std::uint8_t only = from.slotKeyed[i] & static_cast<std::uint8_t>(~(to ? to->slotKeyed[i] : 0));
        if (!only) continue;
        SlotPose& s = sk.slots[i];
        const SlotPose& u = underSlots[i];
        if (only & 1) {
            s.color.r += (u.color.r - s.color.r) * alpha;
            s.color.g += (u.color.g - s.color.g) * alpha;
            s.color.b += (u.color.b - s.color.b) * alpha;
            s.color.a += (u.color.a - s.color.a) * alpha;
        }
        // A picture cannot be blended, so it switches once the fade is half done.
        if ((only & 2) && alpha >= 0.5f) s.attachment = u.attachment;
    }
}

} // namespace sky
