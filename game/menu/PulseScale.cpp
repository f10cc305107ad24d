/*
 * Runs an endless back-and-forth scale tween and keeps its handle for stopping it.
 */
#include "game/menu/PulseScale.hpp"

void PulseScale::Reflect(sky::FieldList<PulseScale>& f) {
    f.Field("from", &PulseScale::from)
        .Field("to", &PulseScale::to)
        .Field("duration", &PulseScale::duration)
        .Field("playOnStart", &PulseScale::playOnStart);
}

void PulseScale::Start() {
    if (playOnStart) PlayForward();
}

void PulseScale::PlayForward() {
    // The old tween goes first, or a restart would leave two tweens writing the same scale.
    Stop();
    GetTransform().SetLocalScale(from);
    tween_ = sky::Tween::Scale(GetGameObject(), to, duration).SetEase(sky::Ease::InOutSine).SetLoops(-1, sky::LoopType::PingPong);
}

void PulseScale::Stop() {
    tween_.Kill();
    tween_ = {};
}
