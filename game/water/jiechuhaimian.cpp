#include "game/water/jiechuhaimian.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"

#include "engine/physics/collider2d.hpp"

#include <algorithm>
#include <cmath>

void jiechuhaimian::Reflect(sky::FieldList<jiechuhaimian>& f) { f.Field("isEnter", &jiechuhaimian::isEnter); }

void jiechuhaimian::Start() {
    if (auto* audio = App::MgrAudio()) myAs = audio->Play(kClip, true, 0, 1);
}

void jiechuhaimian::OnTriggerEnter2D(sky::Collider2D* other) {
    if (!other->Go().CompareTag("Player") || isEnter) return;
    isEnter = true;
    StartRoutine(Fade(1, true));
}

void jiechuhaimian::OnTriggerExit2D(sky::Collider2D* other) {
    if (!other->Go().CompareTag("Player") || !isEnter) return;
    isEnter = false;
    StartRoutine(Fade(0, false));
}

// Blends by twice the step time each physics step and stops once within 0.1 of the goal, so the
// sound left behind after leaving may still be up to 0.1 loud.
sky::Routine jiechuhaimian::Fade(float volume, bool entering) {
    const float goal = std::min(volume, 1.0f);
    while (true) {
        if (entering != isEnter) co_return;
        sky::AudioSource* as = myAs.Get();
        if (!as) co_return;
        const float v = as->Volume();
        if (std::fabs(v - goal) < 0.1f) co_return;
        as->SetVolume(v + (goal - v) * std::min(2 * sky::Time::DeltaTime(), 1.0f));
        co_await sky::WaitFixedStep{};
    }
}
