#pragma once
// destoryObjecty: scenery held together by hinges (a sign on chains, a fence on posts) whose parts
// drop away 2 s after a camera first sees it. Every child that has a 2D body is let go with a small
// sideways push and a spin, its hinges switched off, and is destroyed 5 s later; the authored extra
// hinges `destoryHint` let go 0.2 s after, and the objects in `hinge1` vanish 1.5 s after that.
#include "engine/core/engine.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/draw.hpp"

#include <vector>

namespace sky {
class HingeJoint2D;
class Rigidbody2D;
} // namespace sky

class destoryObjecty : public sky::Component, public sky::VisibilityListener {
public:
    static constexpr float kDelay = 2, kPieceLife = 5, kHingesAfter = 0.2f, kHideAfter = 1.5f;

    /// Per child index, that child's 2D body (empty where the child has none).
    std::vector<sky::Ref<sky::Rigidbody2D>> childRigid2D;
    std::vector<sky::Ref<sky::HingeJoint2D>> destoryHint;
    std::vector<sky::Ref<sky::GameObject>> hinge1;
    bool isIn = false;

    static void Reflect(sky::FieldList<destoryObjecty>& f);

    void Awake() override;
    void Start() override;
    void OnBecameVisible() override;

private:
    static sky::Routine drop(sky::Ref<destoryObjecty> self);
    static sky::Routine cleanUp(sky::Ref<destoryObjecty> self);
    bool seen_ = false;
};
