// A voice's clock: when a clip ends, loops, pauses and where its time is. Every scenario runs on
// the loopback device (OpenAL really mixing) and on the silent device (no sound, game clock only),
// with the same expectations, so a game without a sound card behaves exactly like one with.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_voice.hpp"
#include "tests/engine/audio/audio_fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace sky;
using namespace sky::test;

namespace sky {
// Test names and failure messages say "loopback" rather than the enum's bytes.
inline void PrintTo(AudioOutput o, std::ostream* os) { *os << AudioOutputName(o); }
} // namespace sky

namespace {

constexpr float kFrame = 0.02f;

// An action applied at a moment of the game clock, before that frame's update. The time has to be
// a multiple of kFrame, since the runner acts only on times it lands on; anything else is silently
// skipped.
struct Step {
    double at; // seconds of game clock
    std::function<void(AudioVoice&, AudioDevice&)> act;
};
// What the voice must report at a moment: whether it plays, and its position within the clip, not
// the time since it started.
struct Check {
    double at;
    bool playing;
    double time;
};
// A row of the table, run alike on both devices. Steps with the same time run in the order listed,
// so a pitch set at 0 before Play already applies to the first frame. Checks come after the steps
// of the same moment.
struct Scenario {
    const char* name;
    double clipSeconds;
    std::vector<Step> steps;
    std::vector<Check> checks;
};

auto Play() { return [](AudioVoice& v, AudioDevice&) { v.Play(); }; }
auto Pause() { return [](AudioVoice& v, AudioDevice&) { v.Pause(); }; }
auto Resume() { return [](AudioVoice& v, AudioDevice&) { v.Resume(); }; }
auto Stop() { return [](AudioVoice& v, AudioDevice&) { v.Stop(); }; }
// The value is captured by copy, because the lambda is stored in the table long after this call
// has returned.
auto Pitch(float p) { return [p](AudioVoice& v, AudioDevice&) { v.SetPitch(p); }; }
auto Loop(bool l) { return [l](AudioVoice& v, AudioDevice&) { v.SetLoop(l); }; }
auto Seek(double t) { return [t](AudioVoice& v, AudioDevice&) { v.SetTime(t); }; }
// Pauses the whole device rather than the voice, which is why IsPlaying stays true under it but
// turns false under Pause.
auto AppPause(bool p) { return [p](AudioVoice&, AudioDevice& d) { d.SetPaused(p); }; }

// Checks sit at least one frame away from every ending, so they hold on either device whichever
// frame notices the end.
const std::vector<Scenario>& Scenarios() {
    // Ends follow from the steps. With a pause at 0.2 and a resume at 0.6, the 0.3 s left of a 0.5
    // s clip run out at 0.9, so the check for the end sits at 0.94. A pitch of 2 from 0.2 on plays
    // the remaining 0.3 s in 0.15, ending at 0.35. A seek to 7 lands on the last sample, one
    // 44100th of a second before the end.
    static const std::vector<Scenario> s = {
        {"one-shot ends at its length", 0.5, {{0, Play()}},
         {{0.30, true, 0.30}, {0.48, true, 0.48}, {0.54, false, 0}}},
        {"pitch 2 ends in half the time", 0.5, {{0, Pitch(2)}, {0, Play()}},
         {{0.20, true, 0.40}, {0.24, true, 0.48}, {0.28, false, 0}}},
        {"pitch 0.5 lasts twice as long", 0.5, {{0, Pitch(0.5f)}, {0, Play()}},
         {{0.90, true, 0.45}, {0.96, true, 0.48}, {1.04, false, 0}}},
        {"a looping clip wraps and keeps going", 0.5, {{0, Loop(true)}, {0, Play()}},
         {{0.30, true, 0.30}, {1.30, true, 0.30}, {2.10, true, 0.10}, {5.06, true, 0.06}}},
        {"pause holds the time, resume continues", 0.5, {{0, Play()}, {0.2, Pause()}, {0.6, Resume()}},
         {{0.40, false, 0.20}, {0.58, false, 0.20}, {0.80, true, 0.40}, {0.94, false, 0}}},
        {"play on a paused voice resumes it", 0.5, {{0, Play()}, {0.2, Pause()}, {0.4, Play()}},
         {{0.60, true, 0.40}, {0.74, false, 0}}},
        {"the application's pause freezes time but not IsPlaying", 0.5,
         {{0, Play()}, {0.1, AppPause(true)}, {0.5, AppPause(false)}},
         {{0.30, true, 0.10}, {0.50, true, 0.10}, {0.84, true, 0.44}, {0.94, false, 0}}},
        {"a voice paused before the application's pause stays paused after", 0.5,
         {{0, Play()}, {0.1, Pause()}, {0.2, AppPause(true)}, {0.3, AppPause(false)}},
         {{0.50, false, 0.10}, {0.80, false, 0.10}}},
        {"a voice started during the application's pause waits for the resume", 0.5,
         {{0, AppPause(true)}, {0.1, Play()}, {0.4, AppPause(false)}},
         {{0.30, true, 0.0}, {0.60, true, 0.20}, {0.94, false, 0}}},
        {"seeking while playing moves the end", 0.5, {{0, Play()}, {0.1, Seek(0.4)}},
         {{0.16, true, 0.46}, {0.24, false, 0}}},
        {"seeking while stopped sets where play starts", 0.5, {{0, Seek(0.3)}, {0.1, Play()}},
         {{0.06, false, 0.30}, {0.20, true, 0.40}, {0.34, false, 0}}},
        {"seeking past the end clamps into the clip", 0.5, {{0, Seek(7)}},
         {{0.02, false, 0.5 - 1.0 / 44100}}},
        {"stop rewinds and play starts over", 0.5, {{0, Play()}, {0.2, Stop()}, {0.3, Play()}},
         {{0.24, false, 0}, {0.50, true, 0.20}, {0.84, false, 0}}},
        {"play while playing restarts from the beginning", 0.5, {{0, Play()}, {0.3, Play()}},
         {{0.40, true, 0.10}, {0.76, true, 0.46}, {0.84, false, 0}}},
        {"pitch changed midway speeds the rest", 0.5, {{0, Play()}, {0.2, Pitch(2)}},
         {{0.30, true, 0.40}, {0.38, false, 0}}},
        {"loop switched off ends at the next end", 0.5, {{0, Loop(true)}, {0, Play()}, {0.7, Loop(false)}},
         {{0.90, true, 0.40}, {1.04, false, 0}}},
        {"a finished voice plays again from the start", 0.25, {{0, Play()}, {0.5, Play()}},
         {{0.40, false, 0}, {0.60, true, 0.10}}},
    };
    return s;
}

class VoiceClock : public ::testing::TestWithParam<AudioOutput> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        device = AudioDevice::Open({.output = GetParam()});
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->Output(), GetParam());
        // One folder per device, emptied at the start, so the existence test in the runner finds
        // only files from this run.
        dir = Scratch(std::string("clock_") + AudioOutputName(GetParam()));
    }
    std::unique_ptr<AudioDevice> device;
    std::filesystem::path dir;
};

TEST_P(VoiceClock, Scenarios) {
    for (const auto& sc : Scenarios()) {
        SCOPED_TRACE(sc.name);
        // Named by length in milliseconds, so scenarios of equal length share a file: 0.5 gives
        // 500.wav and 0.25 gives 250.wav.
        const auto file = dir / (std::to_string(int(sc.clipSeconds * 1000)) + ".wav");
        if (!std::filesystem::exists(file)) WriteSine(file, {.seconds = sc.clipSeconds});
        std::string error;
        auto clip = AudioClip::LoadFile(file, error);
        ASSERT_NE(clip, nullptr) << error;
        // The device serves all scenarios in turn, so a pause must not carry over into the next;
        // the voice below is new each time.
        device->SetPaused(false);
        AudioVoice voice;
        voice.SetClip(clip);

        double last = 0;
        for (auto& c : sc.checks) last = std::max(last, c.at);
        // The run ends at the last check, so a step placed after it would never happen. A last
        // check at 0.94 gives 47 frames.
        const int frames = int(std::lround(last / kFrame));
        for (int k = 0; k <= frames; ++k) {
            // The product is a float, so it misses the decimal times of the table by a tiny
            // amount, even at 5.06 (k = 253) less than the 1e-6 allowed below.
            const double t = k * kFrame;
            for (auto& s : sc.steps)
                if (std::abs(s.at - t) < 1e-6) s.act(voice, *device);
            for (auto& c : sc.checks)
                if (std::abs(c.at - t) < 1e-6) {
                    EXPECT_EQ(voice.IsPlaying(), c.playing) << "at " << t << " s";
                    // 2 ms is a tenth of a frame, so being a single frame early or late fails.
                    EXPECT_NEAR(voice.Time(), c.time, 0.002) << "at " << t << " s";
                }
            // Comes last, so that t is the time already played: at k = 0 the steps act before any
            // sound has advanced.
            device->Update(kFrame);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, VoiceClock,
                         ::testing::Values(AudioOutput::Loopback, AudioOutput::Silent),
                         [](const auto& info) { return std::string(AudioOutputName(info.param)); });

TEST(SilentDevice, SpeakersFallBackToSilentWithoutASoundCard) {
    // The test environment has no sound card (OpenAL's null driver only), which is just the case
    // of a headless server: the game must still get a device with the game-clock timing.
    Log::SetEcho(false);
    auto device = AudioDevice::Open({.output = AudioOutput::Speakers});
    ASSERT_NE(device, nullptr);
    // The request succeeds but the device reports what it really is, so callers can tell that
    // there is no sound.
    EXPECT_EQ(device->Output(), AudioOutput::Silent);
    EXPECT_EQ(device->MaxVoices(), 256);
}

TEST(SilentDevice, OnlyOneDeviceAtATime) {
    Log::SetEcho(false);
    auto first = AudioDevice::Open({.output = AudioOutput::Silent});
    ASSERT_NE(first, nullptr);
    LogWatch errors(LogLevel::Error);
    // The second request is refused with one error, and the first device stays the current one.
    EXPECT_EQ(AudioDevice::Open({.output = AudioOutput::Loopback}), nullptr);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(AudioDevice::Current(), first.get());
    first.reset();
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    // Once the first is gone the slot is free again. This device is a temporary and closes at the
    // end of the statement, leaving nothing open for later tests.
    EXPECT_NE(AudioDevice::Open({.output = AudioOutput::Loopback}), nullptr);
}

} // namespace
