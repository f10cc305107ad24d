// The sounds the build makes with tools/synth: every one decodes through our clip loader with the
// length its recipe gives, the game finds them through the resource overlay, they are gentle
// (peaks, soft ends, seamless loops, music under the effects), and a bad recipe stops the
// synthesiser before it writes anything.
#include "engine/audio/audio.hpp"
#include "engine/core/resources.hpp"
#include "tests/engine/audio/audio_fixtures.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

using namespace sky;
using namespace sky::test;
namespace fs = std::filesystem;

namespace {

// The folder comes from a build-time macro and holds finished sounds. The SynthOutput tests only
// read it; the SynthRun tests write to a scratch folder instead.
const fs::path kGenerated = SKYLIFT_GENERATED_AUDIO_DIR;

// Parses the recipe file afresh on each call. If it cannot be read or is malformed, parse throws
// and the calling test fails there, so callers need no check of their own.
nlohmann::json Book() {
    std::ifstream in(SKYLIFT_SYNTH_RECIPES);
    return nlohmann::json::parse(in);
}

// Reads the raw samples with libsndfile, not through AudioClip, so the loudness checks do not
// depend on the engine's loader. A file that will not open gives an empty vector, which callers
// catch by checking the size or the level.
std::vector<float> Samples(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return {};
    // sf_readf_float counts frames, not single values, so the buffer needs frames times channels:
    // 100 stereo frames fill 200 floats.
    std::vector<float> x(std::size_t(info.frames) * info.channels);
    sf_readf_float(f, x.data(), info.frames);
    sf_close(f);
    return x;
}

// The floor keeps silence finite: 0 becomes 1e-12, which is -240 dB, instead of minus infinity. An
// amplitude of 0.5 gives about -6 dB.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

// Here status is the program's exit code, or -1 when it could not be started or did not exit
// normally.
struct SynthResult {
    int status;
    std::string output;
};

// Runs the synthesiser through the shell and waits for it. The program path is quoted here, but
// args goes in as it stands, so callers must quote their own paths. 2>&1 folds error messages into
// the same output the tests search.
SynthResult Synth(const std::string& args) {
    const std::string cmd = std::string("\"") + SKYLIFT_SYNTH + "\" " + args + " 2>&1";
    SynthResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // A line longer than 511 characters arrives in several pieces; appending joins them again.
    // Reading on to the end before pclose lets the child finish its writing.
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    // pclose returns a wait status, not the exit code, so it has to be unpacked: on Linux an exit
    // code of 2 comes back as 512.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts regular files at any depth, so a leftover in a subfolder shows up too. With the error
// code passed in, a missing folder counts as 0 instead of throwing.
std::size_t FilesIn(const fs::path& dir) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

class SynthOutput : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
};

TEST_F(SynthOutput, EveryClipDecodesWithItsRecipesLength) {
    // Nothing below names the device; the local variable keeps it open while the clips are loaded.
    auto device = AudioDevice::Open({.output = AudioOutput::Silent});
    const auto book = Book();
    // Without this a nearly empty book would pass, because the loop would have little or nothing
    // to check.
    ASSERT_GT(book["clips"].size(), 100u);
    for (auto it = book["clips"].begin(); it != book["clips"].end(); ++it) {
        SCOPED_TRACE(it.key());
        std::string error;
        auto clip = AudioClip::LoadFile(kGenerated / (it.key() + ".wav"), error);
        ASSERT_NE(clip, nullptr) << error;
        // One sample of slack, about 0.000023 s at 44100 Hz, allows for lengths that are not whole
        // samples: 0.30001 s is 13230.441 samples, and 13230 passes.
        EXPECT_NEAR(clip->Length(), (*it)["seconds"].get<double>(), 1.0 / clip->Frequency());
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), 44100);
    }
}

TEST_F(SynthOutput, TheGameFindsThemThroughTheAudiosOverlay) {
    // As the app mounts them: the resource folder has no Audios/ of its own here.
    const auto root = Scratch("overlay_root");
    Resources::Instance().SetRoot(root);
    Resources::Instance().AddOverlay("Audios", kGenerated);
    RegisterAudioComponents();
    Engine engine;
    auto* audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, AudioDeviceDef{.output = AudioOutput::Loopback}));
    // Three spellings must resolve: a bare name, a name with a space in it, and one that already
    // carries its extension.
    for (const char* name : {"Audios/button_press", "Audios/lightning hit1", "Audios/thunder.wav"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = audio->TryLoadClip(name, error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_GT(clip->Length(), 0.1);
    }
    auto* s = engine.CreateGameObject("Speaker")->AddComponent<AudioSource>();
    // Turned off so that playback starts from the Play call below.
    s->SetPlayOnAwake(false);
    s->SetClip("Audios/welcome");
    s->Play();
    double energy = 0;
    // Fifty frames of 0.02 s cover one second. The sum must pass 1.0, so the mix has to average an
    // RMS above 0.02 over that second; one short blip is not enough.
    for (int i = 0; i < 50; ++i) {
        engine.Frame(0.02f);
        energy += Rms(audio->Device()->LastMix());
    }
    EXPECT_GT(energy, 1.0) << "the spoken welcome reaches the mix";
}

TEST_F(SynthOutput, EveryClipTheGameNamesIsMade) {
    std::ifstream in(std::string(SKYLIFT_TEST_FIXTURES) + "/game_clip_names.txt");
    ASSERT_TRUE(in);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        ++count;
        EXPECT_TRUE(fs::is_regular_file(kGenerated / (line + ".wav"))) << "no sound for \"" << line << "\"";
    }
    // The exact count catches a name list that was cut short, which the loop alone would accept.
    // Adding or removing a name in the fixture means changing this number; blank lines and # lines
    // do not count.
    EXPECT_EQ(count, 135);
}

TEST_F(SynthOutput, SoundsAreGentleAndLoopsSeamless) {
    const auto book = Book();
    // Levels in dB, grouped by kind for the comparison at the end. A recipe that gives no kind
    // counts as an effect.
    std::map<std::string, std::vector<double>> rmsByKind;
    for (auto it = book["clips"].begin(); it != book["clips"].end(); ++it) {
        SCOPED_TRACE(it.key());
        const auto x = Samples(kGenerated / (it.key() + ".wav"));
        ASSERT_GT(x.size(), 100u);
        double peak = 0, sum = 0;
        for (float v : x) {
            peak = std::max(peak, double(std::abs(v)));
            sum += double(v) * v;
        }
        // -3 dB is a peak of about 0.708 of full scale.
        EXPECT_LE(Db(peak), -3.0) << "peaks stay below -3 dBFS";
        rmsByKind[it->value("kind", "effect")].push_back(Db(std::sqrt(sum / double(x.size()))));

        if (it->value("loop", false)) {
            // Across the seam the wave moves no more than it usually does from one sample to the next.
            std::vector<double> steps;
            for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(double(x[i]) - x[i - 1]));
            // Finds the 99th percentile without a full sort: one second has 44099 steps, so index
            // 43658 is put in its place. A percentile, unlike the maximum, is not stretched by a
            // single jump inside the clip.
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
            const double p99 = steps[steps.size() * 99 / 100];
            // With a p99 of 0.01 the seam may jump by up to 0.0301. The small constant leaves room
            // for rounding in a very quiet loop.
            EXPECT_LE(std::abs(double(x.front()) - x.back()), 3 * p99 + 1e-4) << "a click where the loop joins";
        } else {
            // A one-shot starts and ends on silence and takes a moment to rise.
            EXPECT_LT(std::abs(x.front()), 1e-3);
            EXPECT_LT(std::abs(x.back()), 1e-3);
            double firstMs = 0;
            // 44 samples are just under a millisecond at 44100 Hz, and the size check above keeps
            // the index in range. With a peak of 0.6, this stretch must stay below 0.3.
            for (std::size_t i = 0; i < 44; ++i) firstMs = std::max(firstMs, double(std::abs(x[i])));
            EXPECT_LT(firstMs, 0.5 * peak) << "full loudness within a millisecond is a click";
        }
    }
    // Takes its own copy, so sorting leaves the map's lists alone. For an even count it picks the
    // upper of the two middle values: -30, -24, -20, -18 gives -20.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    ASSERT_FALSE(rmsByKind["music"].empty());
    EXPECT_LT(median(rmsByKind["music"]), median(rmsByKind["effect"]) - 3) << "music sits under the effects";
    // A book with no ambience would give a median of 0 dB and fail here, because effects that peak
    // at -3 dB or lower have a median no higher than that.
    EXPECT_LT(median(rmsByKind["ambience"]), median(rmsByKind["effect"]) - 3);
}

// ---- the synthesiser itself -----------------------------------------------------------------------

class SynthRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so the tests of this fixture do not share a folder.
        dir = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        out = dir / "Audios";
        fs::create_directories(out);
        // The one file already in the output folder. A refused run must leave it alone and a full
        // run must clear it, so the file counts below start from one.
        WriteBytes(out / "old.wav", "yesterday's sound");
    }
    // Hides the file-level Book() inside this fixture. Each call overwrites the same book.json, so
    // a returned path stands for the text written last.
    fs::path Book(const std::string& text) {
        WriteBytes(dir / "book.json", text);
        return dir / "book.json";
    }
    // Both paths are quoted to survive spaces. The extra text is not, so it can hold an option
    // together with its value.
    std::string Args(const fs::path& book, const std::string& extra = "") {
        return "--recipes \"" + book.string() + "\" --out \"" + out.string() + "\" " + extra;
    }
    fs::path dir, out;
};

TEST_F(SynthRun, BadRecipesStopItBeforeAnythingIsWritten) {
    // Each row pairs a broken book with a fragment its error must contain. In the bar cases 120
    // bpm makes a bar of four beats last 2 s: a 5 s loop is 2.5 bars and is refused, while 6 s is
    // 3 bars, which a two-bar pattern cannot fill evenly.
    const struct {
        const char* label;
        const char* book;
        const char* says;
    } cases[] = {
        {"not JSON", R"({"clips": {"a": {"seconds": 1,}}})", "not valid JSON"},
        {"no clips", R"({"instruments": {}})", "clips"},
        {"no length", R"({"clips": {"beep": {"layers": [{}]}}})", "clips.\"beep\".seconds: is required"},
        {"misspelt key", R"({"clips": {"beep": {"seconds": 1, "layers": [{"env": {"atack": 0.1}}]}}})",
         "clips.\"beep\".layers[0].env.atack: unknown setting"},
        {"hard attack", R"({"clips": {"beep": {"seconds": 1, "layers": [{"env": {"attack": 0}}]}}})",
         "env.attack: 0 is outside"},
        {"bad note", R"({"clips": {"beep": {"seconds": 1, "layers": [{"freq": "H4"}]}}})", "'H4' is not a note"},
        {"bad wave", R"({"clips": {"beep": {"seconds": 1, "layers": [{"wave": "buzz"}]}}})", "expected one of"},
        {"unknown instrument", R"({"clips": {"beep": {"seconds": 1, "layers": [{"instrument": "tuba"}]}}})",
         "no instrument named \"tuba\""},
        {"loop not whole bars", R"({"clips": {"song": {"seconds": 5, "loop": true,
            "music": {"bpm": 120, "tracks": [{"pattern": "C4 E4 G4 C5"}]}}}})", "whole number of bars"},
        {"pattern bars do not divide", R"({"clips": {"song": {"seconds": 6, "loop": true,
            "music": {"bpm": 120, "tracks": [{"pattern": "C4 | E4"}]}}}})", "do not divide the clip's 3"},
        {"hold with nothing", R"({"clips": {"song": {"seconds": 2, "loop": true,
            "music": {"bpm": 120, "tracks": [{"pattern": "- C4 E4 G4"}]}}}})", "holds nothing"},
        {"layer after the end", R"({"clips": {"beep": {"seconds": 1, "layers": [{"at": 2}]}}})", "after the clip's end"},
        {"name with a slash", R"({"clips": {"a/b": {"seconds": 1, "layers": [{}]}}})", "not '/'"},
        {"peaky level", R"({"clips": {"beep": {"seconds": 1, "level": -2, "layers": [{}]}}})", "level: -2 is outside"},
        {"speech language", R"({"clips": {"hi": {"seconds": 1, "say": {"text": "hi", "lang": "fr"}}}})",
         "expected \"en\" or \"zh\""},
        {"one bad clip among good", R"({"clips": {"good": {"seconds": 0.2, "layers": [{}]},
            "bad": {"seconds": 0.2, "layers": [{"gain": "loud"}]}}})", "clips.\"bad\".layers[0].gain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SynthResult r = Synth(Args(Book(c.book)));
        // Exit code 1 means the recipes were refused; a wrong command line, tried after the loop,
        // gives 2.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("book.json"), std::string::npos) << "names the file: " << r.output;
        EXPECT_EQ(FilesIn(out), 1u) << "nothing new written";
        EXPECT_TRUE(fs::exists(out / "old.wav")) << "and nothing old removed";
    }
    const SynthResult usage = Synth("--recipes");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage:"), std::string::npos) << usage.output;
}

TEST_F(SynthRun, WritesTheBookAndSpeaksWithoutEspeak) {
    // Without --espeak the words come from the built-in voice; the clip is still made, at length.
    const auto book = Book(R"({"clips": {
        "hello": {"seconds": 1.2, "kind": "voice", "say": {"text": "Hello there"}},
        "beep":  {"seconds": 0.3, "layers": [{"freq": "A5", "env": {"attack": 0.005, "release": 0.1}}]},
        "hum":   {"seconds": 1.0, "loop": true, "layers": [{"wave": "saw", "freq": 110.3,
                  "filter": {"type": "lowpass", "cutoff": 600}}]}}})");
    const SynthResult r = Synth(Args(book));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("3 clips"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("built-in voice"), std::string::npos) << r.output;
    // Clearing happens on a successful run of the whole book, in contrast to the refused runs
    // above.
    EXPECT_FALSE(fs::exists(out / "old.wav")) << "a sound no recipe makes is cleared away";
    auto device = AudioDevice::Open({.output = AudioOutput::Silent});
    for (auto [name, seconds] : {std::pair{"hello", 1.2}, {"beep", 0.3}, {"hum", 1.0}}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = AudioClip::LoadFile(out / (std::string(name) + ".wav"), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_NEAR(clip->Length(), seconds, 1.0 / 44100);
    }
    const auto hello = Samples(out / "hello.wav");
    // The length check would pass on pure silence, so the level is checked as well.
    EXPECT_GT(Rms(hello), 0.02) << "the built-in voice says something";
    EXPECT_EQ(FilesIn(out), 3u) << "no scratch files are left behind";

    // The same book makes the same bytes: builds are reproducible.
    std::ifstream a(out / "hum.wav", std::ios::binary);
    // Copied into memory first, because the next run writes to the same path.
    const std::string first((std::istreambuf_iterator<char>(a)), {});
    ASSERT_EQ(Synth(Args(book, "--only hum")).status, 0);
    std::ifstream b(out / "hum.wav", std::ios::binary);
    EXPECT_EQ(first, std::string((std::istreambuf_iterator<char>(b)), {}));
    EXPECT_EQ(FilesIn(out), 3u) << "--only leaves the other clips alone";
}

} // namespace
