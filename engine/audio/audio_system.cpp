/*
 * Owns the audio device and the clip cache, and connects listeners and sources to the engine's
 * frame. Each frame ends by copying the current listener to the device, advancing the sound, and
 * then letting attached sources drop finished one-shots. If no device could be opened, the system
 * still exists, but loading a clip fails with an error and the end of a frame does nothing.
 */
#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/core/log.hpp"

#include <algorithm>

namespace sky {

void RegisterAudioComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<AudioSource>("AudioSource");
    r.Register<AudioListener>("AudioListener");
}

// clips_ is built from device_, so device_ must stay declared before it in the class.
AudioSystem::AudioSystem(Engine& engine, const AudioDeviceDef& def)
    : engine_(engine), device_(AudioDevice::Open(def)), clips_(AudioClipCache::FromResources(device_.get())) {
    if (!device_) Log::Error("Audio: no audio output could be opened; the game runs without sound");
}

AudioSystem::~AudioSystem() {
    // Sources that outlive the system (they should not, the engine frees objects first) must not
    // call back into it.
    for (AudioSource* s : sources_) s->attached_ = nullptr;
    sources_.clear();
    // Runs before the members are destroyed, so the cache is emptied while the device is still
    // open.
    clips_.Clear();
}

AudioSystem* AudioSystem::Find(Engine& engine) { return engine.GetSystem<AudioSystem>(); }

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view path) {
    std::string error;
    auto clip = TryLoadClip(path, error);
    if (!clip) Log::Error("Audio: " + error);
    return clip;
}

std::shared_ptr<AudioClip> AudioSystem::TryLoadClip(std::string_view path, std::string& error) {
    if (!device_) {
        error = "audio clip '" + std::string(path) + "': no audio output is open";
        return nullptr;
    }
    return clips_.TryLoad(path, error);
}

bool AudioSystem::ClipExists(std::string_view path) const { return clips_.Exists(path); }

AudioListener* AudioSystem::Listener() const {
    // Walks from the newest to the oldest, so disabling the newest listener hands over to the one
    // enabled before it; references whose listener is gone are skipped.
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (AudioListener* l = it->Get()) return l;
    return nullptr;
}

void AudioSystem::ListenerEnabled(AudioListener* l) {
    // Removing the listener itself first keeps it from being warned about as its own rival, and
    // moves it to the newest place when added again.
    std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return r.Empty() || r.Get() == l; });
    if (AudioListener* other = Listener())
        Log::Warning("Audio: two audio listeners are enabled ('" + other->Go().Path() + "' and '" +
                     l->Go().Path() + "'); the game listens from '" + l->Go().Path() + "'");
    listeners_.push_back(Ref<AudioListener>(l));
}

void AudioSystem::ListenerDisabled(AudioListener* l) {
    std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return r.Empty() || r.Get() == l; });
}

void AudioSystem::AddSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::EndOfFrame() {
    if (!device_) return;
    if (AudioListener* l = Listener()) {
        device_->SetListenerPosition(l->GetTransform().Position());
        device_->SetListenerGain(l->Volume());
    } else {
        device_->SetListenerGain(1);
    }
    // Sound follows the real length of the frame, not the game's time scale: music and effects keep
    // playing while the game stands still behind a dialog.
    device_->Update(engine_.GetClock().unscaledDeltaTime);
    const auto sources = sources_; // reaping detaches sources from the list
    // Comes after Update, so one-shots that ended during this frame are dropped in the same frame.
    for (AudioSource* s : sources) s->ReapOneShots();
}

void AudioSystem::OnPause(bool paused) {
    if (device_) device_->SetPaused(paused);
}

void AudioSystem::OnObjectDestroyed(GameObject* go) {
    for (AudioSource* s : go->GetComponents<AudioSource>()) {
        // The component's destructor repeats both calls later, which does nothing once the voices
        // and the attachment are gone.
        s->ReleaseVoices();
        s->Detach();
    }
}

} // namespace sky
