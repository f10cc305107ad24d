#pragma once
// Sounds for the audio tests, written at run time so no binaries live in the tree.
#include "engine/core/log.hpp"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace sky::test {

inline std::filesystem::path Scratch(const std::string& sub) {
    auto dir = std::filesystem::path(SKYLIFT_TEST_SCRATCH) / sub;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct Sine {
    double seconds = 0.5;
    int rate = 44100;
    int channels = 1;
    double hz = 440;
    double amplitude = 0.5;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
};

/// Writes a sine (the same in every channel) and returns the number of frames written.
inline sf_count_t WriteSine(const std::filesystem::path& file, const Sine& s) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = s.rate;
    info.channels = s.channels;
    info.format = s.format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    const auto frames = sf_count_t(std::llround(s.seconds * s.rate));
    std::vector<float> data(std::size_t(frames) * s.channels);
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < s.channels; ++c)
            data[std::size_t(i) * s.channels + c] =
                float(s.amplitude * std::sin(2 * M_PI * s.hz * double(i) / s.rate));
    const sf_count_t wrote = sf_writef_float(f, data.data(), frames);
    sf_close(f);
    if (wrote != frames) throw std::runtime_error("short write to " + file.string());
    return frames;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

/// Root-mean-square of interleaved stereo samples, over one channel (0, 1) or both (-1).
inline double Rms(const std::vector<float>& mix, int channel = -1) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (channel >= 0 && int(i % 2) != channel) continue;
        sum += double(mix[i]) * mix[i];
        ++n;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

/// Counts the log lines of `level` written while it lives, and keeps the last one.
struct LogWatch {
    explicit LogWatch(LogLevel level) : level_(level), start_(Log::Count(level)) {}
    std::uint64_t Count() const { return Log::Count(level_) - start_; }
    std::string Last() const {
        const auto lines = Log::Last(50);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->level == level_) return it->text;
        return {};
    }
    LogLevel level_;
    std::uint64_t start_;
};

} // namespace sky::test
