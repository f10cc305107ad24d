#pragma once
// windScript: a pinwheel. Resting, it turns once every 2 s without a sound. A helicopter flying in
// from its left spins it up towards 0.2 s a turn with its whirr at full volume; one coming from its
// right slows it towards 5 s a turn and the whirr only rises to 0.2. Each change lasts 1.5 s, then
// the spin eases back to 2 s a turn and the whirr fades out. A pass from the right locks out new
// passes until the spin is back at rest; passes from the left may pile up.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/contact.hpp"

#include <string>

#include "game/player/RotationTween.hpp"

class windScript : public sky::Component, public sky::ContactListener {
public:
    /// Seconds per turn at rest.
    static constexpr float kRest = 2;
    /// How long a spin change drives the spin before the restore takes over, seconds.
    static constexpr float kChange = 1.5f;

    /// The pinwheel's endless turn; its duration (seconds per turn) is the spin. Its own when unset.
    sky::Ref<RotationTween> rotate;
    /// The whirr, looping.
    std::string windAudio = "pinwheel_loop";
    sky::Ref<sky::AudioSource> mAs;
    /// Open for a new pass.
    bool isIn = true;

    static void Reflect(sky::FieldList<windScript>& f);

    void Start() override;
    void OnTriggerEnter2D(sky::Collider2D* other) override;

    float Duration() const;

private:
    void SetDuration(float d);
    sky::Routine spinChange(float target, float turnSpeed, float restoreSpeed);
    sky::Routine restore(float restoreSpeed);
    sky::Routine soundFade(float target, float speed);
    /// Starts a sound fade in place of the one running: two fades at once would pull the volume
    /// between their targets for ever, and the whirr of a pass from the left would never die away.
    void Fade(float target, float speed);
    sky::RoutineHandle fade_;
};
