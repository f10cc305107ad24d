// The audio manager on the silent device (same timing as speakers): one voice per clip name,
// releases one clip length later, one-shots, the missing-clip warning, voices across scene loads,
// stop and replay, random picks, voices on a caller's object and surviving voices.
#include "support/GameTest.hpp"

#include "game/audio/MgrAudio.hpp"

using gametest::GameTest;

// Puts WAV files of known length in a scratch folder, serves them as "Audios/" and starts the
// engine with audio on, so a test plays a clip by its bare name. The checks are timed around those
// lengths: 1.0 s for thunder, 0.5 s for short, 0.2 s for button_press and 2.0 s for
// helicopter_music. Changing a length here means reworking the Run calls below.
class AudioTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const auto audios = scratch / "Audios";
        gametest::WriteWav(audios / "thunder.wav", 1.0);
        gametest::WriteWav(audios / "short.wav", 0.5);
        gametest::WriteWav(audios / "button_press.wav", 0.2);
        gametest::WriteWav(audios / "helicopter_music.wav", 2.0);
        // The overlay goes in before Start, so the clips can be found from the engine's first
        // frame.
        sky::Resources::Instance().AddOverlay("Audios/", audios);
        Start({.audio = true});
        audio = App::MgrAudio();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // manager without checking it again.
        ASSERT_NE(audio, nullptr);
    }
    // Collects the living objects with exactly this name. Counting objects also finds voices that
    // GetAudio does not return, such as one-shots; the IsAlive check leaves out objects that are
    // already destroyed.
    std::vector<sky::GameObject*> Named(const std::string& name) {
        std::vector<sky::GameObject*> out;
        engine->ForEachObject([&](sky::GameObject* g) {
            if (g->IsAlive() && g->Name() == name) out.push_back(g);
        });
        return out;
    }
    MgrAudio* audio = nullptr;
};

TEST_F(AudioTest, OneVoicePerClipName) {
    sky::AudioSource* first = audio->Play("thunder", true);
    // The different volume 0.2 is there to be ignored: the voice is already playing, so the call
    // returns it and its volume stays 1.0.
    sky::AudioSource* second = audio->Play("thunder", true, 0.2f, 2.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ASSERT_EQ(Named("Audio:thunder").size(), 1u);
    EXPECT_EQ(Named("Audio:thunder")[0]->Parent(), engine->Find("Audio Root"));
    EXPECT_TRUE(first->Loop());
    EXPECT_FLOAT_EQ(first->Volume(), 1.0f) << "a second call changes nothing of a playing voice";
    EXPECT_FALSE(first->PlayOnAwake());
    Run(0.5);
    EXPECT_TRUE(audio->IsPlaying("thunder"));
    EXPECT_EQ(audio->GetAudio("thunder"), first);
}

// The clip lasts 0.5 s. The second Play at 0.2 s must neither rewind the voice nor move its
// release to 0.7 s: the object is still there at 0.45 s and gone at 0.55 s.
TEST_F(AudioTest, ANonLoopingVoiceIsNotRestartedAndIsReleasedOneClipLengthLater) {
    sky::AudioSource* source = audio->Play("short");
    ASSERT_NE(source, nullptr);
    // A Ref turns false once its object is destroyed, so it can be tested after the release. The
    // raw source pointer must not be dereferenced from then on.
    sky::Ref<sky::GameObject> object(source->GetGameObject());
    Run(0.2);
    const double played = source->Time();
    EXPECT_GT(played, 0.15);
    EXPECT_EQ(audio->Play("short"), source);
    EXPECT_GE(source->Time(), played) << "still playing: not started over";
    Run(0.25);
    EXPECT_TRUE(object);
    EXPECT_EQ(audio->GetAudio("short"), source);
    Run(0.1); // 0.55 s after the first call
    EXPECT_FALSE(object);
    EXPECT_EQ(audio->GetAudio("short"), nullptr);
    EXPECT_FALSE(audio->IsPlaying("short"));
}

// Each MultPlay makes its own object under the common root and leaves the registry alone, which is
// why IsPlaying and GetAudio know nothing of the name while three copies exist. With a 0.2 s clip,
// all three are present at 0.1 s and gone at 0.25 s.
TEST_F(AudioTest, OneShotsOverlapUnregisteredAndEachGoesAfterItsLength) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(audio->MultPlay("button_press"), nullptr);
    auto copies = Named("Audio:button_press");
    ASSERT_EQ(copies.size(), 3u);
    for (auto* c : copies) EXPECT_EQ(c->Parent(), engine->Find("Audio Root"));
    EXPECT_FALSE(audio->IsPlaying("button_press"));
    EXPECT_EQ(audio->GetAudio("button_press"), nullptr);
    Run(0.1);
    EXPECT_EQ(Named("Audio:button_press").size(), 3u);
    Run(0.15);
    EXPECT_EQ(Named("Audio:button_press").size(), 0u);
}

TEST_F(AudioTest, AMissingClipIsAWarningAndNothingElse) {
    // Counted before the failing calls, so a top-level object left behind by one of them would
    // show. The speaker created below accounts for the one extra.
    const auto before = engine->Roots().size();
    EXPECT_EQ(audio->Play("no_such_clip"), nullptr);
    EXPECT_TRUE(Logged(sky::LogLevel::Warning, "There is no this audio clip : no_such_clip"));
    EXPECT_EQ(audio->MultPlay("no_such_clip"), nullptr);
    EXPECT_EQ(audio->DontDestroyPlay("no_such_clip"), nullptr);
    EXPECT_EQ(audio->Play(engine->CreateGameObject("speaker"), "no_such_clip"), nullptr);
    EXPECT_EQ(engine->Roots().size(), before + 1) << "only the test's own speaker";
    EXPECT_TRUE(audio->m_Audios.empty());
    EXPECT_EQ(audio->RandomPlay({}), nullptr);
    // Names that are not registered: nothing happens.
    audio->Pause("nothing");
    audio->Stop("nothing");
    audio->DestroyAudio("nothing");
    EXPECT_FALSE(audio->IsPlaying("nothing"));
    // A few more frames give any work put off by the calls above the chance to log an error before
    // the count is read.
    Run(0.1);
    EXPECT_EQ(sky::Log::Count(sky::LogLevel::Error), 0u);
}

TEST_F(AudioTest, AfterASceneLoadALoopGetsAFreshRootAndVoice) {
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    // Both are held as Refs because the next scene load destroys them; the checks after it could
    // not use raw pointers.
    sky::Ref<sky::AudioSource> old(audio->Play("thunder", true));
    sky::Ref<sky::GameObject> oldRoot(engine->Find("Audio Root"));
    ASSERT_TRUE(old);
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldRoot);
    // The name was registered before the load, so this call must notice that the old voice is dead
    // and build a new one instead of handing back the stale entry.
    sky::AudioSource* fresh = audio->Play("thunder", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(engine->Find("Audio Root"), nullptr);
    EXPECT_EQ(Named("Audio:thunder").size(), 1u);
    Run(0.1);
    EXPECT_TRUE(fresh->IsPlaying());
}

// Stop and Pause both keep the voice registered, but a later Play treats them differently: after
// Stop it starts from zero, after Pause it goes on from the same position.
TEST_F(AudioTest, StopThenPlayRestartsTheSameSourceAndPauseResumes) {
    sky::AudioSource* music = audio->Play("helicopter_music", true);
    Run(0.5);
    audio->Stop("helicopter_music");
    Run(0.1);
    EXPECT_FALSE(audio->IsPlaying("helicopter_music"));
    EXPECT_EQ(audio->GetAudio("helicopter_music"), music) << "stopped, still registered";
    EXPECT_EQ(audio->Play("helicopter_music", true), music);
    Run(0.1);
    EXPECT_TRUE(music->IsPlaying());
    // Played for 0.1 s since the restart. Had it resumed from the stop, it would be at about 0.6
    // s.
    EXPECT_LT(music->Time(), 0.2);

    Run(0.4);
    audio->Pause("helicopter_music");
    const double at = music->Time();
    Run(0.3);
    EXPECT_EQ(audio->Play("helicopter_music", true), music);
    // Paused at about 0.5 s. A restart would read near 0, and a clock that ran on through the
    // pause about 0.8 s, so the 0.02 tolerance tells the three apart.
    EXPECT_NEAR(music->Time(), at, 0.02) << "a paused voice resumes where it was";
}

// A one-shot that stopped (or finished) and is played again starts over and plays whole: the
// release its first play scheduled would cut the new play short, so the new play schedules its own.
TEST_F(AudioTest, ARestartedVoicePlaysWholeBeforeItIsReleased) {
    sky::AudioSource* source = audio->Play("short");
    sky::Ref<sky::GameObject> object(source->GetGameObject());
    Run(0.1);
    audio->Stop("short");
    Run(0.1);
    // This restart comes 0.2 s after the first call. The first release would fall at 0.5 s and the
    // new one falls at 0.7 s, so the checks at 0.55 s and 0.8 s lie on either side of the right
    // one.
    EXPECT_EQ(audio->Play("short"), source);
    Run(0.05);
    EXPECT_LT(source->Time(), 0.1) << "started from the beginning";
    Run(0.3); // 0.55 s after the first call, 0.35 s into the second
    ASSERT_TRUE(object) << "cut off by the first play's release";
    EXPECT_TRUE(source->IsPlaying());
    Run(0.25); // 0.6 s after the second call
    EXPECT_FALSE(object);
    EXPECT_EQ(audio->GetAudio("short"), nullptr);
}

// A list of one name takes the chance out of the pick. Without the loop flag the clip goes out as
// overlapping one-shots; with it, the voice is registered and GetAudio returns it.
TEST_F(AudioTest, RandomPlayOfOneNameAlwaysPlaysIt) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(audio->RandomPlay({"button_press"}), nullptr);
    EXPECT_EQ(Named("Audio:button_press").size(), 3u);
    EXPECT_EQ(audio->GetAudio("button_press"), nullptr) << "as one-shots: unregistered";
    sky::AudioSource* loop = audio->RandomPlay({"thunder"}, true);
    EXPECT_EQ(audio->GetAudio("thunder"), loop);
    EXPECT_TRUE(loop->Loop());
}

// When the caller supplies the object, the release removes just the AudioSource component and the
// object lives on. For voices on objects the manager made itself, the whole object goes.
TEST_F(AudioTest, AVoiceOnACallersObjectLosesOnlyItsSource) {
    auto* speaker = engine->CreateGameObject("Speaker");
    sky::AudioSource* own = audio->Play(speaker, "short");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetGameObject(), speaker);
    EXPECT_EQ(audio->GetAudio("short"), own);
    // A second object under a registered name plays, but the entry stays the first one's.
    auto* other = engine->CreateGameObject("Other");
    sky::AudioSource* second = audio->Play(other, "short", 0.5f);
    EXPECT_NE(second, own);
    EXPECT_EQ(audio->GetAudio("short"), own);
    // Past the 0.5 s clip length, so the release is due and the registry entry must be gone along
    // with the component.
    Run(0.6);
    EXPECT_TRUE(speaker->IsAlive());
    EXPECT_EQ(speaker->GetComponent<sky::AudioSource>(), nullptr);
    EXPECT_EQ(audio->GetAudio("short"), nullptr);
}

// Surviving voices sit on a persistent object with no parent, since the audio root is destroyed by
// a scene load. They are kept apart from ordinary voices: IsPlaying sees them, GetAudio does not.
TEST_F(AudioTest, SurvivingVoicesOutliveSceneLoads) {
    sky::AudioSource* bgm = audio->DontDestroyPlay("helicopter_music");
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->GetGameObject()->Persistent());
    EXPECT_EQ(bgm->GetGameObject()->Parent(), nullptr);
    // A second request for the same name returns the existing voice and logs "cunzai" instead of
    // making another.
    EXPECT_EQ(audio->DontDestroyPlay("helicopter_music"), bgm);
    EXPECT_TRUE(Logged(sky::LogLevel::Info, "cunzai"));
    ASSERT_TRUE(engine->LoadSceneNow("sandbox/empty"));
    Run(0.1);
    EXPECT_TRUE(bgm->IsAlive());
    EXPECT_TRUE(audio->IsPlaying("helicopter_music"));
    EXPECT_EQ(audio->GetAudio("helicopter_music"), nullptr) << "not an ordinary voice";

    // A non-looping one is released one length later.
    sky::Ref<sky::GameObject> once(audio->DontDestroyPlay("short", false)->GetGameObject());
    Run(0.6);
    EXPECT_FALSE(once);
    EXPECT_FALSE(audio->IsPlaying("short"));
}

// The two recordings of one word differ in length, so the length of the chosen clip shows which
// file was picked: 1.0 s for purple, 0.6 s for purple_zh.
TEST_F(AudioTest, ASpokenWordIsHeardInChineseWhenTheDeviceSpeaksChinese) {
    const auto audios = scratch / "Audios";
    gametest::WriteWav(audios / "purple.wav", 1.0);
    gametest::WriteWav(audios / "purple_zh.wav", 0.6);
    struct Case {
        const char* language;
        const char* clip;
        double length;
    } cases[] = {
        {"en", "purple", 1.0},
        {"zh-Hans", "purple", 0.6},
        {"zh-Hant", "purple", 0.6},
        {"zh-Hans", "short", 0.5}, // no Chinese recording: the one clip serves
    };
    for (const Case& c : cases) {
        Start({.audio = true, .language = c.language});
        // Start has just run again for this language, so the manager is fetched anew; the
        // fixture's pointer dates from the start in SetUp.
        MgrAudio* a = App::MgrAudio();
        ASSERT_NE(a, nullptr);
        sky::AudioSource* source = a->Play(c.clip);
        ASSERT_NE(source, nullptr) << c.language << " " << c.clip;
        ASSERT_NE(source->Clip(), nullptr);
        EXPECT_NEAR(source->Clip()->Length(), c.length, 0.01) << c.language << " " << c.clip;
        // Falling back from a missing Chinese recording, as for "short", must not log the
        // missing-clip warning.
        EXPECT_EQ(sky::Log::Count(sky::LogLevel::Warning), 0u) << c.language << " " << c.clip;
    }
}
