#pragma once
// Where the game listens from, and how loud everything is: the scene's camera usually carries it.
//
// The most recently enabled listener is the one in use (a second one logs a warning, as two
// cameras with listeners usually mean a scene mistake); with none, the device listens from the
// origin at full volume. The AudioSystem copies its world position and volume to the device at the
// end of every frame.
//
// Data file fields: "volume" (0..1, every sound of the game together).
#include "engine/core/engine.hpp"

namespace sky {

class AudioListener final : public Component {
public:
    static void Reflect(FieldList<AudioListener>& f);

    /// 0..1, clamped; NaN counts as 0.
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float volume_ = 1;
};

} // namespace sky
