/*
 * Ties the volume of one looping sound to visibility events. Start gets the loop's source and
 * subscribes to the relay on `VRVisit`, and OnDestroy takes both subscriptions back. Each event
 * flips `isSee` and starts `rise` or `fall`. Both routines check that flag as they run, so a flip
 * ends the opposite routine and the two do not pull at the volume for long.
 */
#include "game/props/wind/controlWindMill.hpp"

#include "engine/core/time.hpp"
#include "game/audio/MgrAudio.hpp"
#include "game/core/App.hpp"
#include "game/props/generic/VisibleEvent.hpp"
#include "game/props/wind/windmill.hpp"

#include <algorithm>
#include <cmath>

namespace {
// The clamp makes a very long frame land on `b` instead of overshooting: a step of 1.2 counts as
// 1.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
} // namespace

void controlWindMill::Reflect(sky::FieldList<controlWindMill>& f) {
    f.Field("VRVisit", &controlWindMill::VRVisit).Field("isSee", &controlWindMill::isSee).Field("myTR", &controlWindMill::myTR);
}

void controlWindMill::Start() {
    if (auto* audio = App::MgrAudio()) myAudioSource = audio->Play("windmillloop", true, 0, 1);
    if (VisibleEvent* relay = VisibleEvent::Get(VRVisit.Get())) {
        relay_ = relay;
        sky::Ref<controlWindMill> self(this);
        seenId_ = relay->Event_BecameVisible.Add([self] {
            if (self) self->OnSeen();
        });
        unseenId_ = relay->Event_BecameInvisible.Add([self] {
            if (self) self->OnUnseen();
        });
    }
}

void controlWindMill::OnDestroy() {
    if (VisibleEvent* relay = relay_.Get()) {
        relay->Event_BecameVisible.Remove(seenId_);
        relay->Event_BecameInvisible.Remove(unseenId_);
    }
}

void controlWindMill::OnSeen() {
    isSee = true;
    if (IsActiveAndEnabled()) StartRoutine(rise());
}

void controlWindMill::OnUnseen() {
    isSee = false;
    // Unlike in OnSeen, a disabled component still starts its routine here, so the sound can fall
    // as long as the object is active.
    if (Go().ActiveInHierarchy()) StartRoutine(fall());
}

sky::Routine controlWindMill::rise() {
    while (isSee) {
        sky::AudioSource* as = myAudioSource.Get();
        if (!as) co_return;
        // An unset gate does not hold the sound back.
        windmill* gate = myTR.Get();
        if (!gate || gate->Enabled()) {
            // Easing covers a share of the remaining gap and would not quite arrive, so anything
            // above 0.9 snaps to 1.
            if (std::fabs(as->Volume() - 1) < 0.1f) {
                as->SetVolume(1);
                co_return;
            }
            as->SetVolume(Lerp(as->Volume(), 1, 2 * sky::Time::DeltaTime()));
        }
        co_await sky::NextFrame{};
    }
}

sky::Routine controlWindMill::fall() {
    while (true) {
        co_await sky::WaitFixedStep{};
        // Seen again: `rise` has the volume now.
        if (isSee) co_return;
        sky::AudioSource* as = myAudioSource.Get();
        if (!as) co_return;
        if (as->Volume() < 0.1f) {
            as->SetVolume(0);
            co_return;
        }
        // In the physics step the frame time is the step's length.
        as->SetVolume(Lerp(as->Volume(), 0, 2 * sky::Time::DeltaTime()));
    }
}
