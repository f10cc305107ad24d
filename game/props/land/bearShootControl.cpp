/*
 * Runs a skeleton-drawn bear that reacts to the side the helicopter is on: ferocious when it is to
 * the right, calm otherwise. While the bear is visible, watch compares positions each physics step
 * and starts the matching routine, which plays a transition and then a looping animation. state is
 * 1 for calm, 2 for ferocious and 0 for undecided. A hit ends the watching until hurt has played
 * out. isPlay decides which way the roar's volume fades.
 */
#include "game/props/land/bearShootControl.hpp"

#include "engine/animation/skeleton_animation.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "game/core/App.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/props/land/landTools.hpp"

void bearShootControl::Reflect(sky::FieldList<bearShootControl>& f) {
    f.Field("isControl", &bearShootControl::isControl)
        .Field("skeleton", &bearShootControl::skeleton)
        .Field("helicopterCom", &bearShootControl::helicopterCom)
        .Field("state", &bearShootControl::state)
        .Field("canIn", &bearShootControl::canIn)
        .Field("isReset", &bearShootControl::isReset)
        .Field("isSee", &bearShootControl::isSee)
        .Field("isPlay", &bearShootControl::isPlay);
}

helicopterMove* bearShootControl::helicopter() {
    if (!helicopterCom) helicopterCom = land::FindHelicopter(GetEngine());
    return helicopterCom.Get();
}

void bearShootControl::Start() {
    if (!skeleton) skeleton = GetComponent<sky::SkeletonAnimation>();
    if (!skeleton) sky::Log::Error("bearShootControl on \"" + Go().Name() + "\" has no skeleton: it will not move");
    helicopter();
    // 0 matches neither side, so the first comparison in watch always starts a reaction, whatever
    // state was loaded.
    state = 0;
    isReset = true;
    // The looping voice starts once and is kept, as the fades only change its volume.
    myAs = App::MgrAudio()->Play("bear_roar", true, 0, 1);
}

void bearShootControl::play(const char* animation, bool loop) {
    if (skeleton) skeleton->SetAnimation(0, animation, loop);
}

void bearShootControl::OnBecameVisible() {
    land::EnableCannon(helicopter());
    canIn = true;
    StartRoutine(watch());
}

sky::Routine bearShootControl::watch() {
    for (;;) {
        // A controlled bear calms down once and is not watched any further.
        if (isControl) {
            StartRoutine(calm());
            co_return;
        }
        co_await sky::WaitFixedStep{};
        if (helicopterMove* heli = helicopter()) {
            const bool right = heli->GetTransform().Position().x > GetTransform().Position().x;
            // Testing state keeps the transition from starting over on each physics step while the
            // helicopter stays on one side.
            if (right && state != 2) StartRoutine(ferocious());
            else if (!right && state != 1) StartRoutine(calm());
        }
        if (!(canIn && isReset)) co_return;
    }
}

sky::Routine bearShootControl::ferocious() {
    play("aniamtion", false);
    state = 2;
    co_await sky::WaitSeconds{1.167f};
    // The helicopter is startled once per sighting; isSee is cleared when the bear goes out of
    // view.
    if (!isSee) {
        if (helicopterMove* heli = helicopter()) heli->jingyabiaoqing();
        isSee = true;
    }
    // If the helicopter crossed to the left during the wait, calm has set state to 1, and this
    // routine must not start the roar over it.
    if (state != 2) co_return;
    isPlay = true;
    land::Host(this)->StartRoutine(roarFadeIn(sky::Ref<bearShootControl>(this)));
    play("animation3", true);
}

sky::Routine bearShootControl::calm() {
    // The transition belongs to leaving the ferocious state; from any other state the short wait
    // passes with the current animation.
    if (state == 2) play("xiongbianzhengchang", false);
    state = 1;
    co_await sky::WaitSeconds{0.167f};
    if (state != 1) co_return;
    isPlay = false;
    land::Host(this)->StartRoutine(roarFadeOut(sky::Ref<bearShootControl>(this)));
    play("huxi", true);
}

sky::Routine bearShootControl::hurt() {
    play("huxi2", true);
    // The hurt animation runs for 8 seconds and the calm one gets 2 more, so the bear can be hurt
    // again 10 seconds after the hit.
    co_await sky::WaitSeconds{8};
    StartRoutine(calm());
    co_await sky::WaitSeconds{2};
    isReset = true;
    // Back to undecided, so that watch picks the side afresh.
    state = 0;
    StartRoutine(watch());
}

void bearShootControl::OnCollisionEnter2D(const sky::Collision2D& c) {
    if (!land::HasTag(c.gameObject, "Ammo")) return;
    App::MgrAudio()->Play("hit", false, 1, 1);
    App::MgrAudio()->Play("bear_fight", false, 1, 1);
    land::BounceShot(c);
    // Sounds and bounce happen for each shot, but a second hit must not start another hurt routine
    // alongside the first.
    if (!isReset) return;
    isReset = false;
    StartRoutine(hurt());
}

void bearShootControl::OnBecameInvisible() {
    land::ReleaseCannon(helicopter());
    state = 0;
    canIn = false;
    isSee = false;
    StopAllRoutines();
    // Lowered before the fade-out starts, because that loop runs only while isPlay is false; it
    // also ends a fade-in still under way.
    isPlay = false;
    if (Go().ActiveInHierarchy()) {
        land::Host(this)->StartRoutine(roarFadeOut(sky::Ref<bearShootControl>(this)));
    } else if (myAs) {
        // With the object switched off the roar is silenced at once instead of fading.
        myAs->SetVolume(0);
    }
}

// The fades stop as soon as the bear changes its mind (isPlay flips), so a fade-in and a fade-out
// never pull the one voice both ways for long.
sky::Routine bearShootControl::roarFadeIn(sky::Ref<bearShootControl> bear) {
    // The bear is checked again after each wait, so the fade ends by itself if the bear is
    // destroyed meanwhile.
    while (bear && bear->isPlay) {
        sky::AudioSource* as = bear->myAs.Get();
        if (!as) co_return;
        // Lerp covers a share of the remaining distance and never quite arrives, hence the snap to
        // 1. With a 0.02 s step the share is 0.04: from 0 the volume goes to 0.04, then 0.0784,
        // and passes 0.9 after 57 steps.
        if (1 - as->Volume() < 0.1f) {
            as->SetVolume(1);
            co_return;
        }
        as->SetVolume(land::Lerp(as->Volume(), 1, 2 * sky::Time::FixedDeltaTime()));
        co_await sky::WaitFixedStep{};
    }
}

sky::Routine bearShootControl::roarFadeOut(sky::Ref<bearShootControl> bear) {
    while (bear && !bear->isPlay) {
        sky::AudioSource* as = bear->myAs.Get();
        if (!as) co_return;
        // The mirror of the fade-in: from 1 the volume falls to 0.96, then 0.9216, and is cut to 0
        // below 0.1.
        if (as->Volume() < 0.1f) {
            as->SetVolume(0);
            co_return;
        }
        as->SetVolume(land::Lerp(as->Volume(), 0, 2 * sky::Time::FixedDeltaTime()));
        co_await sky::WaitFixedStep{};
    }
}
