/*
 * Points a flying ball along its velocity and handles its hit on the helicopter. Update derives
 * the rotation from the body's velocity, so the launch impulse is enough to steer the picture. A
 * hit changes the animation, pushes the helicopter, takes finger control away and leaves a delayed
 * call to return it.
 */
#include "game/props/fire/fireBallScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrTool.hpp"
#include "game/props/fire/fireTools.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

void fireBallScript::Reflect(sky::FieldList<fireBallScript>& f) {
    f.Field("mrigid", &fireBallScript::mrigid)
        .Field("isLerp", &fireBallScript::isLerp)
        .Field("mSkele", &fireBallScript::mSkele)
        .Field("isIn", &fireBallScript::isIn);
}

// Taken at once: the volcano sets the animation and the impulse right after making the ball.
void fireBallScript::Awake() {
    if (!mrigid) mrigid = GetComponent<sky::Rigidbody2D>();
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
}

void fireBallScript::Update() {
    sky::Rigidbody2D* body = mrigid.Get();
    if (!body) return;
    const sky::Vec2 v = body->Velocity();
    // At rest the ball keeps the rotation it had.
    if (v.x == 0 && v.y == 0) return; // no direction to face
    // UpTo measures from the up vector: a velocity of (1, 0) gives -90 degrees, (0, 1) gives 0.
    targetTrun = fire::ZRotation(fire::UpTo(v.x, v.y));
    sky::Transform& t = GetTransform();
    sky::Quat r = isLerp ? glm::slerp(t.Rotation(), targetTrun, fire::Clamp01(sky::Time::DeltaTime())) : targetTrun;
    // Only the turn in the picture's plane counts.
    const float z = sky::EulerFromQuat(r).z;
    // Body and transform get the same angle, so physics and picture agree.
    body->SetRotation(z);
    t.SetRotation(fire::ZRotation(z));
}

void fireBallScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!fire::IsPlayer(other) || !isIn) return;
    // Spent before the state check: touching a helicopter in another state than fly uses the ball
    // up without a hit.
    isIn = false;
    helicopterMove* heli = fire::HelicopterOf(other->GetGameObject());
    if (!heli) heli = fire::LevelHelicopter();
    if (!heli || heli->state != helicopterState::fly) return;

    if (auto* audio = App::MgrAudio()) audio->Play("fire hit", false, 1, 1);
    heli->jingyabiaoqing();
    if (auto* sk = mSkele.Get()) sk->SetAnimation(0, "zha1", false);
    sky::Ref<FingerHelper> finger = fire::FingerOf(heli);
    if (auto* f = finger.Get()) f->FingerSwitch = false;
    sky::Vec3 away = heli->GetTransform().Position() - GetTransform().Position();
    away.z = 0;
    // The length test avoids normalizing a zero vector, which would put NaN into the velocity. A
    // helicopter 3 right and 4 above gets (0.6, 0.8) * 40 = (24, 32) added.
    if (glm::length(away) > 1e-5f) heli->currVel += glm::normalize(away) * kKnock;
    if (auto* body = mrigid.Get()) {
        sky::Vec2 v = body->Velocity();
        if (glm::length(v) > 1e-5f) body->AddForce(-glm::normalize(v), sky::ForceMode2D::Impulse);
    }
    // On the manager's clock: the ball may be gone before the finger comes back.
    sky::Ref<helicopterMove> h(heli);
    if (auto* tool = App::MgrTool())
        tool->YieldMethod(kHandBack, [h, finger] {
            // Aiming at its present position keeps the helicopter from setting off for a target
            // set before the knock.
            if (helicopterMove* m = h.Get()) m->targetPosition = m->GetTransform().Position();
            if (auto* f = finger.Get()) f->FingerSwitch = true;
        });
}
