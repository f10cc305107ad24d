// Audio sources inside a running engine: what reaches the mix (loopback device, measured from the
// rendered samples), what the game sees on either device, lifetime with the object, the
// application's pause, one-shots, the listener and loading from scene files.
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/core/data.hpp"
#include "engine/core/resources.hpp"
#include "tests/engine/audio/audio_fixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sky;
using namespace sky::test;

namespace sky {
// Plays AudioSource components inside a real Engine and compares what they do with hand-counted
// frames of 0.02 s. SourceTest::Open writes the tones, then builds the engine and its AudioSystem;
// the derived fixtures differ in the device they ask for. SourceMix measures the samples rendered
// by the loopback device, SourceClock runs the same timing checks on both devices, and SourceData
// loads sources from scene JSON. The two SourceNoSystem tests build their own engine to cover a
// game without any usable audio. Sounds advance only when Engine::Frame runs, so each expected
// time is a frame count times 0.02, scaled by pitch.
inline void PrintTo(AudioOutput o, std::ostream* os) { *os << AudioOutputName(o); }
} // namespace sky

namespace {

// One frame is 0.02 * 44100 = 882 sample frames, or 1764 floats in an interleaved stereo mix.
constexpr float kFrame = 0.02f;
constexpr int kRate = 44100;

class SourceTest : public ::testing::Test {
protected:
    // The device kind is a parameter because each derived fixture calls this from its own SetUp. A
    // failed ASSERT returns from here only, which still marks the test as failed.
    void Open(AudioOutput output) {
        Log::SetEcho(false);
        RegisterAudioComponents();
        // A parameterised test has a slash in its name, so its folder is nested with one subfolder
        // per device; Scratch creates the parents.
        root = Scratch(std::string("source_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Resources is shared by the whole process, so the root has to be set again for each test.
        Resources::Instance().SetRoot(root);
        // A long tone for loudness, short ones for endings; 440 and 660 Hz so two never cancel.
        WriteSine(root / "Audios/long.wav", {.seconds = 2.0, .hz = 440});
        WriteSine(root / "Audios/other.wav", {.seconds = 2.0, .hz = 660});
        WriteSine(root / "Audios/half.wav", {.seconds = 0.5, .hz = 440});
        WriteSine(root / "Audios/tick.ogg", {.seconds = 0.3, .hz = 880, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
        engine = std::make_unique<Engine>();
        // The engine takes ownership of the system; the pointer kept here is valid only until
        // TearDown.
        system = engine->AddSystem(std::make_unique<AudioSystem>(*engine, AudioDeviceDef{.output = output}));
        ASSERT_NE(system->Device(), nullptr);
        // Opening can give another output than the one asked for, as speakers do without a sound
        // card, and a silent device would make the measurements below meaningless.
        ASSERT_EQ(system->Device()->Output(), output);
    }
    // Ends the system and its device along with the engine, so that the next test can open a
    // device. From here on `system` dangles.
    void TearDown() override { engine.reset(); }

    AudioSource* Source(const std::string& clip, const std::string& name = "Speaker") {
        auto* go = engine->CreateGameObject(name);
        auto* s = go->AddComponent<AudioSource>();
        // Play on awake is on by default; with it off, the test alone decides on which frame the
        // sound starts.
        s->SetPlayOnAwake(false);
        s->SetClip(clip);
        return s;
    }
    /// Runs `frames` frames and returns what the loopback device rendered in them.
    std::vector<float> Run(int frames) {
        std::vector<float> all;
        for (int i = 0; i < frames; ++i) {
            engine->Frame(kFrame);
            // LastMix covers the latest frame only, so it is appended before the next Frame
            // replaces it.
            const auto& m = system->Device()->LastMix();
            all.insert(all.end(), m.begin(), m.end());
        }
        return all;
    }
    // Used to prove true silence: the largest absolute sample is exactly 0 only if no sample
    // carries anything. An empty mix gives 0 too.
    static float Peak(const std::vector<float>& mix) {
        float p = 0;
        for (float v : mix) p = std::max(p, std::abs(v));
        return p;
    }
    /// Seconds into `mix` of the last sample that is not silence.
    static double LastSound(const std::vector<float>& mix) {
        // Walks backwards, testing before the decrement so that the unsigned index never wraps
        // below 0. Two samples make one stereo frame: a last audible index of 44099 gives 44099 /
        // 2 + 1 = 22050 frames, which is 0.5 s.
        for (std::size_t i = mix.size(); i-- > 0;)
            if (std::abs(mix[i]) > 1e-4f) return double(i / 2 + 1) / kRate;
        // Also the result for an empty or wholly silent mix.
        return 0;
    }

    std::filesystem::path root;
    std::unique_ptr<Engine> engine;
    AudioSystem* system = nullptr;
};

// ---- what reaches the mix ------------------------------------------------------------------------

class SourceMix : public SourceTest {
protected:
    void SetUp() override { Open(AudioOutput::Loopback); }
};

TEST_F(SourceMix, HalfVolumeIsHalfAsLoud) {
    auto* full = Source("Audios/long.wav");
    // The 2 s file holds exactly 880 periods of 440 Hz, so the loop joins without a jump that
    // would disturb the loudness.
    full->SetLoop(true);
    full->Play();
    Run(5); // past OpenAL's start-up ramp
    // 25 frames are 0.5 s, or 220 whole periods of the tone, so the RMS does not depend on where
    // in the wave the measurement starts.
    const double loud = Rms(Run(25));
    // The ratios below divide by this value, so it has to be clearly above silence first.
    ASSERT_GT(loud, 0.1);
    full->SetVolume(0.5f);
    // These frames are thrown away to let the volume change settle before measuring.
    Run(2);
    const double half = Rms(Run(25));
    EXPECT_NEAR(half / loud, 0.5, 0.02);

    // A second source at 0.5 from the start sounds the same as the turned-down one.
    full->Stop();
    auto* quiet = Source("Audios/long.wav", "Quiet");
    quiet->SetVolume(0.5f);
    quiet->SetLoop(true);
    quiet->Play();
    Run(5);
    EXPECT_NEAR(Rms(Run(25)) / loud, 0.5, 0.02);
}

TEST_F(SourceMix, PausedSourceAddsNothing) {
    auto* a = Source("Audios/long.wav", "A");
    auto* b = Source("Audios/other.wav", "B");
    a->SetLoop(true);
    b->SetLoop(true);
    a->Play();
    Run(5);
    // 20 frames are 0.4 s: 176 periods of A's tone and 264 of B's, whole numbers for both, so
    // phase plays no part in any of these comparisons.
    const double aloneA = Rms(Run(20));
    b->Play();
    Run(5);
    const double both = Rms(Run(20));
    // Tones of different pitch add in power, not amplitude, so two equal ones are about 1.41 times
    // as loud as one; 1.3 leaves a margin.
    EXPECT_GT(both, aloneA * 1.3);

    b->Pause();
    EXPECT_TRUE(b->IsPaused());
    EXPECT_FALSE(b->IsPlaying());
    Run(2);
    EXPECT_NEAR(Rms(Run(20)) / aloneA, 1.0, 0.02) << "only A is heard";
    a->Pause();
    // One frame is dropped because the change to silence may still be heard in it; after it the
    // samples must be exactly zero.
    Run(1);
    EXPECT_EQ(Peak(Run(20)), 0.0f) << "nothing at all while both are paused";

    const double heldA = a->Time();
    const double heldB = b->Time();
    Run(10);
    EXPECT_DOUBLE_EQ(a->Time(), heldA);
    EXPECT_DOUBLE_EQ(b->Time(), heldB);
    a->UnPause();
    b->Play(); // Play on a paused source resumes it too
    Run(5);
    EXPECT_NEAR(Rms(Run(20)) / both, 1.0, 0.03);
    EXPECT_GT(a->Time(), heldA);
}

TEST_F(SourceMix, PitchTwoEndsInHalfTheTime) {
    const struct {
        float pitch;
        double ends;
    } cases[] = {{1, 0.5}, {2, 0.25}, {0.5, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto* s = Source("Audios/half.wav", "Pitch" + std::to_string(c.pitch));
        s->SetPitch(c.pitch);
        s->Play();
        // Runs 10 frames past the expected end, so a sound that goes on too long is caught. For
        // pitch 2, 0.25 / 0.02 = 12.5 rounds to 13, plus 10 makes 23 frames.
        const auto mix = Run(int(std::lround(c.ends / kFrame)) + 10);
        // The sound itself stops at its length over the pitch, to within a few milliseconds.
        EXPECT_NEAR(LastSound(mix), c.ends, 0.005);
        EXPECT_FALSE(s->IsPlaying());
        // The next pitch must start on a device with nothing else playing, or LastSound could pick
        // up the wrong source.
        engine->DestroyImmediate(s->GetGameObject());
        Run(1);
    }
}

TEST_F(SourceMix, ApplicationPauseSilencesAndResumes) {
    auto* s = Source("Audios/long.wav");
    s->SetLoop(true);
    s->Play();
    Run(5);
    const double before = Rms(Run(10));
    // Taken after 15 frames, so about 0.3 s into the clip.
    const double at = s->Time();

    engine->Pause(true);
    const auto paused = Run(15);
    EXPECT_EQ(Peak(paused), 0.0f);
    EXPECT_TRUE(s->IsPlaying()) << "the game still sees its sound as playing";
    EXPECT_NEAR(s->Time(), at, 1e-3) << "and its time stands still";

    engine->Pause(false);
    Run(2);
    EXPECT_NEAR(Rms(Run(10)) / before, 1.0, 0.03);
    // The 12 frames are the 2 for settling and the 10 measured since the resume; the 15 paused
    // ones add nothing.
    EXPECT_NEAR(s->Time(), at + 12 * kFrame, 0.005) << "it goes on from where it was";
}

TEST_F(SourceMix, MuteSilencesButTimeGoesOn) {
    auto* s = Source("Audios/long.wav");
    s->SetMute(true);
    s->Play();
    EXPECT_EQ(Peak(Run(10)), 0.0f);
    EXPECT_TRUE(s->IsPlaying());
    // Mute takes away loudness only: 10 muted frames still move the clip on by 0.2 s.
    EXPECT_NEAR(s->Time(), 10 * kFrame, 0.005);
    s->SetMute(false);
    Run(2);
    EXPECT_GT(Rms(Run(10)), 0.1);
}

TEST_F(SourceMix, SoundEndsWithItsObject) {
    // Destroyed object, destroyed component, deactivated object: each silences at once.
    const struct {
        const char* how;
        std::function<void(Engine&, AudioSource*)> end;
    } cases[] = {
        {"Destroy the object", [](Engine& e, AudioSource* s) { e.Destroy(s->GetGameObject()); }},
        {"DestroyImmediate the source", [](Engine& e, AudioSource* s) { e.DestroyImmediate(s); }},
        {"destroy the parent", [](Engine& e, AudioSource* s) { e.Destroy(s->Go().Parent()); }},
        {"deactivate the object", [](Engine&, AudioSource* s) { s->Go().SetActive(false); }},
        {"disable the source", [](Engine&, AudioSource* s) { s->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets its own parent and child, so that destroying the parent can be tested
        // like the other ways.
        auto* parent = engine->CreateGameObject("Parent");
        const Ref<GameObject> parentRef(parent);
        auto* go = engine->CreateGameObject("Child", parent);
        auto* s = go->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip("Audios/long.wav");
        s->SetLoop(true);
        s->Play();
        // Plays a one-shot beside the looping clip, because the end of the source must silence
        // both; hence the two busy voices expected below.
        s->PlayOneShot("Audios/other.wav");
        Run(5);
        ASSERT_GT(Rms(Run(5)), 0.1);
        EXPECT_EQ(system->Device()->BusyVoices(), 2);
        // The action runs between frames. The mix of the next frame is not checked, as the sound
        // may still be ending in it; silence is required from the one after.
        c.end(*engine, s);
        engine->Frame(kFrame); // the frame in which it ends
        EXPECT_EQ(Peak(Run(5)), 0.0f);
        EXPECT_EQ(system->Device()->BusyVoices(), 0);
        // Removes what the case left behind, such as a child that was only disabled, so that the
        // next case starts with no busy voice.
        if (GameObject* left = Ref<GameObject>(parentRef).Get()) engine->DestroyImmediate(left);
        Run(1);
    }
}

TEST_F(SourceMix, OneShotsOverlapAndScaleTheirVolume) {
    // One shot at full volume against two started together at half: in phase, they add up to the
    // same loudness.
    auto* s = Source("Audios/long.wav");
    // The same clip object serves all the shots, so they can differ only in volume and start.
    auto clip = system->LoadClip("Audios/half.wav");
    ASSERT_NE(clip, nullptr);
    s->PlayOneShot(clip, 1.0f);
    Run(3);
    const double single = Rms(Run(10));
    // Together 3 + 10 + 20 = 33 frames, or 0.66 s, which is past the end of the 0.5 s clip.
    Run(20);
    EXPECT_EQ(s->OneShotCount(), 0u) << "a finished one-shot is let go";
    EXPECT_FALSE(s->IsPlaying());

    s->PlayOneShot(clip, 0.5f);
    // Started between the same two frames as the first, so the waves line up and 0.5 + 0.5 gives
    // the amplitude of one full shot.
    s->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(s->OneShotCount(), 2u);
    EXPECT_TRUE(s->IsPlaying());
    Run(3);
    EXPECT_NEAR(Rms(Run(10)) / single, 1.0, 0.03);
    s->SetVolume(0.5f); // the source's volume scales its one-shots
    Run(2);
    // Measured up to frame 20 after the start, at 0.4 s, so both shots are still sounding and the
    // drop comes from the volume alone.
    EXPECT_NEAR(Rms(Run(5)) / single, 0.5, 0.03);
    Run(20);
    EXPECT_EQ(s->OneShotCount(), 0u);

    // The main clip is not touched by one-shots; Stop ends both.
    s->SetVolume(1);
    // So far only one-shots have played; the looping main clip starts here, and Stop must end it
    // together with the shot laid over it.
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(clip);
    Run(5);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->OneShotCount(), 0u);
    Run(1);
    EXPECT_EQ(Peak(Run(5)), 0.0f);
}

TEST_F(SourceMix, ListenerVolumeScalesEverything) {
    auto* s = Source("Audios/long.wav");
    s->SetLoop(true);
    s->Play();
    Run(5);
    const double loud = Rms(Run(10));
    auto* camera = engine->CreateGameObject("Camera");
    auto* ear = camera->AddComponent<AudioListener>();
    // The listener's volume multiplies the whole mix, so the source's own volume stays as it is.
    ear->SetVolume(0.25f);
    Run(2);
    EXPECT_NEAR(Rms(Run(10)) / loud, 0.25, 0.02);
    EXPECT_EQ(system->Listener(), ear);

    LogWatch warnings(LogLevel::Warning);
    // The newest listener takes over and the clash is logged once, as a warning, not an error.
    auto* second = engine->CreateGameObject("Camera2")->AddComponent<AudioListener>();
    EXPECT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.Last().find("two audio listeners"), std::string::npos) << warnings.Last();
    EXPECT_EQ(system->Listener(), second);
    // Destroyed at once, so the fallback to the first listener can be checked without running a
    // frame.
    engine->DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(system->Listener(), ear) << "the earlier listener is used again";
    // Deactivating the object withdraws its listener just as destroying it does, and with none
    // left the scale returns to 1.
    camera->SetActive(false);
    EXPECT_EQ(system->Listener(), nullptr);
    Run(2);
    EXPECT_NEAR(Rms(Run(10)) / loud, 1.0, 0.02) << "no listener: full volume";
}

// ---- the same clock on either device -------------------------------------------------------------

class SourceClock : public SourceTest, public ::testing::WithParamInterface<AudioOutput> {
protected:
    // Each test below runs once per device with the same numbers; a difference between the two is
    // a failure.
    void SetUp() override { Open(GetParam()); }
    // Steps the engine without looking at the mix, which has nothing to tell on the silent device.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
};

TEST_P(SourceClock, PlayPauseEndAndLoop) {
    auto* s = Source("Audios/half.wav");
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Frames(10);
    EXPECT_NEAR(s->Time(), 0.20, 0.003);
    s->Pause();
    Frames(10);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    EXPECT_NEAR(s->Time(), 0.20, 0.003);
    s->UnPause();
    // 10 + 14 played frames reach 0.48 s, one frame short of the 0.5 s end; the 10 paused ones do
    // not count. Two more pass the end on either device.
    Frames(14);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.48, 0.003);
    Frames(2);
    EXPECT_FALSE(s->IsPlaying()) << "ended at its length";
    EXPECT_EQ(s->Time(), 0.0);
    EXPECT_EQ(system->Device()->BusyVoices(), 0) << "an ended sound gives back its voice";

    // Looping wraps around; time set while stopped is where Play starts.
    s->SetLoop(true);
    s->SetTime(0.4);
    EXPECT_NEAR(s->Time(), 0.4, 1e-6);
    s->Play();
    Frames(10);
    EXPECT_TRUE(s->IsPlaying());
    // Starting at 0.4, ten frames add 0.2, and 0.6 less the 0.5 s length leaves 0.1.
    EXPECT_NEAR(s->Time(), 0.1, 0.003);
    s->SetPitch(2);
    Frames(8);
    // At pitch 2 each frame moves the clip 0.04 s, so 8 frames add 0.32 to the 0.1 above.
    EXPECT_NEAR(s->Time(), 0.42, 0.003);
    Frames(3);
    EXPECT_TRUE(s->IsPlaying());
    // Three more frames add 0.12: 0.42 + 0.12 = 0.54, which wraps to 0.04.
    EXPECT_NEAR(s->Time(), 0.04, 0.003) << "wrapped past the end";
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0);
}

TEST_P(SourceClock, PitchTwoEndsInHalfTheTime) {
    auto* s = Source("Audios/half.wav");
    s->SetPitch(2);
    s->Play();
    Frames(12);
    EXPECT_TRUE(s->IsPlaying());
    // 12 frames * 0.02 * 2 = 0.48, the last whole frame before the end.
    EXPECT_NEAR(s->Time(), 0.48, 0.003);
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(SourceClock, TimeScaleZeroDoesNotStopSound) {
    // The confirm dialog stops the game's time; the music goes on.
    auto* s = Source("Audios/long.wav");
    s->Play();
    Time::SetTimeScale(0);
    Frames(10);
    // The time scale is global, so it is restored before the check and does not leak into later
    // tests.
    Time::SetTimeScale(1);
    EXPECT_NEAR(s->Time(), 0.2, 0.003);
}

TEST_P(SourceClock, ApplicationPauseFreezesAndResumes) {
    auto* s = Source("Audios/half.wav");
    s->Play();
    Frames(5);
    engine->Pause(true);
    Frames(50); // a second on the home screen: longer than the clip
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.1, 0.003);
    engine->Pause(false);
    // 5 frames before the pause and 19 after make 24, so 0.48 s; the 50 frames in between must
    // count for nothing.
    Frames(19);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.48, 0.003);
    Frames(2);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(SourceClock, OneShotsEndAtTheirLength) {
    auto* s = Source("Audios/long.wav");
    s->PlayOneShot("Audios/tick.ogg");
    s->PlayOneShot("Audios/tick"); // the same clip by its extensionless path, decoded once
    // Equal pointers show that both spellings of the path lead to one decoded clip.
    EXPECT_EQ(system->LoadClip("Audios/tick"), system->LoadClip("Audios/tick.ogg"));
    EXPECT_EQ(s->OneShotCount(), 2u);
    Frames(10);
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    // 0.4 s of waiting is longer than the 0.3 s clip, so a one-shot that ignored Pause would be
    // gone by now.
    Frames(20);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->OneShotCount(), 2u) << "paused one-shots wait";
    s->UnPause();
    Frames(4); // 0.28 s of the 0.3 s clip
    EXPECT_EQ(s->OneShotCount(), 2u);
    // 10 + 4 + 2 = 16 unpaused frames make 0.32 s, just past the 0.3 s length.
    Frames(2);
    EXPECT_EQ(s->OneShotCount(), 0u);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_P(SourceClock, PlayOnAwakeStartsEachTimeItIsEnabled) {
    auto* go = engine->CreateGameObject("Radio");
    // Deactivated before the source is added, so the source cannot awake until its clip is set.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip("Audios/long.wav");
    EXPECT_TRUE(s->PlayOnAwake()) << "on by default";
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    Frames(10);
    go->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0.0) << "stopped on disable, so it starts over";

    // Playing a disabled source is refused with a warning naming it.
    s->SetEnabled(false);
    // Counting starts after the source is disabled, so the one warning must come from Play.
    LogWatch warnings(LogLevel::Warning);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(warnings.Count(), 1u);
    EXPECT_NE(warnings.Last().find("Radio"), std::string::npos) << warnings.Last();
}

TEST_P(SourceClock, MissingClipIsOneErrorAndSilence) {
    auto* s = Source("Audios/nothing");
    LogWatch errors(LogLevel::Error);
    LogWatch warnings(LogLevel::Warning);
    // The first Play tries the load and logs the error; the second does not try again and only
    // warns, which gives one line of each kind.
    s->Play();
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(errors.Count(), 1u) << "the failed load is reported once";
    EXPECT_NE(errors.Last().find("Audios/nothing"), std::string::npos) << errors.Last();
    EXPECT_EQ(warnings.Count(), 1u) << "later refused Plays say why";

    // A clip file that appears later is found once the source is given its path again.
    WriteSine(root / "Audios/nothing.wav", {.seconds = 0.2});
    // Setting the path, even to the same text, clears the remembered failure and lets the next
    // Play load the new file.
    s->SetClip("Audios/nothing");
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
}

// The generator names each instance after its device; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(BothDevices, SourceClock, ::testing::Values(AudioOutput::Loopback, AudioOutput::Silent),
                         [](const auto& info) { return std::string(AudioOutputName(info.param)); });

// ---- scene files ---------------------------------------------------------------------------------

class SourceData : public SourceTest {
protected:
    // These tests look at fields and messages, never at samples, so the silent device is enough.
    void SetUp() override { Open(AudioOutput::Silent); }
    // Wraps the component text in a scene with a single object, Radio. Several components may be
    // given, separated by commas. The last argument is the file name that messages must mention.
    bool Load(const std::string& components) {
        return engine->LoadSceneFromJson(
            Json::parse(R"({"objects": [{"name": "Radio", "components": [)" + components + "]}]}"), "radio");
    }
};

TEST_F(SourceData, FieldsLoadByNameAndSaveBack) {
    ASSERT_TRUE(Load(R"({"type": "AudioSource", "clip": "Audios/long.wav", "loop": true, "volume": 0.5,
                        "pitch": 2, "playOnAwake": true, "mute": true},
                       {"type": "AudioListener", "volume": 0.75})"));
    auto* go = engine->Find("Radio");
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ClipPath(), "Audios/long.wav");
    EXPECT_TRUE(s->Loop());
    EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->Pitch(), 2.0f);
    EXPECT_TRUE(s->Mute());
    EXPECT_TRUE(s->IsPlaying()) << "playOnAwake started it with the scene";
    EXPECT_FLOAT_EQ(go->GetComponent<AudioListener>()->Volume(), 0.75f);

    const Json saved = DataLoader::Save(go);
    const Json& c = saved["components"][0];
    EXPECT_EQ(c["clip"], "Audios/long.wav");
    EXPECT_EQ(c["loop"], true);
    // 0.5 and 2.0 are exact as float and as double, so saving them brings no rounding and plain
    // equality holds.
    EXPECT_EQ(c["volume"], 0.5);
    EXPECT_EQ(c["pitch"], 2.0);
    EXPECT_EQ(c["playOnAwake"], true);
    EXPECT_EQ(c["mute"], true);
}

TEST_F(SourceData, BadFieldsAreNamed) {
    // Wrong kinds fail the load naming the field; numbers out of range are clamped with a warning.
    const struct {
        const char* component;
        bool loads;
        const char* says;
    } cases[] = {
        {R"({"type": "AudioSource", "volume": "loud"})", false, "volume"},
        {R"({"type": "AudioSource", "loop": 1})", false, "loop"},
        {R"({"type": "AudioSource", "clip": 5})", false, "clip"},
        {R"({"type": "AudioSource", "volume": 1.5})", true, "volume 1.5 is outside 0..1"},
        {R"({"type": "AudioSource", "pitch": 0})", true, "pitch 0 is outside"},
        {R"({"type": "AudioSource", "clip": "Audios/none.wav", "playOnAwake": false})", true,
         "missing asset \"Audios/none.wav\""},
        {R"({"type": "AudioListener", "volume": -1})", true, "volume -1 is outside 0..1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        LogWatch errors(LogLevel::Error);
        LogWatch warnings(LogLevel::Warning);
        EXPECT_EQ(Load(c.component), c.loads);
        // A refused scene reports an error and an accepted one with a clamped or missing value a
        // warning, so the expected result decides which log to read.
        const std::string said = c.loads ? warnings.Last() : errors.Last();
        EXPECT_EQ(c.loads ? warnings.Count() : errors.Count(), 1u);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // The search is case-sensitive, so the object's name, Radio, cannot satisfy it; only the
        // file name can.
        EXPECT_NE(said.find("radio"), std::string::npos) << "names the file: " << said;
    }
    ASSERT_TRUE(Load(R"({"type": "AudioSource", "volume": 1.5, "pitch": 99})"));
    auto* s = engine->Find("Radio")->GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
    // 99 is cut to the limit defined by the voice, so this check follows if that limit changes.
    EXPECT_FLOAT_EQ(s->Pitch(), AudioVoice::kMaxPitch);
}

TEST(SourceNoSystem, PlayWithoutAnAudioSystemWarnsAndStaysSilent) {
    Log::SetEcho(false);
    Engine engine;
    auto* s = engine.CreateGameObject("Lonely")->AddComponent<AudioSource>();
    s->SetClip("Audios/long.wav");
    LogWatch warnings(LogLevel::Warning);
    // Play and PlayOneShot each warn for themselves, which makes the two warnings counted below.
    s->Play();
    s->PlayOneShot("Audios/long.wav");
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(warnings.Count(), 2u);
    // A frame must still run with a source that has no system behind it.
    engine.Frame(kFrame);
}

TEST(SourceNoSystem, ASystemWithoutAnOutputKeepsTheGameRunning) {
    // Another device holds OpenAL (only one may be open): the system says so once and every sound is
    // a warning, not a crash.
    Log::SetEcho(false);
    RegisterAudioComponents();
    // Declared before the engine, so it outlives it and keeps the only device slot taken for the
    // whole test.
    auto other = AudioDevice::Open({.output = AudioOutput::Silent});
    Engine engine;
    LogWatch errors(LogLevel::Error);
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, AudioDeviceDef{.output = AudioOutput::Loopback}));
    // AddSystem still returns a system; only its device is null, and every call below has to cope
    // with that.
    EXPECT_EQ(audio->Device(), nullptr);
    EXPECT_GE(errors.Count(), 1u);
    std::string error;
    EXPECT_EQ(audio->TryLoadClip("Audios/long.wav", error), nullptr);
    EXPECT_NE(error.find("no audio output"), std::string::npos) << error;
    auto* s = engine.CreateGameObject("Muted")->AddComponent<AudioSource>();
    s->SetClip("Audios/long.wav");
    LogWatch warnings(LogLevel::Warning);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(warnings.Count(), 1u);
    // Pausing, resuming and stepping all reach the system, and none may rely on a device being
    // there.
    engine.Pause(true);
    engine.Pause(false);
    engine.Frame(kFrame);
}

} // namespace
