/*
 * Plays a clip through an OpenAL source lent by the device or, without OpenAL, by counting seconds
 * in Advance. Setters store their value first and pass it to the source only while a slot is held;
 * Play hands the stored values over through ApplySettings. The end of an OpenAL sound is noticed
 * by polling, so the methods that depend on state_ call Refresh before they read it. A voice that
 * is Playing or Paused has a non-null device_, which is why those branches use it unchecked.
 */
#include "engine/audio/audio_voice.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/log.hpp"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace sky {

AudioVoice::AudioVoice(AudioDevice* device) : device_(device ? device : AudioDevice::Current()) {
    if (device_) device_->AddVoice(this);
}

// After DeviceClosing device_ is null, so a voice may outlive its device.
AudioVoice::~AudioVoice() {
    if (device_) device_->RemoveVoice(this);
}

void AudioVoice::DeviceClosing() {
    // The device frees its sources itself; this voice just forgets it ever had one.
    state_ = State::Stopped;
    if (hasSlot_) {
        device_->ReleaseSlot(this);
    }
    // Cleared last because ReleaseSlot above still needs it. From here on setters only store their
    // values and Play warns.
    device_ = nullptr;
}

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Stop also resets startAt_, so a start time has to be set after the clip, not before it.
    Stop();
    clip_ = std::move(clip);
}

void AudioVoice::SetLoop(bool loop) {
    loop_ = loop;
    if (hasSlot_ && device_->UsesOpenAl()) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioVoice::SetVolume(float volume) {
    // Infinity fails the finite test as NaN does, so it gives 0, not 1.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (hasSlot_ && device_->UsesOpenAl()) alSourcef(source_, AL_GAIN, volume_);
}

void AudioVoice::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    if (hasSlot_ && device_->UsesOpenAl()) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::SetSpatial(bool spatial) {
    spatial_ = spatial;
    // Position and the relative flag must change together, so everything is sent again.
    if (hasSlot_ && device_->UsesOpenAl()) ApplySettings();
}

void AudioVoice::SetPosition(const Vec3& p) {
    if (!IsFinite(p)) {
        Log::Warning("Audio: a voice's position must be finite; kept the old one");
        return;
    }
    // Kept for a 2D voice too; ApplySettings uses it once the voice turns spatial.
    position_ = p;
    if (hasSlot_ && spatial_ && device_->UsesOpenAl()) alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
}

void AudioVoice::ApplySettings() {
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_GAIN, volume_);
    alSourcef(source_, AL_PITCH, pitch_);
    // A 2D voice sits on the listener, so neither distance nor panning touches it.
    alSourcei(source_, AL_SOURCE_RELATIVE, spatial_ ? AL_FALSE : AL_TRUE);
    const Vec3 p = spatial_ ? position_ : Vec3(0, 0, 0);
    alSource3f(source_, AL_POSITION, p.x, p.y, p.z);
}

void AudioVoice::Play() {
    if (!device_) {
        Log::Warning("Audio: no audio device is open; a sound was dropped");
        return;
    }
    if (!clip_) {
        Log::Warning("Audio: Play on a voice without a clip");
        return;
    }
    if (clip_->Device() != device_) {
        Log::Error("Audio: clip '" + clip_->File().string() + "' was loaded for another audio device");
        return;
    }
    Refresh();
    if (state_ == State::Paused) {
        Resume();
        return;
    }
    // A failed AcquireSlot leaves startAt_ alone, so a later Play still begins at the time that
    // was set.
    const double start = state_ == State::Playing ? 0.0 : startAt_;
    if (!hasSlot_ && !device_->AcquireSlot(this)) {
        Log::Warning("Audio: all " + std::to_string(device_->MaxVoices()) +
                     " voices are busy; dropped the sound '" + clip_->Name() + "'");
        return;
    }
    state_ = State::Playing;
    startAt_ = 0;
    position_s_ = start;
    if (!device_->UsesOpenAl()) return;
    alSourceStop(source_); // a buffer can only be changed on a stopped source
    alSourcei(source_, AL_BUFFER, ALint(clip_->Buffer()));
    ApplySettings();
    // Set on a stopped source, the offset is where the next play starts.
    alSourcef(source_, AL_SEC_OFFSET, float(start));
    // Started even during the application's pause: a source left AL_STOPPED would look finished to
    // Refresh, while one played and then paused reads AL_PAUSED and keeps its slot.
    alSourcePlay(source_);
    // A real device that cannot pause as a whole has its sources paused one by one instead.
    if (device_->Paused() && device_->Output() == AudioOutput::Speakers && !device_->devicePause_)
        alSourcePause(source_);
}

void AudioVoice::Pause() {
    Refresh();
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    if (device_->UsesOpenAl()) alSourcePause(source_);
}

void AudioVoice::Resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (!device_->UsesOpenAl()) return;
    // The voice counts as Playing again, but starting its source now would make it heard during
    // the application's pause.
    if (device_->Paused() && device_->Output() == AudioOutput::Speakers && !device_->devicePause_) return;
    alSourcePlay(source_);
}

void AudioVoice::Stop() {
    if (hasSlot_) device_->ReleaseSlot(this);
    state_ = State::Stopped;
    startAt_ = 0;
    position_s_ = 0;
}

bool AudioVoice::IsPlaying() const {
    Refresh();
    return state_ == State::Playing;
}

bool AudioVoice::IsPaused() const {
    Refresh();
    return state_ == State::Paused;
}

double AudioVoice::Time() const {
    Refresh();
    if (state_ == State::Stopped) return startAt_;
    if (!device_->UsesOpenAl()) return position_s_;
    ALfloat t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioVoice::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        Log::Warning("Audio: a voice's time must be finite; kept the old one");
        return;
    }
    // The last frame is the furthest a sound can be; OpenAL refuses an offset at the very end.
    const double last = clip_ ? double(clip_->Frames() - 1) / clip_->Frequency() : 0.0;
    seconds = std::clamp(seconds, 0.0, last);
    // If the sound has just ended by itself, the new time becomes the start of the next Play.
    Refresh();
    if (state_ == State::Stopped) {
        startAt_ = seconds;
    } else if (device_->UsesOpenAl()) {
        alSourcef(source_, AL_SEC_OFFSET, float(seconds));
    } else {
        position_s_ = seconds;
    }
}

void AudioVoice::Refresh() const {
    if (!hasSlot_ || state_ == State::Stopped || !device_->UsesOpenAl()) return;
    ALint s = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    if (s == AL_STOPPED) Finished();
}

void AudioVoice::Finished() const {
    // Reached from const queries such as IsPlaying, hence the mutable fields and this cast for
    // ReleaseSlot.
    auto* self = const_cast<AudioVoice*>(this);
    state_ = State::Stopped;
    startAt_ = 0;
    position_s_ = 0;
    if (hasSlot_) device_->ReleaseSlot(self);
}

void AudioVoice::Advance(double dt) {
    if (state_ != State::Playing) return;
    const double length = clip_->Length();
    // With a 2 s clip at 1.9 s, dt 0.1 and pitch 2 give 2.1: a looping voice goes on at 0.1,
    // another one finishes.
    position_s_ += dt * pitch_;
    if (position_s_ < length) return;
    if (loop_)
        position_s_ = std::fmod(position_s_, length);
    else
        Finished();
}

} // namespace sky
