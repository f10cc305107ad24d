// Decoding clips into OpenAL buffers, and finding them by resource path.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_clip_cache.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_voice.hpp"
#include "tests/engine/audio/audio_fixtures.hpp"

#include <AL/al.h>
#include <gtest/gtest.h>

using namespace sky;
using namespace sky::test;

namespace {

// Checks that clips are decoded, refused and cached as the engine promises. The fixture opens a
// loopback device before any clip is loaded, because loading fails without one, and gives each
// test an emptied folder named after it. WriteSine and WriteBytes fill that folder, then clips are
// read either directly through AudioClip::LoadFile or by resource path through AudioClipCache. The
// ClipDevice tests skip the fixture because they control themselves when a device exists. Only one
// device may be open at a time, so each test has to let go of its own before the next begins.
class ClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        device = AudioDevice::Open({.output = AudioOutput::Loopback});
        ASSERT_NE(device, nullptr);
        root = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::unique_ptr<AudioDevice> device;
    std::filesystem::path root;
};

struct FormatCase {
    const char* label;
    const char* file;
    Sine sine;
};

TEST_F(ClipTest, DecodesEveryFormatTo16BitPcm) {
    const FormatCase cases[] = {
        {"wav 16-bit mono", "a.wav", {.seconds = 0.5, .rate = 44100, .channels = 1}},
        {"wav 16-bit stereo", "b.wav", {.seconds = 0.25, .rate = 22050, .channels = 2}},
        {"wav float mono", "c.wav", {.seconds = 1.0, .rate = 48000, .format = SF_FORMAT_WAV | SF_FORMAT_FLOAT}},
        {"wav 8-bit mono", "d.wav", {.seconds = 0.3, .rate = 8000, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8}},
        {"wav 24-bit stereo", "e.wav", {.seconds = 0.2, .rate = 44100, .channels = 2, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_24}},
        {"ogg vorbis stereo", "f.ogg", {.seconds = 0.75, .rate = 44100, .channels = 2, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The frame count returned by the writer is the expected value below, so rounding is
        // shared: 0.25 s at 22050 Hz is 5512.5, written as 5513 frames.
        const auto frames = WriteSine(root / c.file, c.sine);
        std::string error;
        auto clip = AudioClip::LoadFile(root / c.file, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Frequency(), c.sine.rate);
        EXPECT_EQ(clip->Channels(), c.sine.channels);
        EXPECT_EQ(clip->Frames(), frames);
        EXPECT_NEAR(clip->Length(), double(frames) / c.sine.rate, 1e-9);
        // The name is the file name without folder or extension, so "a.wav" gives "a".
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        ASSERT_NE(clip->Buffer(), 0u);
        // The getters above report what the clip believes; these queries ask OpenAL what the
        // buffer really holds.
        ALint bits = 0, channels = 0, size = 0, freq = 0;
        alGetBufferi(clip->Buffer(), AL_BITS, &bits);
        alGetBufferi(clip->Buffer(), AL_CHANNELS, &channels);
        alGetBufferi(clip->Buffer(), AL_SIZE, &size);
        alGetBufferi(clip->Buffer(), AL_FREQUENCY, &freq);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(channels, c.sine.channels);
        // Two bytes per sample whatever the source format was: b.wav has 5513 frames of 2
        // channels, so 22052 bytes.
        EXPECT_EQ(size, frames * c.sine.channels * 2);
        EXPECT_EQ(freq, c.sine.rate);
    }
}

TEST_F(ClipTest, BadFilesGiveAnErrorNamingThem) {
    // A real WAV cut short in its data: the header promises more frames than are there.
    WriteSine(root / "whole.wav", {.seconds = 0.5});
    WriteSine(root / "whole.ogg", {.seconds = 1.0, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    // Binary mode keeps the bytes exactly as written, so the pieces cut from them below are true
    // prefixes of a valid file.
    auto bytesOf = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string whole = bytesOf(root / "whole.wav");
    const std::string wholeOgg = bytesOf(root / "whole.ogg");
    WriteBytes(root / "Audios/garbage.wav", "this is not a sound file at all, only text\n");
    WriteBytes(root / "Audios/empty.wav", "");
    // A plain PCM WAV header takes 44 bytes, so this file announces 22050 frames and holds none of
    // them.
    WriteBytes(root / "Audios/header_only.wav", whole.substr(0, 44));
    WriteBytes(root / "Audios/cut.ogg", wholeOgg.substr(0, wholeOgg.size() / 2));
    // The right first four bytes make it look like Ogg, but no valid page follows, so the decoder
    // itself has to refuse it.
    WriteBytes(root / "Audios/fake.ogg", "OggS" + std::string(200, '\x01'));
    // Readable and complete, but with a channel count that clips do not accept; the message must
    // give the count.
    WriteSine(root / "Audios/surround.wav", {.seconds = 0.1, .channels = 3});

    AudioClipCache cache(root);
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"Audios/missing", "Audios/missing"},
        {"Audios/garbage", "garbage.wav"},
        {"Audios/empty", "empty.wav"},
        {"Audios/header_only", "header_only.wav"},
        {"Audios/fake", "fake.ogg"},
        {"Audios/cut", "cut.ogg"},
        {"Audios/surround", "3 channels"},
        {"../outside", "not a path inside"},
        {"/etc/passwd", "not a path inside"},
        {"", "not a path inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        // TryLoad hands its message to the caller, while Load below writes it to the log. Both
        // must fail on the same path in turn, so the first failure may not change the outcome of
        // the second.
        EXPECT_EQ(cache.TryLoad(c.path, error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;

        // Created after TryLoad, so the count covers only what Load logs.
        LogWatch errors(LogLevel::Error);
        EXPECT_EQ(cache.Load(c.path), nullptr);
        EXPECT_EQ(errors.Count(), 1u);
        EXPECT_NE(errors.Last().find(c.says), std::string::npos) << errors.Last();
    }
    // Failed loads leave no entry behind, not even an empty one.
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(ClipTest, CacheDecodesOnceAndSearchesFoldersInOrder) {
    const auto generated = Scratch("generated_folder");
    // The three thunder files differ in length (0.5, 0.9 and 2.0 s), so the length alone tells
    // which one was picked.
    WriteSine(root / "Audios/thunder.wav", {.seconds = 0.5});
    WriteSine(root / "Audios/thunder.ogg", {.seconds = 0.9, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    WriteSine(root / "Audios/wind.ogg", {.seconds = 0.4, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    WriteSine(generated / "Audios/thunder.wav", {.seconds = 2.0});
    WriteSine(generated / "Audios/button_press.wav", {.seconds = 0.1});

    AudioClipCache cache(root);
    // Folders are searched after the root in the order of adding; button_press exists only here,
    // which shows that the search goes on past the root.
    cache.AddFolder(generated);

    auto thunder = cache.Load("Audios/thunder");
    ASSERT_NE(thunder, nullptr);
    EXPECT_NEAR(thunder->Length(), 0.5, 1e-6) << "the resource folder's .wav comes first";
    EXPECT_EQ(cache.Load("Audios/thunder"), thunder) << "decoded once";
    // With an extension in the path the .ogg is taken, although the .wav wins for the bare path.
    EXPECT_NEAR(cache.Load("Audios/thunder.ogg")->Length(), 0.9, 1e-6);
    EXPECT_NEAR(cache.Load("Audios/wind")->Length(), 0.4, 1e-6);
    EXPECT_NEAR(cache.Load("Audios/button_press")->Length(), 0.1, 1e-6);
    EXPECT_TRUE(cache.Exists("Audios/button_press"));
    EXPECT_FALSE(cache.Exists("Audios/nothing"));

    cache.Clear();
    auto again = cache.Load("Audios/thunder");
    // The old clip is still held here, so its address cannot be reused, and a different pointer
    // proves a second decode.
    EXPECT_NE(again, thunder);
    EXPECT_NE(thunder->Buffer(), 0u) << "a clip someone still holds survives Clear";

    // A clip that appears after a failed load is found on the next try.
    EXPECT_EQ(cache.Load("Audios/later"), nullptr);
    // The failed load just before must not be remembered as an answer for this path.
    WriteSine(root / "Audios/later.wav", {.seconds = 0.2});
    EXPECT_NE(cache.Load("Audios/later"), nullptr);
}

TEST(ClipDevice, ClipsOutliveTheirDeviceSafely) {
    Log::SetEcho(false);
    const auto root = Scratch("outlive");
    WriteSine(root / "Audios/a.wav", {.seconds = 0.3});
    // Declared outside the block so that it is the one owner left once the cache and then the
    // device are destroyed.
    std::shared_ptr<AudioClip> clip;
    {
        auto device = AudioDevice::Open({.output = AudioOutput::Loopback});
        AudioClipCache cache(root);
        clip = cache.Load("Audios/a");
        ASSERT_NE(clip, nullptr);
        EXPECT_NE(clip->Buffer(), 0u);
    }
    // The closing device takes the OpenAL buffer with it, and the clip must report that instead of
    // keeping a dead buffer id.
    EXPECT_EQ(clip->Buffer(), 0u);
    EXPECT_EQ(clip->Device(), nullptr);

    // A new device does not revive the old clip: playing it is refused with one error that names
    // the file.
    auto device = AudioDevice::Open({.output = AudioOutput::Silent});
    AudioVoice voice;
    voice.SetClip(clip);
    LogWatch errors(LogLevel::Error);
    voice.Play();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_NE(errors.Last().find("a.wav"), std::string::npos) << errors.Last();

    // The silent device decodes too (lengths matter without sound), but keeps no buffer.
    std::string error;
    auto silent = AudioClip::LoadFile(root / "Audios/a.wav", error);
    ASSERT_NE(silent, nullptr) << error;
    EXPECT_EQ(silent->Buffer(), 0u);
    EXPECT_NEAR(silent->Length(), 0.3, 1e-6);
}

TEST(ClipDevice, NoDeviceIsAnError) {
    Log::SetEcho(false);
    // Precondition: a device left open by another test would make the load below succeed.
    ASSERT_EQ(AudioDevice::Current(), nullptr);
    const auto root = Scratch("nodevice");
    WriteSine(root / "a.wav", {.seconds = 0.1});
    std::string error;
    EXPECT_EQ(AudioClip::LoadFile(root / "a.wav", error), nullptr);
    EXPECT_NE(error.find("no audio device"), std::string::npos) << error;
}

} // namespace
