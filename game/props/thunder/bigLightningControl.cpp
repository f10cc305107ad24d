/*
 * Drops a row of bolts when a "Player" collider enters, and resets each one after its fall. Start
 * records the children with their positions; the trigger starts one drop routine per armed bolt,
 * whose tween calls AnimationEnd to restore it. The bolt's own state links the steps: 1 while
 * hanging, 0 from the start of the drop until the reset.
 */
#include "game/props/thunder/bigLightningControl.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/tween/tween.hpp"
#include "game/props/thunder/bigLightning.hpp"
#include "game/props/thunder/thunderTools.hpp"

void bigLightningControl::Start() {
    lightningDic.clear();
    for (std::size_t i = 0; i < Go().ChildCount(); ++i) {
        sky::GameObject* child = Go().Child(i);
        lightningDic.emplace_back(sky::Ref<sky::GameObject>(child), child->GetTransform().Position());
    }
}

void bigLightningControl::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!thunder::Tagged(other, "Player")) return;
    for (auto& [child, at] : lightningDic) {
        sky::GameObject* go = child.Get();
        bigLightning* bolt = go ? go->GetComponent<bigLightning>() : nullptr;
        if (bolt && bolt->state == 1) StartRoutine(drop(child, kDropDelay));
    }
}

sky::Routine bigLightningControl::drop(sky::Ref<sky::GameObject> child, float delay) {
    // Disarmed before the wait, so a second entry during the 0.4 s or the fall starts no second
    // drop for this bolt.
    if (auto* bolt = child ? child->GetComponent<bigLightning>() : nullptr) bolt->state = 0;
    co_await sky::WaitSeconds{delay};
    sky::GameObject* go = child.Get();
    if (!go || !go->ActiveInHierarchy()) co_return; // burst meanwhile: it stays where it went
    sky::Vec3 from = go->GetTransform().Position();
    sky::Ref<bigLightningControl> self(this);
    sky::Tween::MovePath(go, {from, from - sky::Vec3(0, kFall, 0)}, kFallTime)
        .SetEase(sky::Ease::Linear)
        .OnComplete([self, child] {
            if (self && child) self->AnimationEnd(child.Get());
        });
}

void bigLightningControl::AnimationEnd(sky::GameObject* oncompleteparams) {
    for (auto& [child, at] : lightningDic) {
        // A destroyed child's ref also reads null, so the null test keeps a null argument from
        // matching it.
        if (child.Get() != oncompleteparams || !oncompleteparams) continue;
        oncompleteparams->GetTransform().SetPosition(at);
        if (auto* bolt = oncompleteparams->GetComponent<bigLightning>()) bolt->state = 1;
        return;
    }
}
