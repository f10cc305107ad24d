#pragma once
// A component that plays sounds from its object: one clip it can start, pause, resume, stop and
// seek, plus any number of overlapping one-shots.
//
// Everything here counts the frame's unscaled time (the AudioSystem advances it at the end of each
// frame), so a sound keeps playing while the game's time scale is 0, and stops sounding only for the
// application's pause. The sound ends with the component: disabling the component or its object, or
// destroying either, stops every sound it is making.
//
// Data file fields: "clip" (an asset path such as "Audios/thunder.wav" or "Audios/thunder"),
// "loop", "volume" (0..1), "pitch" (1 = as recorded), "playOnAwake", "mute".
#include "engine/core/engine.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sky {

class AudioClip;
class AudioSystem;
class AudioVoice;

class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    static void Reflect(FieldList<AudioSource>& f);

    // Settings ---------------------------------------------------------------------------------
    /// The clip by asset path; decoded on first use. Changing it stops the main clip (not the
    /// one-shots). A path that names no readable clip logs one error when the source first needs it
    /// and leaves the source silent.
    void SetClip(const std::string& assetPath);
    /// A clip already loaded (AudioSystem::LoadClip); null clears it.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// The clip, loading it from the asset path if that has not happened yet; null if none.
    std::shared_ptr<const AudioClip> Clip();
    const std::string& ClipPath() const { return clipPath_; }

    /// Whether the main clip starts again at its end. Takes effect at once, also while playing.
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    /// 0 (silent) to 1 (as recorded); clamped, NaN counts as 0. Scales the one-shots too.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    /// Playback speed and pitch together: 2 plays twice as fast, an octave up. Clamped to
    /// 0.01..16; NaN counts as 1. Applies to the one-shots too.
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    /// Silences every sound of the source without stopping it: time keeps going.
    void SetMute(bool mute);
    bool Mute() const { return mute_; }
    /// Starts the clip each time the component becomes enabled and its object active.
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool PlayOnAwake() const { return playOnAwake_; }

    // Playing ----------------------------------------------------------------------------------
    /// Starts the main clip: a paused clip resumes, a playing one starts over from the beginning,
    /// a stopped one starts at Time() (0 unless set while stopped). Refused with a warning while the
    /// component is disabled or its object inactive, and when there is no clip.
    void Play();
    /// Holds the main clip and the one-shots where they are; UnPause (or Play) continues.
    void Pause();
    void UnPause();
    /// Ends the main clip (its time goes back to 0) and every one-shot.
    void Stop();
    /// Plays `clip` once on top of whatever the source is playing, at Volume() × volumeScale
    /// (clamped to 1). One-shots may overlap each other; Stop ends them, they never loop.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    /// As above, with the clip by asset path.
    void PlayOneShot(const std::string& assetPath, float volumeScale = 1);

    /// The main clip or a one-shot is sounding (not paused, not finished). The application's pause
    /// does not change it.
    bool IsPlaying() const;
    /// The main clip is paused (by Pause).
    bool IsPaused() const;
    /// Seconds into the main clip (at pitch 1 seconds of the recording). Settable while playing,
    /// paused or stopped (a stopped clip then starts there); clamped into the clip.
    double Time() const;
    void SetTime(double seconds);

    /// One-shots still holding a sound (playing or paused).
    std::size_t OneShotCount() const { return oneShots_.size(); }

    // Engine calls -----------------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* System() const;
    /// The main voice, made on the current device the first time it is needed.
    AudioVoice* MainVoice();
    float VoiceVolume(float scale) const;
    /// Ends every sound and lets go of the voices and their device slots.
    void ReleaseVoices();
    /// Called by the system at the end of each frame: forgets finished one-shots.
    void ReapOneShots();
    void Attach(AudioSystem* system);
    void Detach();

    std::string clipPath_;
    std::shared_ptr<const AudioClip> clip_;
    bool clipTried_ = false; // the path was looked up (and failed, when clip_ is still empty)
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool playOnAwake_ = true;

    std::unique_ptr<AudioVoice> voice_;
    struct OneShot {
        std::unique_ptr<AudioVoice> voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    AudioSystem* attached_ = nullptr; // the system that reaps our one-shots
};

} // namespace sky
