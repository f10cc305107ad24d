#pragma once
// The synthesiser's building blocks: oscillators without aliasing buzz, seeded noise, a filter that
// can sweep without clicks, envelopes, and a resampler for recorded speech.
#include "tools/synth/recipe.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sky::synth {

constexpr double kPi = 3.14159265358979323846;

/// Same seed, same noise, on every machine: the build makes identical files everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    /// Uniform in [-1, 1).
    double White() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return double(s_ >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
    /// -3 dB an octave: rain, surf, wind (a sum of three one-pole filters of white noise).
    double Pink() {
        const double w = White();
        b0_ = 0.99765 * b0_ + w * 0.0990460;
        b1_ = 0.96300 * b1_ + w * 0.2965164;
        b2_ = 0.57000 * b2_ + w * 1.0526913;
        return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
    }
    /// -6 dB an octave: rumble. Leaky, so it never drifts far from zero.
    double Brown() {
        br_ = 0.995 * br_ + White() * 0.05;
        return br_ * 3.0;
    }

private:
    std::uint64_t s_;
    double b0_ = 0, b1_ = 0, b2_ = 0, br_ = 0;
};

std::uint64_t Hash(std::string_view text, std::uint64_t salt = 0);

/// A phase-accumulating oscillator. Saw and square have their jumps smoothed (PolyBLEP), which
/// keeps high notes from the harsh, fizzy aliasing of naive waves.
class Oscillator {
public:
    explicit Oscillator(double phase = 0) : phase_(phase) {}
    /// The next sample at `freq` Hz.
    double Next(Wave wave, double freq, double rate);
    double Phase() const { return phase_; }
    void Advance(double freq, double rate) {
        phase_ += freq / rate;
        phase_ -= std::floor(phase_);
    }

private:
    double phase_;
};

/// A state-variable filter (trapezoidal form): stays stable and smooth while its cutoff moves.
class Svf {
public:
    void Set(double cutoff, double q, double rate);
    double Process(double x, FilterType type);

private:
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.414;
    double ic1_ = 0, ic2_ = 0;
};

/// Envelope level at `t` seconds into a sound of `length` seconds whose release ends at `length`.
/// Rises and falls follow half a cosine, so neither end has a corner; with `equalPower` they follow
/// a quarter sine instead, which keeps crossfaded noise at an even loudness.
double EnvelopeAt(const Envelope& e, double t, double length, bool equalPower = false);

/// Breakpoints spread evenly over [0, 1], joined exponentially (pitch and cutoff glides).
double Glide(const std::vector<double>& points, double u);

/// Band-limited resampling (windowed sinc). Telling it the input is faster than it is shortens the
/// sound and raises its pitch together.
std::vector<float> Resample(const std::vector<float>& in, double inRate, double outRate);

} // namespace sky::synth
