#include "game/props/thunder/thunderScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/thunder/thunderTools.hpp"

#include <cmath>

void thunderScript::Reflect(sky::FieldList<thunderScript>& f) { f.Field("mSkele", &thunderScript::mSkele); }

void thunderScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
    if (auto* sk = mSkele.Get()) {
        sk->loop = true;
        sk->SetAnimation(0, "yun1", true);
    }
}

void thunderScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!thunder::Tagged(other, "Player")) return;
    sky::SkeletonAnimation* sk = mSkele.Get();
    // Once it has burst it no longer plays "yun1": that is what keeps it to one reaction.
    if (!sk || sk->CurrentAnimationName(0) != "yun1") return;
    helicopterMove* heli = thunder::HelicopterOf(other->GetGameObject());
    if (FingerHelper* finger = thunder::Finger(heli)) finger->FingerSwitch = false;
    sk->loop = false;
    sk->SetAnimation(0, "yun2", false);
    thunder::Shock(heli, this);
    zuvTool::YieldMethod(this, 1.5f, [] {
        if (auto* audio = App::MgrAudio()) audio->Play("lightning dispear", false, 1, 1);
    });
    GetEngine().Destroy(GetGameObject(), 5);
    if (heli) {
        // Cut along the drift's own direction: a drift slower than 30 turns round. A helicopter
        // standing quite still has no direction and keeps standing.
        float speed = glm::length(heli->currVel);
        if (speed > 1e-6f) heli->currVel -= heli->currVel / speed * kBrake;
    }
    StartRoutine(stop(sky::Ref<helicopterMove>(heli)));
}

sky::Routine thunderScript::stop(sky::Ref<helicopterMove> heli) {
    co_await sky::WaitSeconds{0.2f};
    helicopterMove* h = heli.Get();
    // Stop where the brake left it, and hand the finger back, only while the child is flying: a
    // rescue holds the helicopter over its save point and gives the finger back itself.
    if (!h || h->state != helicopterState::fly) co_return;
    h->targetPosition = h->GetTransform().Position();
    if (FingerHelper* finger = thunder::Finger(h)) finger->FingerSwitch = true;
}
