/*
 * Runs the single open sound output and shares its limited slots among the voices. Open chooses
 * speakers, loopback or silence, and Update then drives the chosen one: silent voices advance by
 * game time, loopback renders the frames that are due, and voices holding a slot are refreshed
 * when OpenAL is in use. AcquireSlot and ReleaseSlot lend out OpenAL sources, which are pooled and
 * reused until the device closes. Voices and clips are listed but not owned, and the destructor
 * tells them before the context goes.
 */
#include "engine/audio/audio_device.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/core/log.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace sky {
namespace {
// Does not own the device; the caller of Open does. The destructor clears it, which lets another
// device be opened.
AudioDevice* gCurrent = nullptr;

// OpenAL Soft's own stand-in when it finds no backend that can play (ALSOFT_DRIVERS=null, a
// server without a sound card). It mixes on the wall clock to nowhere; our silent device is better
// there because it follows the game clock.
constexpr const char* kOpenAlNullDevice = "No Output";
// Also the limit assumed when OpenAL reports no source counts.
constexpr int kSilentVoices = 256;

ALCdevice* AlcDev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AlcCtx(void* p) { return static_cast<ALCcontext*>(p); }
} // namespace

const char* AudioOutputName(AudioOutput output) {
    switch (output) {
    case AudioOutput::Speakers: return "speakers";
    case AudioOutput::Silent: return "silent";
    case AudioOutput::Loopback: return "loopback";
    }
    return "?";
}

AudioDevice* AudioDevice::Current() { return gCurrent; }

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioDeviceDef& def) {
    if (gCurrent) {
        Log::Error("Audio: a second audio device was asked for while '" + gCurrent->Name() +
                   "' is open; close that one first");
        return nullptr;
    }
    if (def.maxVoices < 0) {
        Log::Error("Audio: maxVoices must be 0 (the device's own limit) or more, not " +
                   std::to_string(def.maxVoices));
        return nullptr;
    }
    if (def.output == AudioOutput::Loopback && (def.sampleRate < 8000 || def.sampleRate > 192000)) {
        Log::Error("Audio: loopback sample rate " + std::to_string(def.sampleRate) +
                   " is outside 8000..192000");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->sampleRate_ = def.sampleRate;
    if (def.output == AudioOutput::Silent) {
        d->output_ = AudioOutput::Silent;
        d->maxVoices_ = def.maxVoices > 0 ? def.maxVoices : kSilentVoices;
    } else if (!d->OpenOpenAl(def)) {
        // Only speakers fall back to silence; a failed loopback gives the caller null. The
        // unfinished device has no context and is not gCurrent yet, so destroying it changes
        // nothing else.
        if (def.output == AudioOutput::Loopback) return nullptr; // already logged
        d->output_ = AudioOutput::Silent;
        // OpenOpenAl may have stored the name of a device it then gave up, so the name is set
        // again.
        d->name_ = "silent";
        d->maxVoices_ = def.maxVoices > 0 ? def.maxVoices : kSilentVoices;
        Log::Info("Audio: no sound device; sounds run silently on the game clock");
    }
    gCurrent = d.get();
    return d;
}

// alcDevice_ and alcContext_ are stored only once the context is current. Until then each failing
// path must close dev itself, because CloseOpenAl does nothing without a stored context.
bool AudioDevice::OpenOpenAl(const AudioDeviceDef& def) {
    ALCdevice* dev = nullptr;
    std::vector<ALCint> attrs;
    if (def.output == AudioOutput::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Error("Audio: this OpenAL has no loopback device (ALC_SOFT_loopback)");
            return false;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        dev = open ? open(nullptr) : nullptr;
        if (!dev) {
            Log::Error("Audio: OpenAL could not open a loopback device");
            return false;
        }
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(dev, "alcIsRenderFormatSupportedSOFT"));
        renderFn_ = reinterpret_cast<void*>(alcGetProcAddress(dev, "alcRenderSamplesSOFT"));
        if (!supported || !renderFn_ ||
            !supported(dev, def.sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            Log::Error("Audio: the loopback device cannot render stereo float at " +
                       std::to_string(def.sampleRate) + " Hz");
            alcCloseDevice(dev);
            return false;
        }
        // Float output needs no limiter, and HRTF would colour the mix the tests measure.
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                 ALC_FREQUENCY, def.sampleRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
        name_ = "loopback";
    } else {
        dev = alcOpenDevice(nullptr);
        if (!dev) return false;
        // Older OpenAL Soft (1.19) answers ALC_DEVICE_SPECIFIER with a generic "OpenAL Soft" and keeps
        // the real device name for ALC_ALL_DEVICES_SPECIFIER; its null backend only shows up there.
        const ALCchar* plain = alcGetString(dev, ALC_DEVICE_SPECIFIER);
        const ALCchar* full = alcIsExtensionPresent(dev, "ALC_ENUMERATE_ALL_EXT")
                                  ? alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER)
                                  : nullptr;
        name_ = full && *full ? full : plain ? plain : "default";
        if (name_ == kOpenAlNullDevice || (plain && std::string(plain) == kOpenAlNullDevice)) {
            alcCloseDevice(dev);
            return false;
        }
    }
    if (def.maxVoices > 0) {
        // Ask OpenAL for exactly that many sources, so the limit is the device's own too.
        attrs.insert(attrs.end(), {ALC_MONO_SOURCES, def.maxVoices, ALC_STEREO_SOURCES, 0});
    }
    // The list is key and value pairs ended by a single 0, so this must come after every optional
    // pair. With maxVoices 32 on speakers it reads mono, 32, stereo, 0, 0: the first 0 is the
    // stereo count, the last one the end.
    attrs.push_back(0);
    ALCcontext* ctx = alcCreateContext(dev, attrs.data());
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        Log::Warning("Audio: OpenAL device '" + name_ + "' opened but refused a context (ALC error " +
                     std::to_string(alcGetError(dev)) + ")");
        // The context has to go before its device, which cannot be closed while it still has one.
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    alcDevice_ = dev;
    alcContext_ = ctx;
    output_ = def.output;
    ALCint mono = 0, stereo = 0;
    alcGetIntegerv(dev, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(dev, ALC_STEREO_SOURCES, 1, &stereo);
    const int offered = mono + stereo > 0 ? mono + stereo : kSilentVoices;
    // The smaller number wins: asking for 300 where 256 are offered gives 256, asking for 32 gives
    // 32, and 0 takes the whole offer.
    maxVoices_ = def.maxVoices > 0 ? std::min(def.maxVoices, offered) : offered;
    if (def.output == AudioOutput::Loopback) {
        ALCint rate = def.sampleRate;
        // Render counts frames with sampleRate_, so it must be the rate the device really took,
        // not the one asked for; otherwise the mix would leave the game clock.
        alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
        sampleRate_ = rate;
    } else {
        ALCint rate = 0;
        alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) sampleRate_ = rate;
        devicePause_ = alcIsExtensionPresent(dev, "ALC_SOFT_pause_device");
    }
    alListenerf(AL_GAIN, listenerGain_);
    alListener3f(AL_POSITION, 0, 0, 0);
    Log::Info("Audio: " + std::string(AudioOutputName(output_)) + " output '" + name_ + "', " +
              std::to_string(sampleRate_) + " Hz, " + std::to_string(maxVoices_) + " voices");
    return true;
}

AudioDevice::~AudioDevice() {
    // Voices are told before clips because OpenAL will not delete a buffer that a source still
    // uses. The context closes last, since the clips delete their buffers through it.
    // DeviceClosing must not add or remove voices while this loop runs.
    for (AudioVoice* v : voices_) v->DeviceClosing();
    voices_.clear();
    for (auto& w : clips_)
        if (auto c = w.lock()) c->DeviceClosing();
    clips_.clear();
    CloseOpenAl();
    if (gCurrent == this) gCurrent = nullptr;
}

void AudioDevice::CloseOpenAl() {
    if (!alcContext_) return;
    if (!freeSources_.empty()) alDeleteSources(ALsizei(freeSources_.size()), freeSources_.data());
    freeSources_.clear();
    // OpenAL wants this order: detach the context, destroy it, then close the device.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AlcCtx(alcContext_));
    alcCloseDevice(AlcDev(alcDevice_));
    alcContext_ = nullptr;
    alcDevice_ = nullptr;
}

void AudioDevice::Update(float dt) {
    // A single NaN added to renderedSeconds_ would stay there for good, and a negative step would
    // turn the clock back; both count as no time.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (output_ == AudioOutput::Loopback) {
        Render(dt);
    } else if (output_ == AudioOutput::Silent && !paused_) {
        // Goes by index and reads the size each turn, so a change to voices_ during Advance leaves
        // no invalid iterator.
        for (std::size_t i = 0; i < voices_.size(); ++i) voices_[i]->Advance(dt);
    }
    // Comes after Render, so the voices see the state that the new frames left behind.
    if (UsesOpenAl())
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i]->hasSlot_) voices_[i]->Refresh();
}

void AudioDevice::Render(float dt) {
    // Frames owed are counted from the total time, so rounding never drifts the mix away from the
    // game clock however many small frames are rendered.
    renderedSeconds_ += dt;
    // At 22050 Hz, steps of 0.01 s are 220.5 frames each: the first call renders 220, the second
    // reaches 441 and renders 221. The small addition saves a frame when a product that should be
    // whole lands just below it.
    const auto target = std::uint64_t(std::floor(renderedSeconds_ * sampleRate_ + 1e-6));
    const std::uint64_t frames = target > renderedFrames_ ? target - renderedFrames_ : 0;
    // Two floats per frame, left and right, starting as silence. While paused the buffer stays
    // silent but its frames still count as rendered, so resuming does not owe a burst of old ones.
    mix_.assign(frames * 2, 0.0f);
    if (!paused_ && frames > 0) {
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_);
        render(AlcDev(alcDevice_), mix_.data(), ALCsizei(frames));
    }
    renderedFrames_ = target;
}

void AudioDevice::SetPaused(bool paused) {
    // More than a shortcut: alSourcePlay on a source that is already playing starts it again from
    // the beginning, so a repeated SetPaused(false) must not reach the loop below.
    if (paused == paused_) return;
    paused_ = paused;
    // Loopback stops rendering and Silent stops advancing on their own (see Update); a real device
    // has to be told.
    if (output_ != AudioOutput::Speakers) return;
    if (devicePause_) {
        auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(AlcDev(alcDevice_), paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) {
            fn(AlcDev(alcDevice_));
            return;
        }
    }
    // Without a pause for the whole device, each source is paused by itself. The voice's own
    // state_ stays Playing, and that is how the resuming call finds the same voices again.
    for (AudioVoice* v : voices_)
        if (v->hasSlot_ && v->state_ == AudioVoice::State::Playing) {
            if (paused)
                alSourcePause(v->source_);
            else
                alSourcePlay(v->source_);
        }
}

void AudioDevice::SetListenerPosition(const Vec3& p) {
    if (!IsFinite(p)) {
        Log::Warning("Audio: listener position must be finite; kept the old one");
        return;
    }
    listenerPosition_ = p;
    if (UsesOpenAl()) alListener3f(AL_POSITION, p.x, p.y, p.z);
}

void AudioDevice::SetListenerGain(float gain) {
    // The finite test comes first because clamp would let NaN through. NaN and infinity give
    // silence, 1.5 becomes 1 and -0.2 becomes 0.
    listenerGain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    if (UsesOpenAl()) alListenerf(AL_GAIN, listenerGain_);
}

// The voice must not hold a slot already: this is not checked, and a second call would count it
// twice and lose its first source. False means that no slot is free and the voice is unchanged.
bool AudioDevice::AcquireSlot(AudioVoice* v) {
    if (busySlots_ >= maxVoices_) {
        // Every slot is taken: a voice whose sound has ended since the last Update still holds
        // one; asking each voice frees those.
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i]->hasSlot_ && voices_[i] != v) voices_[i]->Refresh();
        // Counted again because refreshed voices may have given their slots back through
        // ReleaseSlot.
        if (busySlots_ >= maxVoices_) return false;
    }
    if (UsesOpenAl()) {
        ALuint s = 0;
        if (!freeSources_.empty()) {
            // A reused source keeps the gain, pitch and other settings of its last voice, since
            // ReleaseSlot only stops it and detaches the buffer. The new voice must set whatever
            // it relies on.
            s = freeSources_.back();
            freeSources_.pop_back();
        } else {
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) {
                // OpenAL gave fewer sources than it promised: that is the real limit from now on.
                Log::Warning("Audio: OpenAL gave only " + std::to_string(sourcesMade_) + " of " +
                             std::to_string(maxVoices_) + " voices");
                // The free list is empty here, so every source made is in use. If 256 were
                // promised and 200 made, the limit becomes 200 and later calls stop at the first
                // test instead of asking OpenAL again.
                maxVoices_ = sourcesMade_;
                return false;
            }
            ++sourcesMade_;
        }
        v->source_ = s;
    }
    v->hasSlot_ = true;
    ++busySlots_;
    return true;
}

void AudioDevice::ReleaseSlot(AudioVoice* v) {
    // Lets RemoveVoice call this for any voice, and keeps busySlots_ from being lowered twice for
    // one slot.
    if (!v->hasSlot_) return;
    if (UsesOpenAl()) {
        // Stopped first because OpenAL refuses to change the buffer of a playing source.
        alSourceStop(v->source_);
        alSourcei(v->source_, AL_BUFFER, 0); // lets the clip's buffer be deleted
        freeSources_.push_back(v->source_);
        v->source_ = 0;
    }
    v->hasSlot_ = false;
    --busySlots_;
}

void AudioDevice::AddVoice(AudioVoice* v) { voices_.push_back(v); }

void AudioDevice::RemoveVoice(AudioVoice* v) {
    ReleaseSlot(v);
    // The order of voices_ carries no meaning, so the last voice moves into the gap and nothing
    // else shifts. Pointers to voices stay good, but an index may now name another voice.
    auto it = std::find(voices_.begin(), voices_.end(), v);
    if (it != voices_.end()) {
        *it = voices_.back();
        voices_.pop_back();
    }
}

void AudioDevice::AddClip(const std::shared_ptr<AudioClip>& c) {
    // Clearing out dead entries on each add keeps the list from growing with every clip ever
    // loaded. The entries are weak, so being listed here does not keep a clip alive.
    std::erase_if(clips_, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    clips_.push_back(c);
}

} // namespace sky
