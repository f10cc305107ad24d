#pragma once
// The animation piece's part in the frame. After the components' Update calls it advances, in
// this order: every enabled Animator (parameters, transitions, clips), every enabled
// SkeletonAnimation (tracks, listeners, pose), then every BoneFollower (so riders sit on this
// frame's pose). LateUpdate code and cameras therefore see the final positions.
//
// The app installs it once: engine.AddSystem(std::make_unique<sky::AnimationSystem>()).
// Components join it when they are enabled and leave when disabled; without it they stand still.
#include "engine/core/engine.hpp"

#include <cstddef>
#include <vector>

namespace sky {

class Animator;
class BoneFollower;
class SkeletonAnimation;

class AnimationSystem : public EngineSystem {
public:
    void Update(float dt) override;

    /// The running engine's system, or null (warns once per run when a component finds none).
    static AnimationSystem* Of(Engine& engine);

    void Add(Animator* a) { animators_.Add(a); }
    void Remove(Animator* a) { animators_.Remove(a); }
    void Add(SkeletonAnimation* s) { skeletons_.Add(s); }
    void Remove(SkeletonAnimation* s) { skeletons_.Remove(s); }
    void Add(BoneFollower* b) { followers_.Add(b); }
    void Remove(BoneFollower* b) { followers_.Remove(b); }
    std::size_t SkeletonCount() const { return skeletons_.Count(); }
    std::size_t AnimatorCount() const { return animators_.Count(); }

private:
    /// Members removed while the list is being walked (a listener disabling a skeleton) leave a
    /// null behind, swept out after the walk.
    template <class T> struct List {
        std::vector<T*> items;
        bool dirty = false;
        void Add(T* t) { items.push_back(t); }
        void Remove(T* t) {
            for (auto& p : items)
                if (p == t) {
                    p = nullptr;
                    dirty = true;
                }
        }
        void Sweep() {
            if (!dirty) return;
            std::erase(items, nullptr);
            dirty = false;
        }
        std::size_t Count() const {
            std::size_t n = 0;
            for (auto* p : items) n += p != nullptr;
            return n;
        }
    };
    List<Animator> animators_;
    List<SkeletonAnimation> skeletons_;
    List<BoneFollower> followers_;
};

} // namespace sky
