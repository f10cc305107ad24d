/*
 * Plays a component's sounds through voices on the audio device: one main voice that is kept and
 * reused for the clip, and a separate voice for each one-shot. Settings live in the component and
 * are pushed to whatever voices exist, so they can be set before anything has played. The clip is
 * loaded when first asked for, and the main voice is built when first needed. While a source holds
 * one-shots it is attached to the AudioSystem, which has it drop the finished ones each frame.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace sky {
namespace {

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Out-of-range numbers in a data file are a slip of the author's hand, not a reason to refuse the
// whole scene: they are brought into range with a warning that names the field.
float ReadRanged(const Json& j, LoadContext& ctx, float lo, float hi, const char* what) {
    float v = 0;
    Codec<float>::Read(j, v, ctx);
    // NaN fails both comparisons below and would pass as in range, so non-finite values are
    // refused before the range is looked at.
    if (!std::isfinite(v)) throw FieldError(std::string(what) + " must be a finite number");
    if (v < lo || v > hi) {
        // With limits 0 and 1, a volume of 1.5 becomes 1 and the warning reads "volume 1.5 is
        // outside 0..1; using 1".
        const float clamped = std::clamp(v, lo, hi);
        ctx.Warn(std::string(what) + " " + Number(v) + " is outside " + Number(lo) + ".." + Number(hi) +
                 "; using " + Number(clamped));
        v = clamped;
    }
    return v;
}

} // namespace

void AudioSource::Reflect(FieldList<AudioSource>& f) {
    f.Custom(
         "clip", "asset",
         [](AudioSource& s, const Json& j, LoadContext& ctx) {
             AssetPath p;
             Codec<AssetPath>::Read(j, p, ctx);
             // Only the path is stored while loading the scene; the sound itself is read when
             // Clip() is first called.
             s.SetClip(p.path);
         },
         [](const AudioSource& s, SaveContext& ctx) { return Codec<AssetPath>::Write(AssetPath{s.clipPath_}, ctx); })
        .Custom(
            "loop", "bool",
            [](AudioSource& s, const Json& j, LoadContext& ctx) {
                bool v = false;
                Codec<bool>::Read(j, v, ctx);
                s.SetLoop(v);
            },
            [](const AudioSource& s, SaveContext&) { return Json(s.loop_); })
        .Custom(
            "volume", "float",
            [](AudioSource& s, const Json& j, LoadContext& ctx) { s.SetVolume(ReadRanged(j, ctx, 0, 1, "volume")); },
            [](const AudioSource& s, SaveContext&) { return Json(s.volume_); })
        .Custom(
            "pitch", "float",
            [](AudioSource& s, const Json& j, LoadContext& ctx) {
                s.SetPitch(ReadRanged(j, ctx, AudioVoice::kMinPitch, AudioVoice::kMaxPitch, "pitch"));
            },
            [](const AudioSource& s, SaveContext&) { return Json(s.pitch_); })
        .Custom(
            "playOnAwake", "bool",
            [](AudioSource& s, const Json& j, LoadContext& ctx) { Codec<bool>::Read(j, s.playOnAwake_, ctx); },
            [](const AudioSource& s, SaveContext&) { return Json(s.playOnAwake_); })
        .Custom(
            "mute", "bool",
            [](AudioSource& s, const Json& j, LoadContext& ctx) {
                bool v = false;
                Codec<bool>::Read(j, v, ctx);
                s.SetMute(v);
            },
            [](const AudioSource& s, SaveContext&) { return Json(s.mute_); });
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    // The system lists attached sources by plain pointer, so the source has to take itself off
    // that list before its memory goes.
    ReleaseVoices();
    Detach();
}

AudioSystem* AudioSource::System() const {
    // A component that is not on an object yet has no engine to ask, so callers must be ready for
    // null.
    if (!GetGameObject()) return nullptr;
    return AudioSystem::Find(GetEngine());
}

// ---- settings ------------------------------------------------------------------------------------

void AudioSource::SetClip(const std::string& assetPath) {
    clipPath_ = assetPath;
    clip_.reset();
    // Allows a new lookup, so setting a path again after a failed load gives it another try.
    clipTried_ = false;
    if (voice_) voice_->SetClip(nullptr);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Without a path the clip counts as supplied by the caller: Clip() will not reload it for
    // another device, and saving writes an empty path.
    clipPath_.clear();
    clip_ = std::move(clip);
    // Set for a null clip too, so that Clip() returns null at once instead of looking anything up.
    clipTried_ = true;
    if (voice_) voice_->SetClip(nullptr);
}

std::shared_ptr<const AudioClip> AudioSource::Clip() {
    AudioSystem* sys = System();
    // A clip decoded for a device that has closed since is reloaded for the one open now.
    const bool stale = clip_ && sys && clip_->Device() != sys->Device() && !clipPath_.empty();
    // A failed load leaves clip_ empty with clipTried_ set, so later calls return null without
    // loading or logging the error again.
    if ((!clip_ && !clipTried_) || stale) {
        clipTried_ = true;
        clip_.reset();
        if (!clipPath_.empty() && sys) clip_ = sys->LoadClip(clipPath_);
    }
    return clip_;
}

float AudioSource::VoiceVolume(float scale) const {
    // Mute is a volume of 0 rather than a pause, which is why the voices' time keeps moving.
    if (mute_) return 0;
    // The product is clamped, not the scale: volume 0.5 with scale 3 gives 1.5 and plays at 1.
    const float v = volume_ * scale;
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // One-shots are left out because they never loop.
    if (voice_) voice_->SetLoop(loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (voice_) voice_->SetVolume(VoiceVolume(1));
    // Worked out afresh from the stored scale, so earlier clamping loses nothing: scale 2 plays at
    // 1 while the volume is 0.8, and at 0.5 once it drops to 0.25.
    for (auto& o : oneShots_) o.voice->SetVolume(VoiceVolume(o.scale));
}

void AudioSource::SetPitch(float pitch) {
    // Infinity is not finite either, so it gives 1 and not the highest pitch.
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, AudioVoice::kMinPitch, AudioVoice::kMaxPitch) : 1.0f;
    if (voice_) voice_->SetPitch(pitch_);
    for (auto& o : oneShots_) o.voice->SetPitch(pitch_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (voice_) voice_->SetVolume(VoiceVolume(1));
    for (auto& o : oneShots_) o.voice->SetVolume(VoiceVolume(o.scale));
}

// ---- playing -------------------------------------------------------------------------------------

AudioVoice* AudioSource::MainVoice() {
    AudioSystem* sys = System();
    AudioDevice* device = sys ? sys->Device() : nullptr;
    if (!device) return nullptr;
    // A voice belongs to one device, so a change of device means a new voice with the settings
    // copied over. It starts without a clip; Play and SetTime notice the difference and hand it
    // one.
    if (!voice_ || voice_->Device() != device) {
        voice_ = std::make_unique<AudioVoice>(device);
        voice_->SetLoop(loop_);
        voice_->SetVolume(VoiceVolume(1));
        voice_->SetPitch(pitch_);
    }
    return voice_.get();
}

void AudioSource::Play() {
    const std::string who = GetGameObject() ? Go().Path() : std::string("?");
    if (!IsActiveAndEnabled()) {
        Log::Warning("Audio: '" + who + "': cannot play a disabled audio source");
        return;
    }
    AudioSystem* sys = System();
    if (!sys || !sys->Device()) {
        Log::Warning("Audio: '" + who + "': no audio output; the sound '" + clipPath_ + "' was dropped");
        return;
    }
    // Must be read before Clip(), which sets clipTried_; afterwards a fresh failure could not be
    // told from an old one.
    const bool firstLoad = !clipTried_;
    auto clip = Clip();
    if (!clip) {
        // A clip that failed to load just now has had its error logged; say nothing more this time.
        if (!(firstLoad && !clipPath_.empty()))
            Log::Warning("Audio: '" + who + "': Play on an audio source without a clip" +
                         (clipPath_.empty() ? std::string() : " ('" + clipPath_ + "' did not load)"));
        return;
    }
    // Cannot be null here, as the system and its device were checked above.
    AudioVoice* v = MainVoice();
    // An unchanged clip is not set again, so a pause or a start time already held by the voice is
    // still there for Play to use.
    if (v->Clip() != clip) v->SetClip(clip);
    v->Play();
    for (auto& o : oneShots_) o.voice->Resume();
}

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
    for (auto& o : oneShots_) o.voice->Pause();
}

void AudioSource::UnPause() {
    if (voice_) voice_->Resume();
    for (auto& o : oneShots_) o.voice->Resume();
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
    // Dropping the entries destroys their voices, while the main voice is only stopped and stays
    // for the next Play. With no one-shots left there is nothing to reap, so the source detaches.
    oneShots_.clear();
    Detach();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    const std::string who = GetGameObject() ? Go().Path() : std::string("?");
    if (!IsActiveAndEnabled()) {
        Log::Warning("Audio: '" + who + "': cannot play a one-shot on a disabled audio source");
        return;
    }
    if (!clip) {
        Log::Warning("Audio: '" + who + "': PlayOneShot without a clip");
        return;
    }
    AudioSystem* sys = System();
    if (!sys || !sys->Device()) {
        Log::Warning("Audio: '" + who + "': no audio output; the sound '" + clip->Name() + "' was dropped");
        return;
    }
    // Has no upper limit here, because a scale above 1 can still matter when the source's volume
    // is low; NaN and negative values give 0.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    auto voice = std::make_unique<AudioVoice>(sys->Device());
    voice->SetClip(std::move(clip));
    voice->SetVolume(VoiceVolume(scale));
    voice->SetPitch(pitch_);
    voice->Play();
    if (!voice->IsPlaying()) return; // no free voice: the device has already warned
    oneShots_.push_back({std::move(voice), scale});
    // Only one-shots need the end-of-frame reaping, so a source that plays just its main clip
    // never joins the system's list.
    Attach(sys);
}

void AudioSource::PlayOneShot(const std::string& assetPath, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys) {
        Log::Warning("Audio: '" + (GetGameObject() ? Go().Path() : std::string("?")) +
                     "': no audio system; the sound '" + assetPath + "' was dropped");
        return;
    }
    auto clip = sys->LoadClip(assetPath);
    // LoadClip has already logged the reason when it returns null, so nothing more is said.
    if (clip) PlayOneShot(std::shared_ptr<const AudioClip>(std::move(clip)), volumeScale);
}

bool AudioSource::IsPlaying() const {
    if (voice_ && voice_->IsPlaying()) return true;
    for (auto& o : oneShots_)
        if (o.voice->IsPlaying()) return true;
    return false;
}

bool AudioSource::IsPaused() const { return voice_ && voice_->IsPaused(); }

double AudioSource::Time() const { return voice_ ? voice_->Time() : 0.0; }

void AudioSource::SetTime(double seconds) {
    // The time is kept by the voice, so the voice is created even if nothing has played yet; a
    // later Play finds the same clip on it and starts from there.
    auto clip = Clip();
    AudioVoice* v = MainVoice();
    if (!v || !clip) {
        Log::Warning("Audio: '" + (GetGameObject() ? Go().Path() : std::string("?")) +
                     "': cannot set the time of an audio source without a clip or output");
        return;
    }
    // The clip goes first, since the time is clamped to its length.
    if (v->Clip() != clip) v->SetClip(clip);
    v->SetTime(seconds);
}

void AudioSource::OnEnable() {
    // The clip test keeps a source used only for one-shots from triggering Play's missing clip
    // warning whenever it is enabled.
    if (playOnAwake_ && (clip_ || !clipPath_.empty())) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ---- for the system ------------------------------------------------------------------------------

void AudioSource::ReleaseVoices() {
    // Leaves the attachment alone, so the destructor and the system's OnObjectDestroyed both call
    // Detach next.
    voice_.reset();
    oneShots_.clear();
}

void AudioSource::ReapOneShots() {
    // A paused one-shot does not count as playing, so both tests are needed or pausing would throw
    // it away at the end of the frame.
    std::erase_if(oneShots_, [](const OneShot& o) { return !o.voice->IsPlaying() && !o.voice->IsPaused(); });
    if (oneShots_.empty()) Detach();
}

void AudioSource::Attach(AudioSystem* system) {
    if (attached_ == system) return;
    // Leaves the previous system first, so a source is never listed by two at once.
    Detach();
    attached_ = system;
    system->AddSource(this);
}

void AudioSource::Detach() {
    if (!attached_) return;
    attached_->RemoveSource(this);
    attached_ = nullptr;
}

} // namespace sky
