#pragma once
// A looping turn about the view axis on the tween engine: one whole turn every `duration` seconds,
// linear, for propellers and rotors. Switching the component off stops the turn where it is;
// switching it on turns on from there. The helicopter spins its rotors up and down by changing
// `duration` while it runs.
#include "engine/core/engine.hpp"
#include "engine/tween/tween.hpp"

class RotationTween : public sky::Component {
public:
    /// Seconds per whole turn. Zero or less stands the part still.
    float duration = 1;
    /// Turn clockwise (as a rotor seen from its side spins towards the viewer at the top).
    bool clockwise = true;

    static void Reflect(sky::FieldList<RotationTween>& f) {
        f.Field("duration", &RotationTween::duration).Field("clockwise", &RotationTween::clockwise);
    }

    /// Changes the time per turn of the running turn, keeping how far round it is.
    void SetDuration(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    /// Picks up a `duration` written directly into the field.
    void Update() override;

private:
    void Begin();
    sky::TweenHandle tween_;
    float running_ = -1; // the duration the running tween was given
};
