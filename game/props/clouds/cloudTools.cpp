/*
 * Finds the level's helicopter, tests tags and silences a cloud's sound. For the last, the
 * control's object is hidden, its sound is looked up by name and FadeOut runs on the owner.
 */
#include "game/props/clouds/cloudTools.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/audio/objects/audioControl.hpp"
#include "game/core/App.hpp"
#include "game/player/ILevel.hpp"
#include "game/player/helicopterMove.hpp"

#include <algorithm>
#include <string>

namespace clouds {

helicopterMove* LevelHelicopter() {
    ILevel* level = ILevel::Current();
    return level ? level->GetHelicopter().Get() : nullptr;
}

namespace {
sky::Routine FadeOut(sky::Ref<sky::AudioSource> source) {
    while (sky::AudioSource* s = source.Get()) {
        float v = s->Volume();
        // Takes away a share of what is left: with a delta of 0.02 s, volume 1 goes to 0.96. The
        // cap at 1 keeps a long frame from overshooting below 0.
        v += (0 - v) * std::min(1.0f, 2 * sky::Time::DeltaTime());
        // Shrinking by a share only creeps towards 0, so the last bit is cut off here.
        if (v < 0.1f) {
            s->SetVolume(0);
            break;
        }
        s->SetVolume(v);
        co_await sky::WaitFixedStep{};
    }
}
} // namespace

void SilenceControlledSound(sky::Component& owner, audioControl* control) {
    if (!control) return;
    const std::string name = control->audioName;
    control->Go().SetActive(false);
    MgrAudio* audio = App::MgrAudio();
    sky::AudioSource* source = audio ? audio->GetAudio(name) : nullptr;
    if (source) owner.StartRoutine(FadeOut(sky::Ref<sky::AudioSource>(source)));
}

bool Tagged(const sky::Component* other, const char* tag) { return other && other->Go().CompareTag(tag); }

} // namespace clouds
