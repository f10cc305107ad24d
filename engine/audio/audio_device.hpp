#pragma once
// The sound output: one OpenAL device and context, or a silent stand-in with the same timing.
//
// Three kinds of output share every other line of the audio code:
//   Speakers  the machine's default sound device, mixed by OpenAL in real time;
//   Silent    no sound at all; voices advance on the game clock passed to Update, so a clip ends,
//             loops, pauses and reports its time exactly as it would with sound (headless runs,
//             machines without a sound card);
//   Loopback  OpenAL mixes into memory, Update(dt) renders dt seconds of audio, and the last block is
//             kept for inspection (tests, benchmarks).
// Speakers falls back to Silent, with one info line, when there is no usable sound device.
//
// One device is open at a time (OpenAL has one current context per process); voices and clips find
// it through Current() unless given one.
#include "engine/core/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class AudioVoice;
class AudioClip;

enum class AudioOutput { Speakers, Silent, Loopback };

const char* AudioOutputName(AudioOutput output);

struct AudioDeviceDef {
    /// Where the mix goes. Speakers turns into Silent when the machine has no sound device.
    AudioOutput output = AudioOutput::Speakers;
    /// Loopback only: frames per second of the rendered mix (stereo, 32-bit float).
    int sampleRate = 44100;
    /// Most voices that may hold a sound at once; 0 takes what the device offers (256 with OpenAL
    /// Soft). The silent device uses the same number, so running out behaves the same without sound.
    int maxVoices = 0;
};

class AudioDevice {
public:
    /// Opens the output. Returns null (with an error in the log) only when a device is already open
    /// or a loopback device cannot be made; Speakers never fails, it falls back to Silent.
    static std::unique_ptr<AudioDevice> Open(const AudioDeviceDef& def = {});
    /// The open device, or null.
    static AudioDevice* Current();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// What this device really is (Silent after a fallback).
    AudioOutput Output() const { return output_; }
    /// The OpenAL device name, or "silent".
    const std::string& Name() const { return name_; }
    /// Frames per second of the mix (the silent device reports the rate it was asked for).
    int SampleRate() const { return sampleRate_; }
    int MaxVoices() const { return maxVoices_; }
    /// Voices holding a sound slot now (playing or paused, or finished and not yet reclaimed).
    int BusyVoices() const { return busySlots_; }

    /// Once per frame with the frame's unscaled seconds. Loopback renders that much audio, Silent
    /// advances its voices, all three notice voices that have finished and free their slots.
    void Update(float dt);

    /// The application's pause: everything stops sounding and no voice's time moves until resumed.
    /// A voice's own pause survives it: resuming the application does not restart paused voices.
    /// Voices keep reporting IsPlaying while the application is paused.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    /// The listener; voices are 2D unless made spatial, so these matter mostly for its gain.
    void SetListenerPosition(const Vec3& p);
    Vec3 ListenerPosition() const { return listenerPosition_; }
    /// Overall loudness, clamped to 0..1.
    void SetListenerGain(float gain);
    float ListenerGain() const { return listenerGain_; }

    /// Loopback only: the block Update rendered last, interleaved left/right floats.
    const std::vector<float>& LastMix() const { return mix_; }
    /// Loopback only: every frame rendered since the device opened.
    std::uint64_t RenderedFrames() const { return renderedFrames_; }

private:
    friend class AudioVoice;
    friend class AudioClip;
    AudioDevice() = default;
    bool OpenOpenAl(const AudioDeviceDef& def);
    void CloseOpenAl();
    void Render(float dt);

    // Slots are OpenAL sources (or plain counts on the silent device), shared by all voices and
    // taken only while a voice has something to play.
    bool AcquireSlot(AudioVoice* v);
    void ReleaseSlot(AudioVoice* v);
    void AddVoice(AudioVoice* v);
    void RemoveVoice(AudioVoice* v);
    void AddClip(const std::shared_ptr<AudioClip>& c);
    bool UsesOpenAl() const { return output_ != AudioOutput::Silent; }

    AudioOutput output_ = AudioOutput::Silent;
    std::string name_ = "silent";
    int sampleRate_ = 44100;
    int maxVoices_ = 256;
    int busySlots_ = 0;
    bool paused_ = false;
    bool devicePause_ = false; // ALC_SOFT_pause_device is there (real output only)
    Vec3 listenerPosition_{0, 0, 0};
    float listenerGain_ = 1;

    void* alcDevice_ = nullptr;  // ALCdevice*
    void* alcContext_ = nullptr; // ALCcontext*
    void* renderFn_ = nullptr;   // alcRenderSamplesSOFT
    std::vector<unsigned> freeSources_;
    int sourcesMade_ = 0;

    std::vector<AudioVoice*> voices_;
    std::vector<std::weak_ptr<AudioClip>> clips_;
    std::vector<float> mix_;
    double renderedSeconds_ = 0;
    std::uint64_t renderedFrames_ = 0;
};

} // namespace sky
