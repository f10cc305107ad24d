#pragma once
// One playing sound: a clip with loop, volume and pitch, started, paused and stopped by the game.
//
// A voice only holds one of the device's sound slots while it is playing or paused; a stopped or
// finished voice costs nothing, so a game may keep many of them around. When every slot is busy, a
// new Play takes the slot of a voice whose sound has already ended; if there is none, the new sound
// is dropped with a warning naming its clip (the voices already sounding are never cut off).
//
// Time is seconds into the clip (not scaled by pitch). With the Silent device it advances by
// dt × pitch in AudioDevice::Update, exactly where OpenAL would be with sound.
#include "engine/core/math.hpp"

#include <cstdint>
#include <memory>

namespace sky {

class AudioClip;
class AudioDevice;

class AudioVoice {
public:
    /// A voice on `device` (the open device if null). Without any device it stays silent and
    /// its Play warns.
    explicit AudioVoice(AudioDevice* device = nullptr);
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    /// Changing the clip stops the voice.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

    /// Takes effect at once, also on a voice that is playing.
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    /// 0 (silent) to 1 (as authored); values outside are clamped, NaN counts as 0.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    /// Playback speed: 1 as authored, 2 twice as fast and an octave up. Clamped to
    /// [kMinPitch, kMaxPitch]; NaN counts as 1.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 16.0f;

    /// Spatial voices sound from `position` relative to the listener; others (the default) are
    /// plain 2D sounds that ignore positions.
    void SetSpatial(bool spatial);
    bool Spatial() const { return spatial_; }
    void SetPosition(const Vec3& p);
    Vec3 Position() const { return position_; }

    /// Starts the clip. A paused voice resumes where it was; a playing one starts again from the
    /// beginning; a stopped one starts at Time() (0 unless set while stopped).
    void Play();
    /// Holds the sound where it is; Resume (or Play) continues it. Nothing if not playing.
    void Pause();
    void Resume();
    /// Ends the sound; Time goes back to 0.
    void Stop();

    /// Started and neither paused, stopped nor finished. The application's pause
    /// (AudioDevice::SetPaused) does not change it.
    bool IsPlaying() const;
    bool IsPaused() const;

    /// Seconds into the clip. Settable while playing, paused or stopped (a stopped voice then
    /// starts there); values outside the clip are clamped into it.
    double Time() const;
    void SetTime(double seconds);

    AudioDevice* Device() const { return device_; }

private:
    friend class AudioDevice;
    enum class State { Stopped, Playing, Paused };
    /// Asks OpenAL whether the sound has ended and, if so, frees the slot.
    void Refresh() const;
    void Finished() const;
    void Advance(double dt);
    void ApplySettings();
    void DeviceClosing();

    AudioDevice* device_ = nullptr;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool spatial_ = false;
    Vec3 position_{0, 0, 0};

    mutable State state_ = State::Stopped;
    mutable bool hasSlot_ = false;
    mutable unsigned source_ = 0;   // the OpenAL source while a slot is held
    mutable double position_s_ = 0; // silent device: seconds into the clip
    mutable double startAt_ = 0;    // a stopped voice's Time
};

} // namespace sky
