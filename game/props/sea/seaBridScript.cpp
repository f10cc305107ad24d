/*
 * Starts one flight routine per bird on the first trigger entry; clearing isIn makes later entries
 * do nothing.
 */
#include "game/props/sea/seaBridScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

void seaBridScript::Reflect(sky::FieldList<seaBridScript>& f) {
    f.Field("seabridList", &seaBridScript::seabridList).Field("isIn", &seaBridScript::isIn);
}

void seaBridScript::Start() { isIn = true; }

void seaBridScript::OnTriggerEnter2D(sky::Collider2D*) {
    if (!isIn) return;
    isIn = false;
    if (auto* audio = App::MgrAudio()) audio->Play("bird_scare", false, 1, 1);
    for (auto& bird : seabridList)
        if (bird) StartRoutine(flight(bird));
}

sky::Routine seaBridScript::flight(sky::Ref<sky::GameObject> bird) {
    co_await sky::WaitSeconds{sky::Random::Range(0.1f, 1.0f)};
    if (!bird) co_return;
    if (auto* sk = bird->GetComponent<sky::SkeletonAnimation>()) {
        // The first animation plays once and the second is queued behind it as a loop.
        sk->SetAnimation(0, "qifei", false);
        sk->AddAnimation(0, "fei", true);
    }
    co_await sky::WaitSeconds{0.3f};
    if (!bird) co_return;
    // Separate easings bend the path: halfway through the 2 s a bird has covered half its way in x
    // but three quarters in y.
    sky::Tween::LocalMoveY(bird.Get(), sky::Random::Range(-0.5f, 0.5f) + kFlyY, 2).SetEase(sky::Ease::OutQuad);
    sky::Tween::LocalMoveX(bird.Get(), sky::Random::Range(-0.5f, 0.5f) + kFlyX, 2).SetEase(sky::Ease::Linear);
    // Must match the length of the tweens, or the bird vanishes before it arrives.
    co_await sky::WaitSeconds{2};
    if (!bird) co_return;
    bird->SetActive(false);
}
