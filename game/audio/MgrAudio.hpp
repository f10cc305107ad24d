#pragma once
// Every sound of the game by clip name ("button_press", "helicopter_music"), from "Audios/" in the
// resource folder. One registered voice per clip name for music, loops and anything that is paused,
// stopped or faded later; overlapping one-shot copies for short effects.
//
// Sound objects ("Audio:" + clip name) hang under "Audio Root", an object of the current scene, so
// every ordinary sound ends at a scene load; a table entry left pointing at a destroyed source is
// dropped on the next Play of that name. Voices of DontDestroyPlay survive scene loads.
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sky {
class AudioClip;
}

class MgrAudio : public sky::Component {
public:
    /// Parent of the current scene's sound objects, made on demand ("Audio Root").
    static sky::Ref<sky::GameObject> AudioRoot;
    /// The ordinary voices, at most one per clip name.
    std::map<std::string, sky::Ref<sky::AudioSource>> m_Audios;
    /// Voices that survive scene loads.
    std::map<std::string, sky::Ref<sky::AudioSource>> m_DontDestroyAudios;

    static constexpr const char* kMissingClip = "There is no this audio clip : ";
    /// Ending of the Chinese recording of a spoken clip ("purple" -> "purple_zh").
    static constexpr const char* kChineseVoice = "_zh";

    /// Plays on the clip's single ordinary voice. A voice already registered and still playing is
    /// returned as it is (this call's settings ignored); one that is paused resumes, one that stopped
    /// or finished starts again from the beginning. A non-looping voice is released one clip length
    /// later. Null (with a warning) when there is no such clip.
    sky::AudioSource* Play(const std::string& clipName, bool loop = false, float volume = 1, float pitch = 1);
    sky::AudioSource* Play(const std::string& clipName, float volume);
    /// Plays through the audio source of `target` (added when it has none).
    sky::AudioSource* Play(sky::GameObject* target, const std::string& clipName, bool loop = false, float volume = 1,
                           float pitch = 1);
    sky::AudioSource* Play(sky::GameObject* target, const std::string& clipName, float volume);
    /// Plays on a voice that survives scene loads.
    sky::AudioSource* DontDestroyPlay(const std::string& clipName, bool loop = true, float volume = 1, float pitch = 1);
    /// An independent one-shot copy, destroyed after the clip's length; never registered.
    sky::AudioSource* MultPlay(const std::string& clipName, float volume = 1, float pitch = 1);
    /// One name of the list at random: looping through Play, else as a one-shot. Null (with a
    /// warning) for an empty list.
    sky::AudioSource* RandomPlay(const std::vector<std::string>& clipNames, bool loop = false);

    /// The ordinary voice registered under the name, or null.
    sky::AudioSource* GetAudio(const std::string& clipName) const;
    void Pause(const std::string& clipName);
    /// Stops the ordinary voice; it stays registered, so a later Play starts the same source again.
    void Stop(const std::string& clipName);
    /// Whether the voice registered under the name (ordinary first, then surviving) is playing.
    bool IsPlaying(const std::string& clipName) const;
    /// After `delay` seconds of game time (on the timer service, so a scene change cancels it),
    /// releases whatever voice is then registered under the name in the chosen table.
    void DestroyAudio(const std::string& clipName, float delay = 0, bool dontDestroyAudio = false);
    /// Forgets every ordinary voice (the scene's sound objects are about to go anyway).
    void Clear();

private:
    std::shared_ptr<sky::AudioClip> LoadClip(const std::string& clipName) const;
    static sky::GameObject* SoundParent(sky::Engine& engine);
    static void SetUp(sky::AudioSource* source, std::shared_ptr<sky::AudioClip> clip, bool loop, float volume, float pitch);
    /// Starts a registered source again (see Play); null when it no longer exists.
    sky::AudioSource* Restart(const sky::Ref<sky::AudioSource>& source, const std::string& clipName,
                              bool dontDestroyAudio);
    void Release(const std::string& clipName, bool dontDestroyAudio);
    /// The release a one-shot voice schedules for itself when it starts. A voice that finished and
    /// is played again before that release came starts over, so it schedules a new one and the old
    /// one lets it be (it would cut the new play short).
    void ScheduleRelease(const std::string& clipName, float delay, bool dontDestroyAudio);
    std::map<std::string, std::uint64_t> releaseTicket_[2];
};
