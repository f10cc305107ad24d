/*
 * Sends the bird off once: the first sighting starts two routines side by side, one for its voice
 * and wing beat, the other for its poses and path. They meet only in the bird's height, which the
 * flight tweens raise and the sound loop reads to know when to stop. `isIn` is set before either
 * starts and is not cleared here, so later sightings change nothing.
 */
#include "game/props/land/bridScript.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/core/zuvTool.hpp"
#include "game/props/land/landTools.hpp"

void bridScript::Reflect(sky::FieldList<bridScript>& f) {
    f.Field("isIn", &bridScript::isIn).Field("mSkele", &bridScript::mSkele);
}

void bridScript::Start() {
    if (!mSkele) mSkele = GetComponent<sky::SkeletonAnimation>();
}

void bridScript::OnBecameVisible() {
    if (isIn) return;
    isIn = true;
    StartRoutine(sounds());
    StartRoutine(flight());
}

sky::Routine bridScript::sounds() {
    MgrAudio* audio = App::MgrAudio();
    float pip = 0;
    // With no source or no clip the wait stays at 0 s, so a missing pip does not hold up the wing
    // beat.
    if (sky::AudioSource* s = audio->Play("bird pip", false))
        if (auto clip = s->Clip()) pip = float(clip->Length());
    co_await sky::WaitSeconds{pip};
    sky::Ref<sky::AudioSource> fly = audio->Play("bird fly", true);
    for (;;) {
        // The last climb ends at 55.1, above this height, so the loop meets its exit before the
        // flight is over.
        if (GetTransform().Position().y > kGoneHeight) {
            audio->Stop("bird fly");
            co_return;
        }
        bool seen = false;
        if (ILevel* level = ILevel::Current())
            if (sky::GameObject* late = level->GetLateCamera().Get())
                seen = zuvTool::IsPointInCamera(late->GetComponent<sky::Camera>(), GetTransform().Position());
        // Each step closes part of the gap to the wanted volume. With a 0.02 s step that is 4 %,
        // so out of sight 1 becomes 0.96, then about 0.92. Having no late camera counts as unseen.
        if (fly) fly->SetVolume(land::Lerp(fly->Volume(), seen ? 1.0f : 0.0f, 2 * sky::Time::FixedDeltaTime()));
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine bridScript::flight() {
    co_await sky::WaitSeconds{sky::Random::Range(0.5f, 0.8f)};
    if (mSkele) mSkele->SetAnimation(0, "poke", false);
    co_await sky::WaitSeconds{1};
    if (mSkele) mSkele->SetAnimation(0, "fei", true);
    const sky::Vec3 p = GetTransform().Position();
    sky::Tween::MoveX(&Go(), p.x - sky::Random::Range(30.0f, 50.0f), 16).SetEase(sky::Ease::Linear);
    sky::Tween::MoveY(&Go(), p.y + sky::Random::Range(15.0f, 20.0f), 4).SetEase(sky::Ease::OutQuad);
    // Lets the 4 s climb finish before the next one takes over the height. 4 + 12 = 16 s, so the
    // climb and the sideways move end together.
    co_await sky::WaitSeconds{4};
    sky::Tween::MoveY(&Go(), kTopHeight, 12).SetEase(sky::Ease::InQuad);
}
