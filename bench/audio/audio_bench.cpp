// Mixing cost: 32 looping voices rendered by the loopback device for 10 s of audio, through our
// engine (AudioSystem, AudioSource, a frame at 60 Hz) and through bare OpenAL with the same sources
// and block sizes. The "x_realtime" counter is seconds of audio mixed per second of work; the ratio
// of mixing time to audio time is its inverse.
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

// One loud sample in either channel is enough, and an empty mix counts as silent. A single tone at
// half gain peaks near 3000 / 32768 * 0.5 = 0.046 before panning, well above the threshold.
bool Audible(const std::vector<float>& mix) {
    for (float v : mix)
        if (std::abs(v) > 0.01f) return true;
    return false;
}

constexpr int kVoices = 32;
constexpr int kRate = 44100;
constexpr double kAudioSeconds = 10;
constexpr int kFps = 60;
constexpr int kFrames = int(kAudioSeconds * kFps);

std::filesystem::path Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "skylift_audio_bench";
        std::filesystem::create_directories(d / "Audios");
        return d;
    }();
    return dir;
}

/// A 1.5 s mono tone per voice, each at its own pitch so the mix is not one repeated wave.
std::vector<short> Tone(int i) {
    const int frames = int(1.5 * kRate);
    std::vector<short> pcm(frames);
    // One semitone per voice: voice 0 is at 220 Hz, voice 12 at 440 Hz and voice 31 near 1319 Hz.
    const double hz = 220.0 * std::pow(2.0, i / 12.0);
    for (int k = 0; k < frames; ++k) pcm[k] = short(3000 * std::sin(2 * M_PI * hz * k / kRate));
    return pcm;
}

std::string ClipPath(int i) {
    const std::string rel = "Audios/tone" + std::to_string(i) + ".wav";
    const auto file = Folder() / rel;
    // A clip left by an earlier run is used as it is, so a change to Tone or kRate reaches the
    // engine's runs only once the old files are deleted. The bare OpenAL run calls Tone directly.
    if (!std::filesystem::exists(file)) {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!f) throw std::runtime_error("cannot write " + file.string());
        auto pcm = Tone(i);
        // The count is in frames, which equals the number of samples because the clip is mono.
        sf_writef_short(f, pcm.data(), sf_count_t(pcm.size()));
        sf_close(f);
    }
    // Relative to Folder(), so callers must have made that the resource root before they set the
    // clip.
    return rel;
}

void BM_EngineMix32Voices10s(benchmark::State& state) {
    sky::Log::SetEcho(false);
    sky::RegisterAudioComponents();
    sky::Resources::Instance().SetRoot(Folder());
    sky::Engine engine;
    auto* audio = engine.AddSystem(
        std::make_unique<sky::AudioSystem>(engine, sky::AudioDeviceDef{.output = sky::AudioOutput::Loopback}));
    // Without a loopback device there is nothing to measure, so the run is reported as skipped
    // before the timing loop starts.
    if (!audio->Device()) {
        state.SkipWithError("no loopback device");
        return;
    }
    for (int i = 0; i < kVoices; ++i) {
        auto* s = engine.CreateGameObject("Voice" + std::to_string(i))->AddComponent<sky::AudioSource>();
        s->SetClip(ClipPath(i));
        s->SetLoop(true);
        s->SetVolume(0.5f);
        s->Play();
    }
    for (auto _ : state) {
        // One iteration is 600 frames of 1/60 s, the 10 s of audio that the counter below is based
        // on.
        for (int f = 0; f < kFrames; ++f) engine.Frame(1.0f / kFps);
        benchmark::DoNotOptimize(audio->Device()->LastMix().data());
    }
    // The clips loop, so all voices must still be busy at the end. Fewer would mean that a lighter
    // load was timed.
    if (audio->Device()->BusyVoices() != kVoices) state.SkipWithError("not every voice was playing");
    if (!Audible(audio->Device()->LastMix())) state.SkipWithError("the mix is silent");
    // The value is multiplied by the iterations and divided by the time taken: 10 s of audio mixed
    // in 0.05 s shows as 200.
    state.counters["x_realtime"] = benchmark::Counter(kAudioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineMix32Voices10s)->Unit(benchmark::kMillisecond);

void BM_BareOpenAlMix32Voices10s(benchmark::State& state) {
    // Opening a loopback device is an extension, so its function is fetched by name, with a null
    // device because none is open yet. If it is not there, dev stays null and the run is skipped.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* dev = open ? open(nullptr) : nullptr;
    if (!dev) {
        state.SkipWithError("no loopback device");
        return;
    }
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(dev, "alcRenderSamplesSOFT"));
    // The same context settings as our loopback device.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    alcMakeContextCurrent(ctx);
    ALuint buffers[kVoices], sources[kVoices];
    alGenBuffers(kVoices, buffers);
    alGenSources(kVoices, sources);
    for (int i = 0; i < kVoices; ++i) {
        auto pcm = Tone(i);
        // OpenAL copies the samples, so pcm may go at the end of each pass. The size is in bytes,
        // not samples.
        alBufferData(buffers[i], AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), kRate);
        alSourcei(sources[i], AL_BUFFER, ALint(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        // Relative to the listener, with the position left at its default of zero, so distance
        // does not change the level.
        alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(sources[i], AL_GAIN, 0.5f);
        alSourcePlay(sources[i]);
    }
    // 60 blocks a second, counted from the total as the engine's device does.
    std::vector<float> mix;
    std::uint64_t rendered = 0;
    for (auto _ : state) {
        for (int f = 1; f <= kFrames; ++f) {
            // Each block ends at a rounded total, so rounding errors cannot add up. Frame 1 ends
            // at 735 and frame 2 at 1470, giving blocks of 735. The small addition keeps a product
            // that lands just under a whole number from being floored to one less.
            const auto target = std::uint64_t(std::floor(double(f) / kFps * kRate + 1e-6));
            const auto frames = target - rendered;
            // Two floats per frame for stereo, so 735 frames need 1470.
            mix.assign(frames * 2, 0.0f);
            render(dev, mix.data(), ALCsizei(frames));
            rendered = target;
        }
        // The next iteration counts from frame 1 again. With the old total kept, 735 - 441000
        // would wrap round to a huge unsigned block size.
        rendered = 0;
        benchmark::DoNotOptimize(mix.data());
    }
    if (!Audible(mix)) state.SkipWithError("the mix is silent");
    state.counters["x_realtime"] = benchmark::Counter(kAudioSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // Sources go before buffers, because a buffer still attached to a source cannot be deleted.
    // The context is released before it is destroyed, and the device is closed last.
    alDeleteSources(kVoices, sources);
    alDeleteBuffers(kVoices, buffers);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
    alcCloseDevice(dev);
}
BENCHMARK(BM_BareOpenAlMix32Voices10s)->Unit(benchmark::kMillisecond);

void BM_EngineSilent32Voices10s(benchmark::State& state) {
    // A headless run: the same 32 sources on the silent device, where only the clock is kept.
    sky::Log::SetEcho(false);
    sky::RegisterAudioComponents();
    sky::Resources::Instance().SetRoot(Folder());
    sky::Engine engine;
    auto* audio = engine.AddSystem(
        std::make_unique<sky::AudioSystem>(engine, sky::AudioDeviceDef{.output = sky::AudioOutput::Silent}));
    for (int i = 0; i < kVoices; ++i) {
        auto* s = engine.CreateGameObject("Voice" + std::to_string(i))->AddComponent<sky::AudioSource>();
        s->SetClip(ClipPath(i));
        s->SetLoop(true);
        s->Play();
    }
    for (auto _ : state)
        for (int f = 0; f < kFrames; ++f) engine.Frame(1.0f / kFps);
    // There is no mix to listen to on this device, so the voice count alone shows that the sources
    // were still running.
    if (audio->Device()->BusyVoices() != kVoices) state.SkipWithError("not every voice was playing");
    state.counters["x_realtime"] = benchmark::Counter(kAudioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineSilent32Voices10s)->Unit(benchmark::kMillisecond);

} // namespace
