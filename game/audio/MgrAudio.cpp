/*
 * Turns clip names into playing audio sources and ends one-shots once their clip length has
 * passed. The calls that play by name look in a table first and let Restart reuse the source found
 * there; otherwise they load the clip, build a sound object, register its source and start it
 * through SetUp. One-shots then go through ScheduleRelease, whose delayed callback reaches
 * Release, where the table entry and the sound go together. Ordinary and surviving voices have
 * separate tables and tickets, picked by the dontDestroyAudio flag, so one name can have a voice
 * in both.
 */
#include "game/audio/MgrAudio.hpp"

#include "game/core/App.hpp"
#include "game/core/GameLanguage.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

sky::Ref<sky::GameObject> MgrAudio::AudioRoot;

namespace {
// Release tells our own sound objects from a caller's by this prefix alone, so the literal
// "Audio:" in the CreateGameObject calls has to stay equal to it.
constexpr std::string_view kSoundPrefix = "Audio:";
}

std::shared_ptr<sky::AudioClip> MgrAudio::LoadClip(const std::string& clipName) const {
    ::MgrResource* resources = App::MgrResource();
    std::shared_ptr<sky::AudioClip> clip;
    // A spoken word has a Chinese recording beside the English one ("purple" and "purple_zh"): a child
    // whose device speaks Chinese hears the word in Chinese; every other sound has one clip for all.
    if (resources && SpeaksChinese()) clip = resources->LoadAudioClip(clipName + kChineseVoice, ResourceRoot::AudioRoot);
    // Also the fallback for a Chinese device when the clip has no such recording: "purple_zh" is
    // tried first, then "purple".
    if (!clip && resources) clip = resources->LoadAudioClip(clipName, ResourceRoot::AudioRoot);
    // An absent resource manager ends here too. Each caller turns the empty clip into a null
    // source.
    if (!clip) sky::Log::Warning(kMissingClip + clipName);
    return clip;
}

sky::GameObject* MgrAudio::SoundParent(sky::Engine& engine) {
    // The reference tests false once a scene load has destroyed the old root, and the first sound
    // of the new scene then makes another.
    if (!AudioRoot) AudioRoot = engine.CreateGameObject("Audio Root");
    return AudioRoot.Get();
}

void MgrAudio::SetUp(sky::AudioSource* source, std::shared_ptr<sky::AudioClip> clip, bool loop, float volume,
                     float pitch) {
    // The start comes from the Play call below alone, after clip, loop, volume and pitch are in
    // place.
    source->SetPlayOnAwake(false);
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
}

// Null tells the caller that the registered source is gone; it then erases the entry and builds a
// new voice. The caller's loop, volume and pitch are not passed in, so a restarted voice keeps
// those its source already has.
sky::AudioSource* MgrAudio::Restart(const sky::Ref<sky::AudioSource>& ref, const std::string& clipName,
                                    bool dontDestroyAudio) {
    sky::AudioSource* source = ref.Get();
    if (!source) return nullptr;
    // Returned before anything is scheduled: the release set when this play began still fits it.
    if (source->IsPlaying()) return source;
    // A paused voice resumes where it was; a stopped or finished one starts from the beginning,
    // and as a one-shot it plays whole before it is released.
    if (!source->IsPaused()) {
        source->SetTime(0);
        if (!source->Loop() && source->Clip())
            ScheduleRelease(clipName, static_cast<float>(source->Clip()->Length()), dontDestroyAudio);
    }
    source->Play();
    return source;
}

sky::AudioSource* MgrAudio::Play(const std::string& clipName, bool loop, float volume, float pitch) {
    if (auto it = m_Audios.find(clipName); it != m_Audios.end()) {
        if (sky::AudioSource* source = Restart(it->second, clipName, false)) return source;
        m_Audios.erase(it); // its scene ended: make a fresh voice
    }
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    // Read now, because the clip is moved into SetUp below and the pointer is empty by the time
    // the release is scheduled.
    const double length = clip->Length();
    sky::GameObject* go = GetEngine().CreateGameObject("Audio:" + clipName, SoundParent(GetEngine()));
    auto* source = go->AddComponent<sky::AudioSource>();
    m_Audios[clipName] = source;
    SetUp(source, std::move(clip), loop, volume, pitch);
    // A looping voice has no natural end, so it gets no release here and stays registered.
    if (!loop) ScheduleRelease(clipName, static_cast<float>(length), false);
    return source;
}

// Play("button_press", 0.5f) lands here, since an exact float match beats the conversion to bool
// for loop.
sky::AudioSource* MgrAudio::Play(const std::string& clipName, float volume) { return Play(clipName, false, volume, 1); }

sky::AudioSource* MgrAudio::Play(sky::GameObject* target, const std::string& clipName, bool loop, float volume,
                                 float pitch) {
    if (!target) return nullptr;
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    const double length = clip->Length();
    // A source the target already has is taken over: SetUp replaces its clip, loop, volume and
    // pitch.
    auto* source = target->GetComponent<sky::AudioSource>();
    if (!source) source = target->AddComponent<sky::AudioSource>();
    // An entry already there stays as it is.
    if (!m_Audios.count(clipName)) m_Audios[clipName] = source;
    SetUp(source, std::move(clip), loop, volume, pitch);
    if (!loop) DestroyAudio(clipName, static_cast<float>(length), false);
    return source;
}

sky::AudioSource* MgrAudio::Play(sky::GameObject* target, const std::string& clipName, float volume) {
    return Play(target, clipName, false, volume, 1);
}

sky::AudioSource* MgrAudio::DontDestroyPlay(const std::string& clipName, bool loop, float volume, float pitch) {
    if (auto it = m_DontDestroyAudios.find(clipName); it != m_DontDestroyAudios.end()) {
        sky::Log::Info("cunzai");
        if (sky::AudioSource* source = Restart(it->second, clipName, true)) return source;
        m_DontDestroyAudios.erase(it);
    }
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    const double length = clip->Length();
    // Made without a parent, because whatever hangs under the audio root ends with the scene.
    sky::GameObject* go = GetEngine().CreateGameObject("Audio:" + clipName);
    GetEngine().DontDestroyOnLoad(go);
    auto* source = go->AddComponent<sky::AudioSource>();
    m_DontDestroyAudios[clipName] = source;
    SetUp(source, std::move(clip), loop, volume, pitch);
    if (!loop) ScheduleRelease(clipName, static_cast<float>(length), true);
    return source;
}

sky::AudioSource* MgrAudio::MultPlay(const std::string& clipName, float volume, float pitch) {
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    const double length = clip->Length();
    sky::GameObject* go = GetEngine().CreateGameObject("Audio:" + clipName, SoundParent(GetEngine()));
    auto* source = go->AddComponent<sky::AudioSource>();
    SetUp(source, std::move(clip), false, volume, pitch);
    // Destroyed through its object and not by name: copies of one clip may overlap, and no table
    // holds them, so GetAudio, Pause and Stop cannot reach them.
    GetEngine().Destroy(go, static_cast<float>(length));
    return source;
}

sky::AudioSource* MgrAudio::RandomPlay(const std::vector<std::string>& clipNames, bool loop) {
    if (clipNames.empty()) {
        sky::Log::Warning("MgrAudio: RandomPlay was given no clip names");
        return nullptr;
    }
    // The code counts on an exclusive upper bound: for three names, Range(0, 3) has to yield 0, 1
    // or 2.
    const std::string& name = clipNames[static_cast<std::size_t>(sky::Random::Range(0, static_cast<int>(clipNames.size())))];
    // A loop needs the table so that it can be stopped by name later. If the drawn name is already
    // playing there, that voice comes back unchanged.
    return loop ? Play(name, true, 1, 1) : MultPlay(name, 1, 1);
}

// Searches the ordinary table only, so Pause and Stop, which go through here, leave a
// DontDestroyPlay voice alone. Null means either an unknown name or an entry whose source is gone.
sky::AudioSource* MgrAudio::GetAudio(const std::string& clipName) const {
    auto it = m_Audios.find(clipName);
    return it == m_Audios.end() ? nullptr : it->second.Get();
}

void MgrAudio::Pause(const std::string& clipName) {
    if (sky::AudioSource* s = GetAudio(clipName)) s->Pause();
}

void MgrAudio::Stop(const std::string& clipName) {
    if (sky::AudioSource* s = GetAudio(clipName)) s->Stop();
}

bool MgrAudio::IsPlaying(const std::string& clipName) const {
    for (const auto* table : {&m_Audios, &m_DontDestroyAudios}) {
        auto it = table->find(clipName);
        // An entry whose source is gone does not settle the answer, and the surviving table is
        // asked next.
        if (it != table->end() && it->second) return it->second->IsPlaying();
    }
    return false;
}

void MgrAudio::DestroyAudio(const std::string& clipName, float delay, bool dontDestroyAudio) {
    ::MgrTool* tool = App::MgrTool();
    if (!tool) return;
    // The callback may run after this component is gone, so it holds a reference it can test
    // instead of a bare pointer.
    sky::Ref<MgrAudio> self(this);
    tool->YieldMethod(delay, [self, clipName, dontDestroyAudio] {
        if (MgrAudio* audio = self.Get()) audio->Release(clipName, dontDestroyAudio);
    });
}

void MgrAudio::ScheduleRelease(const std::string& clipName, float delay, bool dontDestroyAudio) {
    ::MgrTool* tool = App::MgrTool();
    if (!tool) return;
    // The newest ticket wins. A first play takes 1 and a replay before its release takes 2; the
    // first callback then finds 2 and leaves, and the second one matches and releases the voice.
    const std::uint64_t ticket = ++releaseTicket_[dontDestroyAudio ? 1 : 0][clipName];
    sky::Ref<MgrAudio> self(this);
    tool->YieldMethod(delay, [self, clipName, dontDestroyAudio, ticket] {
        MgrAudio* audio = self.Get();
        if (!audio) return;
        auto& tickets = audio->releaseTicket_[dontDestroyAudio ? 1 : 0];
        if (auto it = tickets.find(clipName); it == tickets.end() || it->second != ticket) return; // played again since
        // With the entry gone, the next play of this name counts from 1 again.
        tickets.erase(clipName);
        audio->Release(clipName, dontDestroyAudio);
    });
}

void MgrAudio::Release(const std::string& clipName, bool dontDestroyAudio) {
    auto& table = dontDestroyAudio ? m_DontDestroyAudios : m_Audios;
    auto it = table.find(clipName);
    if (it == table.end()) return;
    if (sky::AudioSource* source = it->second.Get()) {
        sky::GameObject* go = source->GetGameObject();
        // Our own sound objects go whole; a caller's object only loses the source we gave it.
        if (go->Name().starts_with(kSoundPrefix)) GetEngine().Destroy(go);
        else GetEngine().Destroy(source);
    }
    // Erased even when the source was already gone, so that no dead entry is left behind.
    table.erase(it);
}

// Only empties the table; no source is stopped here. A release still pending for a forgotten voice
// finds no entry and does nothing.
void MgrAudio::Clear() { m_Audios.clear(); }
