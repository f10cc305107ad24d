/*
 * Drives the skeleton animations of a waiting dinosaur. Start finds the skeleton and launches the
 * idle cycle, which alternates two random phases until isidle is cleared or the dinosaur is gone.
 * changeIdleBool and changeJump then take over track 0, the same track the cycle writes, so the
 * cycle has to be switched off before the hop plays or it may replace the hop animation.
 */
#include "game/dinosaur/dragonAnimation.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/player/ILevel.hpp"

void dragonAnimation::Reflect(sky::FieldList<dragonAnimation>& f) {
    f.Field("skAnimation", &dragonAnimation::skAnimation)
        .Field("animation1Random", &dragonAnimation::animation1Random)
        .Field("animation2Random", &dragonAnimation::animation2Random)
        .Field("helpJump", &dragonAnimation::helpJump)
        .Field("idleAnimation", &dragonAnimation::idleAnimation)
        .Field("jumpAnimation", &dragonAnimation::jumpAnimation)
        .Field("absorbAnimation", &dragonAnimation::absorbAnimation)
        .Field("isidle", &dragonAnimation::isidle)
        .Field("isAnimation", &dragonAnimation::isAnimation);
}

void dragonAnimation::Start() {
    // Overrides whatever isidle was loaded with; isAnimation alone decides whether the cycle runs.
    isidle = true;
    if (!skAnimation) skAnimation = GetComponent<sky::SkeletonAnimation>();
    if (!skAnimation)
        sky::Log::Warning("dragonAnimation: \"" + Go().Name() + "\" has no SkeletonAnimation, so it shows no animation");
    if (!isAnimation) return;
    // Started on the level's component when there is a level, so the cycle outlives whatever the
    // dinosaur's own routines go through; it ends by itself once the dinosaur is gone.
    sky::Component* host = this;
    if (ILevel* level = ILevel::Current())
        if (sky::Component* c = level->RoutineHost()) host = c;
    host->StartRoutine(changeIdle());
}

sky::Routine dragonAnimation::changeIdle() { return ChangeIdle(sky::Ref<dragonAnimation>(this)); }

// Static, with the handle held in the coroutine frame, because the host component may outlive the
// dinosaur; self must be tested after each wait before it is used.
sky::Routine dragonAnimation::ChangeIdle(sky::Ref<dragonAnimation> self) {
    // Picks and starts an animation if it may, but returns a wait time either way, so a phase with
    // no names still takes its time.
    auto phase = [&self](const animationData& (*pick)(dragonAnimation&)) {
        dragonAnimation& d = *self;
        const animationData& a = pick(d);
        if (d.isidle && !a.animationNames.empty() && d.skAnimation) {
            const std::string& name = a.animationNames[sky::Random::Range(0, static_cast<int>(a.animationNames.size()))];
            d.skAnimation->loop = true;
            d.skAnimation->SetAnimation(0, name, true);
        }
        return sky::Random::Range(a.playTimeMin, a.playTimeMax);
    };
    while (self) {
        co_await sky::WaitSeconds{phase([](dragonAnimation& d) -> const animationData& { return d.animation1Random; })};
        if (!self) co_return;
        co_await sky::WaitSeconds{phase([](dragonAnimation& d) -> const animationData& { return d.animation2Random; })};
        // isidle ends the loop only here, after both phases. With phases of 2 to 4 s, a pass lasts
        // 4 to 8 s plus the 0.2 s pause, and a cycle that has ended is not restarted by setting
        // isidle again.
        if (!self || !self->isidle) co_return;
        co_await sky::WaitSeconds{0.2f};
    }
}

void dragonAnimation::changeIdleBool(bool value) {
    isidle = value;
    // isidle is cleared first, so the cycle's next phase cannot replace this animation.
    if (!value && skAnimation && !idleAnimation.empty()) skAnimation->SetAnimation(0, idleAnimation, skAnimation->loop);
}

sky::Routine dragonAnimation::changeJump() {
    co_await sky::WaitFixedStep{};
    if (helpJump.empty() || !skAnimation) co_return;
    skAnimation->loop = false;
    skAnimation->SetAnimation(0, helpJump[0], false);
    // With a single entry the hop is left on its last state and nothing loops after it.
    if (helpJump.size() < 2) co_return;
    co_await sky::WaitSeconds{4.267f};
    if (!skAnimation) co_return;
    skAnimation->loop = true;
    skAnimation->SetAnimation(0, helpJump[1], true);
}
