/*
 * Keeps one endless z-turn running while enabled; running_ remembers the last applied duration, so
 * Update notices direct writes to the field.
 */
#include "game/player/RotationTween.hpp"

#include <cmath>

void RotationTween::Begin() {
    tween_.Kill();
    // Recorded even when no tween starts, so a zero duration doesn't call Begin again every frame.
    running_ = duration;
    if (!(duration > 0) || !std::isfinite(duration)) return;
    // Relative to the current angle, so each 360-degree loop restarts without a visible jump.
    tween_ = sky::Tween::LocalRotate(&Go(), sky::Vec3(0, 0, clockwise ? -360.f : 360.f), duration)
                 .Relative()
                 .SetEase(sky::Ease::Linear)
                 .SetLoops(-1, sky::LoopType::Restart);
}

void RotationTween::SetDuration(float seconds) {
    duration = seconds;
    // While disabled only the field changes; OnEnable starts from it.
    if (!IsActiveAndEnabled()) return;
    // Crossing zero starts or stops the turn; otherwise the running tween keeps its place.
    if (tween_.IsActive() && duration > 0 && std::isfinite(duration)) {
        tween_.SetDuration(duration);
        running_ = duration;
    } else {
        Begin();
    }
}

void RotationTween::OnEnable() { Begin(); }

void RotationTween::OnDisable() {
    tween_.Kill();
    running_ = -1;
}

void RotationTween::Update() {
    if (duration != running_) SetDuration(duration);
}
