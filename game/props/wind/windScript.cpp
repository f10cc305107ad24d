/*
 * Bends the duration of a RotationTween and the volume of a loop when the player enters the
 * trigger. OnTriggerEnter2D picks the targets by side and starts `spinChange`, which hands over to
 * `restore` when its time is up. `restore` eases the spin home, fades the sound out and reopens
 * `isIn`. Volume changes go through Fade, which keeps a single fade alive.
 */
#include "game/props/wind/windScript.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/player/RotationTween.hpp"

#include <algorithm>
#include <cmath>

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
} // namespace

void windScript::Reflect(sky::FieldList<windScript>& f) {
    f.Field("rotate", &windScript::rotate).Field("windAudio", &windScript::windAudio).Field("isIn", &windScript::isIn);
}

void windScript::Start() {
    if (!rotate) rotate = GetComponent<RotationTween>();
    isIn = true;
    if (auto* audio = App::MgrAudio()) mAs = audio->Play(windAudio, true, 0, 1);
}

float windScript::Duration() const { return rotate ? rotate->duration : kRest; }
void windScript::SetDuration(float d) {
    if (auto* r = rotate.Get()) r->SetDuration(d);
}

void windScript::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!isIn || !other || !other->GetGameObject()->CompareTag("Player")) return;
    float sound;
    // The side is judged by x at the moment of contact; an equal x counts as coming from the left.
    if (other->GetGameObject()->GetTransform().Position().x > GetTransform().Position().x) {
        isIn = false;
        // Ends the routines of earlier passes before the new one starts. A `restore` left over
        // from a pass from the left would otherwise set `isIn` again too early.
        StopAllRoutines();
        StartRoutine(spinChange(5, 1.5f, 1.5f));
        sound = 0.2f;
    } else {
        StartRoutine(spinChange(0.2f, 1, 0.2f));
        sound = 1;
    }
    Fade(sound, 1);
}

void windScript::Fade(float target, float speed) {
    StopRoutine(fade_);
    fade_ = StartRoutine(soundFade(target, speed));
}

sky::Routine windScript::spinChange(float target, float turnSpeed, float restoreSpeed) {
    float timer = 0;
    while (true) {
        co_await sky::WaitFixedStep{};
        const float dt = sky::Time::FixedDeltaTime();
        timer += dt;
        if (timer > kChange) break;
        // Each step closes a share of the gap: at rest, with target 5, speed 1.5 and a 0.02 s
        // step, 2 becomes 2 + 3 * 0.03 = 2.09.
        SetDuration(Lerp(Duration(), target, turnSpeed * dt));
    }
    StartRoutine(restore(restoreSpeed));
}

sky::Routine windScript::restore(float restoreSpeed) {
    Fade(0, 0.5f);
    while (true) {
        co_await sky::WaitFixedStep{};
        // Without a tween Duration() returns `kRest`, so this ends on the first step and `isIn`
        // still opens.
        if (std::fabs(Duration() - kRest) < 0.5f) {
            SetDuration(kRest);
            isIn = true;
            co_return;
        }
        SetDuration(Lerp(Duration(), kRest, restoreSpeed * sky::Time::FixedDeltaTime()));
    }
}

sky::Routine windScript::soundFade(float target, float speed) {
    while (true) {
        co_await sky::WaitFixedStep{};
        sky::AudioSource* as = mAs.Get();
        if (!as) co_return;
        if (std::fabs(as->Volume() - target) < 0.01f) {
            as->SetVolume(target);
            co_return;
        }
        as->SetVolume(Lerp(as->Volume(), target, speed * sky::Time::FixedDeltaTime()));
    }
}
