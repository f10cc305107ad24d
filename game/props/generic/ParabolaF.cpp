/*
 * Moves an object along an arc in small steps of physics time. OnEnable fixes the direction and
 * the upward speed once, FixedUpdate tests for landing and otherwise takes a step, and OnDisable
 * clears the time for the next arc. jumpTarget uses tweens in the carrier's space instead. Both
 * jumps end by calling TellFinished and switching the component off.
 */
#include "game/props/generic/ParabolaF.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "game/player/IDragonHelper.hpp"

#include <glm/geometric.hpp>

void ParabolaF::Reflect(sky::FieldList<ParabolaF>& f) {
    f.Field("target", &ParabolaF::target)
        .Field("speed", &ParabolaF::speed)
        .Field("verticalSpeed", &ParabolaF::verticalSpeed)
        .Field("moveDirection", &ParabolaF::moveDirection)
        .Field("time", &ParabolaF::time);
}

void ParabolaF::OnEnable() {
    sky::GameObject* t = target.Get();
    if (!t) {
        SetEnabled(false);
        return;
    }
    // Written this way round so that NaN is refused too; the flight time below divides by speed.
    if (!(speed > 0)) {
        sky::Log::Warning("ParabolaF on \"" + Go().Path() + "\": speed must be above 0; the jump is not made");
        SetEnabled(false);
        return;
    }
    sky::Vec3 here = GetTransform().Position();
    sky::Vec3 there = t->GetTransform().Position();
    // A distance of 20 at speed 10 takes 2 s, so the upward speed becomes 2 * 0.5 * 9.8 = 9.8.
    float d = glm::length(there - here);
    // Up at half of what gravity takes away over the flight time d / speed: it comes back down to
    // its start height exactly when it has covered the distance.
    verticalSpeed = d / speed * 0.5f * kGravity;
    moveDirection = there - here;
}

void ParabolaF::FixedUpdate() {
    sky::GameObject* t = target.Get();
    if (!t) {
        SetEnabled(false);
        return;
    }
    sky::Vec3 here = GetTransform().Position();
    sky::Vec3 there = t->GetTransform().Position();
    // Depth is left out of the landing test. It reads the target's present position, while the
    // course stays the one set in OnEnable.
    if (glm::length(sky::Vec2(there.x - here.x, there.y - here.y)) < 0.25f) {
        TellFinished();
        SetEnabled(false);
        return;
    }
    const float dt = GetEngine().GetClock().fixedDeltaTime;
    time += dt;
    // A zero direction has no unit vector; normalizing it would put NaN into the position.
    sky::Vec3 across = glm::length(moveDirection) > 0 ? glm::normalize(moveDirection) * speed * dt : sky::Vec3(0);
    sky::Vec3 up(0, (verticalSpeed - kGravity * time) * dt, 0);
    GetTransform().Translate(across + up);
}

// OnEnable does not reset the time, and a leftover value would start the next arc already falling.
void ParabolaF::OnDisable() { time = 0; }

void ParabolaF::TellFinished() {
    if (IDragonHelper* dino = IDragonHelper::Of(GetGameObject())) dino->GetEvents().Trigger("FinishMove");
}

sky::Routine ParabolaF::jumpTarget(sky::GameObject* player, float collectTime) {
    if (!player) {
        sky::Log::Warning("ParabolaF on \"" + Go().Path() + "\": jumpTarget has no carrier to jump into");
        co_return;
    }
    sky::GameObject* go = GetGameObject();
    // Parent first: the 0 and 1 of the tweens below are meant in the carrier's space.
    go->SetParent(player, true);
    const float half = collectTime / 2;
    sky::Tween::LocalMoveY(go, 1, half).SetEase(sky::Ease::OutQuad);
    sky::Tween::LocalMoveX(go, 0, collectTime).SetEase(sky::Ease::Linear);
    co_await sky::WaitSeconds{half};
    sky::Tween::LocalMoveY(go, 0, half).SetEase(sky::Ease::InQuad);
    co_await sky::WaitSeconds{half};
    SetEnabled(false);
    TellFinished();
}
