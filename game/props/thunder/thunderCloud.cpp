#include "game/props/thunder/thunderCloud.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/thunder/thunderTools.hpp"

void thunderCloud::Reflect(sky::FieldList<thunderCloud>& f) {
    f.Field("SkAnimation", &thunderCloud::SkAnimation)
        .Field("impactCount", &thunderCloud::impactCount)
        .Field("isin", &thunderCloud::isin);
}

void thunderCloud::Start() {
    if (!SkAnimation) SkAnimation = GetComponent<sky::SkeletonAnimation>();
    impactCount = 0;
    isin = true;
}

void thunderCloud::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!thunder::Tagged(other, "Player")) return;
    sky::Ref<helicopterMove> heli(thunder::HelicopterOf(other->GetGameObject()));
    if (impactCount == 1 && isin) {
        StartRoutine(disperse(heli));
    } else if (impactCount == 0 && isin) {
        StartRoutine(strike(heli));
        impactCount = 1;
    } else {
        return;
    }
    isin = false;
}

void thunderCloud::Play(const char* name) {
    if (auto* sk = SkAnimation.Get()) {
        // Every part of the cloud's life plays once; the loop flag stays off from the first touch.
        sk->loop = false;
        sk->SetAnimation(0, name, false);
    }
}

sky::Routine thunderCloud::strike(sky::Ref<helicopterMove> heli) {
    Play("zhuangji");
    co_await sky::WaitSeconds{0.1f};
    if (helicopterMove* h = heli.Get()) {
        // Heading for the point itself (not 10 units along it), so the knock-back is not undone by
        // the glide of a finger just lifted.
        h->pointPosition = false;
        thunder::Shock(h);
        h->StartRoutine(h->helicopterAddForce(sky::Vec3(-kKnock, 0, 0), 0.5f));
    }
    co_await sky::WaitSeconds{0.433f};
    Play("shandian");
    co_await sky::WaitSeconds{0.833f};
    Play("daiji");
    isin = true;
    // Back to chasing the finger's point, but only for a helicopter the child is flying: one held
    // over a save point must head for that point itself, or it overshoots and never settles.
    if (helicopterMove* h = heli.Get(); h && h->state == helicopterState::fly) h->pointPosition = true;
}

sky::Routine thunderCloud::disperse(sky::Ref<helicopterMove> heli) {
    if (auto* audio = App::MgrAudio()) audio->MultPlay("lightning dispear", 1, 1);
    if (helicopterMove* h = heli.Get()) h->shengqibiaoqing();
    Play("xiaosan");
    co_await sky::WaitSeconds{1.5f};
    Go().SetActive(false);
}
