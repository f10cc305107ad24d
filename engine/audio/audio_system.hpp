#pragma once
// The audio piece's part of the frame: it owns the sound output and the clip cache, and at the end
// of every frame advances every voice by the frame's unscaled time.
//
// Install once per engine, after the components are registered:
//     engine.AddSystem(std::make_unique<sky::AudioSystem>(engine));             // speakers, or silent
//     engine.AddSystem(std::make_unique<sky::AudioSystem>(engine, {.output = sky::AudioOutput::Loopback}));
// Speakers falls back to the silent device when the machine has no sound device; the silent device
// keeps the same timing on the engine's clock, so a clip ends, loops and pauses exactly as it would
// with sound. Only one AudioSystem (one device) may exist at a time.
//
// Engine calls it answers: EndOfFrame (listener, device update, one-shot clean-up), OnPause (the
// application's pause silences everything and freezes every voice's time; resuming continues them),
// OnObjectDestroyed (the object's sources let go of their voices at once).
#include "engine/audio/audio_clip_cache.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/engine.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    /// Opens the output `def` asks for. If no device can be opened at all (another is open, or a
    /// loopback device cannot be made) the error is logged and the game runs without sound: every
    /// Play then warns and does nothing.
    explicit AudioSystem(Engine& engine, const AudioDeviceDef& def = {});
    ~AudioSystem() override;

    /// The audio system installed in `engine`, or nullptr.
    static AudioSystem* Find(Engine& engine);

    /// The open output; null only when opening failed.
    AudioDevice* Device() const { return device_.get(); }

    /// A clip by resource path ("Audios/thunder", "Audios/thunder.ogg"), decoded once and kept.
    /// A missing or unreadable clip logs one error and answers null.
    std::shared_ptr<AudioClip> LoadClip(std::string_view path);
    /// As LoadClip, but the reason goes to `error` and nothing is logged (for callers with their own
    /// message).
    std::shared_ptr<AudioClip> TryLoadClip(std::string_view path, std::string& error);
    /// Whether a clip file exists for `path`, without decoding it.
    bool ClipExists(std::string_view path) const;
    /// Forgets every decoded clip (sources that hold one keep it).
    void ClearClips() { clips_.Clear(); }

    /// The listener in use, or null.
    AudioListener* Listener() const;

    // Engine calls -----------------------------------------------------------------------------
    void EndOfFrame() override;
    void OnPause(bool paused) override;
    void OnObjectDestroyed(GameObject* go) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void ListenerEnabled(AudioListener* l);
    void ListenerDisabled(AudioListener* l);

    Engine& engine_;
    std::unique_ptr<AudioDevice> device_;
    AudioClipCache clips_;
    std::vector<AudioSource*> sources_; // sources with one-shots to clean up
    std::vector<Ref<AudioListener>> listeners_; // enabled listeners, the newest last
};

} // namespace sky
