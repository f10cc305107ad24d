#include "game/audio/objects/audioControl.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/generic/VisibleEvent.hpp"

#include <cmath>

void audioControl::Reflect(sky::FieldList<audioControl>& f) {
    f.Field("VRVisit", &audioControl::VRVisit)
        .Field("audioName", &audioControl::audioName)
        .Field("maxVolume", &audioControl::maxVolume)
        .Field("isSee", &audioControl::isSee);
}

void audioControl::Start() {
    if (auto* audio = App::MgrAudio()) myAs = audio->Play(audioName, true, 0, 1);
    if (auto* relay = VisibleEvent::Get(VRVisit.Get())) {
        sky::Ref<audioControl> self(this);
        visibleId_ = relay->Event_BecameVisible.Add([self] {
            if (auto* a = self.Get()) a->BecameVisible();
        });
        invisibleId_ = relay->Event_BecameInvisible.Add([self] {
            if (auto* a = self.Get()) a->BecameInvisible();
        });
    }
}

void audioControl::OnDestroy() {
    if (auto* go = VRVisit.Get())
        if (auto* relay = go->GetComponent<VisibleEvent>()) {
            relay->Event_BecameVisible.Remove(visibleId_);
            relay->Event_BecameInvisible.Remove(invisibleId_);
        }
}

// One fade at a time: a turn back and forth within one physics step would otherwise leave two
// fades of the same direction blending twice a step.
void audioControl::BecameVisible() {
    isSee = true;
    if (!Go().ActiveInHierarchy()) return;
    StopRoutine(fade_);
    fade_ = StartRoutine(FadeIn());
}

void audioControl::BecameInvisible() {
    isSee = false;
    if (!Go().ActiveInHierarchy()) return;
    StopRoutine(fade_);
    fade_ = StartRoutine(FadeOut());
}

// Both fades blend by 2 x the step time each physics step; each gives way at its next step once
// the visibility has turned again, and the fade the turn started takes over.
sky::Routine audioControl::FadeIn() {
    while (true) {
        co_await sky::WaitFixedStep{};
        if (!isSee) co_return;
        sky::AudioSource* as = myAs.Get();
        if (!as) co_return;
        float v = as->Volume();
        if (std::fabs(v - maxVolume) < 0.1f) {
            as->SetVolume(maxVolume);
            co_return;
        }
        as->SetVolume(v + (maxVolume - v) * (2 * GetEngine().GetClock().fixedDeltaTime));
    }
}

sky::Routine audioControl::FadeOut() {
    while (true) {
        co_await sky::WaitFixedStep{};
        if (isSee) co_return;
        sky::AudioSource* as = myAs.Get();
        if (!as) co_return;
        float v = as->Volume();
        if (v < 0.1f) {
            as->SetVolume(0);
            co_return;
        }
        as->SetVolume(v + (0 - v) * (2 * GetEngine().GetClock().fixedDeltaTime));
    }
}
