/*
 * Loads and saves a single loudness value and reports to the engine's AudioSystem when the
 * component is enabled or disabled, leaving the system to fetch the value at the end of a frame.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sky {

void AudioListener::Reflect(FieldList<AudioListener>& f) {
    f.Custom(
        "volume", "float",
        [](AudioListener& l, const Json& j, LoadContext& ctx) {
            float v = 1;
            Codec<float>::Read(j, v, ctx);
            // Negated so that NaN, which fails both comparisons, is warned about as well;
            // SetVolume then makes it 0.
            if (!(v >= 0 && v <= 1)) {
                std::ostringstream s;
                s << "volume " << v << " is outside 0..1; clamped";
                ctx.Warn(s.str());
            }
            l.SetVolume(v);
        },
        [](const AudioListener& l, SaveContext&) { return Json(l.volume_); });
}

void AudioListener::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioListener::OnEnable() {
    if (auto* sys = AudioSystem::Find(GetEngine())) sys->ListenerEnabled(this);
}

void AudioListener::OnDisable() {
    if (auto* sys = AudioSystem::Find(GetEngine())) sys->ListenerDisabled(this);
}

} // namespace sky
