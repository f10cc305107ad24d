/*
 * Alternates a dinosaur's animator between ordinary idling and the type set in the component's
 * enterType, with a random wait before each switch. OnEnter draws the first wait, OnUpdate counts
 * it down and flips the animator's "enterType", and OnExit clears it.
 */
#include "game/dinosaur/dragonIdle.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "game/dinosaur/dragonAnimator.hpp"

void dragonIdle::NewOrdinaryIdle() {
    dragonAnimator* d = dragonAnima.Get();
    if (!d) return;
    waitTime = sky::Random::Range(d->animator1Random.waitTimeMin, d->animator1Random.waitTimeMax);
    if (d->dragonAnima)
        d->dragonAnima->SetFloat("Blend", static_cast<float>(sky::Random::Range(d->animator1Random.typeMin,
                                                                                d->animator1Random.typeMax)));
}

void dragonIdle::OnEnter(const std::optional<std::string>&) { NewOrdinaryIdle(); }

void dragonIdle::OnUpdate() {
    dragonAnimator* d = dragonAnima.Get();
    if (!d || !d->dragonAnima) return;
    // Counted in physics steps although the machine ticks every frame: the authored waits were
    // tuned that way.
    if (waitTime > 0) {
        // With a 0.02 second step, a wait of 2 lasts about 100 ticks, roughly 1.7 seconds at 60
        // frames per second.
        waitTime -= sky::Time::FixedDeltaTime();
        return;
    }
    sky::Animator& an = *d->dragonAnima;
    if (an.GetInteger("enterType") == 0) {
        // If the component's enterType is zero, the parameter stays zero and another ordinary idle
        // follows with a fresh wait and blend.
        an.SetInteger("enterType", d->enterType);
        NewOrdinaryIdle();
    } else {
        an.SetInteger("enterType", 0);
        waitTime = sky::Random::Range(d->animator2Random.waitTimeMin, d->animator2Random.waitTimeMax);
    }
}

void dragonIdle::OnExit(const std::optional<std::string>&) {
    dragonAnimator* d = dragonAnima.Get();
    if (!d) return;
    // Both values are cleared so that the next idle does not resume with the old type.
    d->enterType = 0;
    if (d->dragonAnima) d->dragonAnima->SetInteger("enterType", 0);
}
