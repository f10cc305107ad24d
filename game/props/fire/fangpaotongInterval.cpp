/*
 * Turns the helicopter's cannon while the player is inside a trigger zone. Entering starts turnTo
 * and leaving starts restore, one routine for the cannon and one more when its mount turns too.
 * Both read isStay after waiting for a fixed step: turnTo runs on while it is true, restore while
 * it is false, so flipping the flag hands the parts from one to the other.
 */
#include "game/props/fire/fangpaotongInterval.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/props/fire/fangpaotongScript.hpp"
#include "game/props/fire/fireTools.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

void fangpaotongInterval::Reflect(sky::FieldList<fangpaotongInterval>& f) {
    f.Field("enterObject", &fangpaotongInterval::enterObject)
        .Field("fs", &fangpaotongInterval::fs)
        .Field("helicopterCom", &fangpaotongInterval::helicopterCom)
        .Field("isStay", &fangpaotongInterval::isStay)
        .Field("isIn", &fangpaotongInterval::isIn);
}

void fangpaotongInterval::Start() {
    // Without an aim point there is nothing to turn to.
    if (!enterObject) {
        sky::Log::Warning("fangpaotongInterval on \"" + Go().Path() + "\" has no aim point (enterObject): the zone is off");
        SetEnabled(false);
        return;
    }
    isIn = true;
}

// Clears mount first, so a caller can test it whatever the result is.
sky::GameObject* fangpaotongInterval::cannon(sky::GameObject** mount) const {
    *mount = nullptr;
    helicopterMove* heli = helicopterCom.Get();
    if (!heli || heli->cannon.empty()) return nullptr;
    sky::GameObject* c = heli->cannon[0].Get();
    if (!c) return nullptr;
    // A cannon drawn by a picture of its own turns alone; a bare pivot turns its mount with it.
    if (!c->GetComponent<sky::SpriteRenderer>()) *mount = c->Parent();
    return c;
}

void fangpaotongInterval::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !fs || !isIn || !enterObject) return;
    if (!helicopterCom) helicopterCom = fire::LevelHelicopter();
    if (!helicopterCom) helicopterCom = fire::HelicopterOf(other->GetGameObject());
    isStay = true;
    // A second player collider entering before an exit finds isIn false and starts no second pair
    // of routines.
    isIn = false;
    helicopterMove* heli = helicopterCom.Get();
    if (!heli || !heli->cannonturn) return;
    sky::GameObject* mount = nullptr;
    sky::GameObject* c = cannon(&mount);
    if (!c) return;
    if (mount) StartRoutine(turnTo(mount));
    StartRoutine(turnTo(c));
}

void fangpaotongInterval::OnTriggerExit2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !fs || !helicopterCom) return;
    isStay = false;
    isIn = true;
    helicopterMove* heli = helicopterCom.Get();
    // The flags are already reset here, so the zone accepts the next entry even when no swing back
    // starts.
    if (!heli || !heli->cannonturn || !Go().ActiveInHierarchy()) return;
    sky::GameObject* mount = nullptr;
    sky::GameObject* c = cannon(&mount);
    if (!c) return;
    if (mount) StartRoutine(restore(mount));
    StartRoutine(restore(c));
}

// Every step a little closer to pointing along the line to the aim point; the step after the
// helicopter leaves is the last.
sky::Routine fangpaotongInterval::turnTo(sky::Ref<sky::GameObject> part) {
    do {
        co_await sky::WaitFixedStep{};
        sky::GameObject* p = part.Get();
        sky::GameObject* aim = enterObject.Get();
        if (!p || !aim) co_return;
        sky::Transform& t = p->GetTransform();
        const sky::Vec3 d = aim->GetTransform().Position() - t.Position();
        const sky::Quat want = fire::ZRotation(fire::RightTo(d.x, d.y));
        // Covers a share of the angle that is left: with a 0.02 s step the factor is 1.5 * 0.02 =
        // 0.03, so the turn slows as it nears the aim.
        t.SetRotation(glm::slerp(t.Rotation(), want, fire::Clamp01(kTurn * sky::Time::DeltaTime())));
    } while (isStay);
}

sky::Routine fangpaotongInterval::restore(sky::Ref<sky::GameObject> part) {
    while (!isStay) {
        co_await sky::WaitFixedStep{};
        sky::GameObject* p = part.Get();
        // The helicopter may have come back during the wait; turnTo then has the part, and another
        // step here would pull against it.
        if (!p || isStay) co_return;
        sky::Transform& t = p->GetTransform();
        sky::Vec3 e = t.LocalEulerAngles();
        // Goes the short way round: from 350 the difference to 0 is +10, not -350, so a 0.02 s
        // step gives 350 + 10 * 0.04 = 350.4.
        e.z = fire::LerpAngle(e.z, 0, kRestore * sky::Time::DeltaTime());
        t.SetLocalEulerAngles(e);
        // Measured as a wrapped difference, so 359.95 counts as 0.05 from rest and ends the swing.
        if (std::fabs(fire::DeltaAngle(0, e.z)) <= kRestAngle) co_return;
    }
}
