/*
 * Gives the sample-level tools for making and shaping sound. Oscillator and Svf carry state from
 * one call to the next, so a sound needs its own objects, called once per sample in order.
 * EnvelopeAt and Glide keep nothing and can be asked about whatever moment is wanted. Resample
 * instead works on a whole buffer at once.
 */
#include "tools/synth/dsp.hpp"

#include <algorithm>

namespace sky::synth {

// The salt changes the starting value, so one name can yield several unrelated seeds; salt 0
// leaves the plain start. Unsigned overflow wraps by definition, which keeps the result the same
// on different machines.
std::uint64_t Hash(std::string_view text, std::uint64_t salt) {
    // FNV-1a, then a final mix so similar names get unrelated noise.
    std::uint64_t h = 1469598103934665603ull ^ (salt * 0x9E3779B97F4A7C15ull);
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

namespace {
// Correction for a jump at phase 0, where dt is the phase step per sample. It is nonzero only
// within one step of the wrap: it climbs from 0 to 1 just before it, and from -1 back to 0 just
// after. A raw saw of -1 at t = 0 thus becomes 0, the middle of its jump.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

double Oscillator::Next(Wave wave, double freq, double rate) {
    const double t = phase_;
    // The cap at half a cycle keeps PolyBlep's two windows from overlapping.
    const double dt = std::min(freq / rate, 0.5);
    double v = 0;
    switch (wave) {
    case Wave::Sine: v = std::sin(2 * kPi * t); break;
    case Wave::Triangle: v = 1.0 - 4.0 * std::abs(t - 0.5); break;
    case Wave::Saw: v = 2.0 * t - 1.0 - PolyBlep(t, dt); break;
    case Wave::Square: {
        // The square also falls at half a cycle. Shifting the phase by 0.5 brings that edge to 0,
        // where the same correction applies with the opposite sign.
        double t2 = t + 0.5;
        t2 -= std::floor(t2);
        v = (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(t2, dt);
        break;
    }
    default: break; // noise waves do not use an oscillator
    }
    Advance(freq, rate);
    return v;
}

void Svf::Set(double cutoff, double q, double rate) {
    // Near half the sample rate the tangent below runs off to infinity, so the cutoff stops at
    // 0.45 of the rate, 19845 Hz at 44100. The filter's memory is left alone, which lets the
    // cutoff change between samples.
    cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
    const double g = std::tan(kPi * cutoff / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

double Svf::Process(double x, FilterType type) {
    // v1 is the band-pass and v2 the low-pass output. Both need the old state, so ic1_ and ic2_
    // are updated only after the two are known.
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type) {
    case FilterType::Lowpass: return v2;
    case FilterType::Highpass: return x - k_ * v1 - v2;
    case FilterType::Bandpass: return v1;
    case FilterType::None: return x;
    }
    return x;
}

double EnvelopeAt(const Envelope& e, double t, double length, bool equalPower) {
    if (t < 0 || t >= length) return 0;
    auto rise = [&](double u) { return equalPower ? std::sin(0.5 * kPi * u) : 0.5 - 0.5 * std::cos(kPi * u); };
    auto fall = [&](double u) { return equalPower ? std::cos(0.5 * kPi * u) : 0.5 + 0.5 * std::cos(kPi * u); };
    auto level = [&](double x) {
        if (x < e.attack) return rise(x / e.attack);
        x -= e.attack;
        if (x < e.hold) return 1.0;
        x -= e.hold;
        if (e.decay <= 0) return e.sustain;
        // 1 % of the way left after `decay` seconds.
        return e.sustain + (1 - e.sustain) * std::exp(-4.6 * x / e.decay);
    };
    const double releaseAt = std::max(0.0, length - e.release);
    if (t < releaseAt) return level(t);
    // The release fades from the level reached at its start, so a note cut off during its attack
    // does not jump. With length 1 and release 0.2, t = 0.9 gives level(0.8) times one half.
    const double r = std::min(e.release, length);
    return level(releaseAt) * fall((t - releaseAt) / r);
}

// Needs at least one point, and values above zero because neighbours are divided. From 200 to 800,
// u = 0.5 gives 400, the middle by ear.
double Glide(const std::vector<double>& points, double u) {
    if (points.size() == 1) return points[0];
    u = std::clamp(u, 0.0, 1.0) * double(points.size() - 1);
    // Capped so that u = 1 falls at the end of the last segment instead of reading past the list.
    const std::size_t i = std::min(std::size_t(u), points.size() - 2);
    const double f = u - double(i);
    return points[i] * std::pow(points[i + 1] / points[i], f);
}

std::vector<float> Resample(const std::vector<float>& in, double inRate, double outRate) {
    if (in.empty()) return {};
    const double ratio = outRate / inRate;
    const auto outLen = std::size_t(std::floor(double(in.size()) * ratio));
    std::vector<float> out(outLen);
    // Below the lower of the two Nyquist limits, so neither direction folds anything back.
    const double cutoff = std::min(1.0, ratio) * 0.95;
    constexpr int kTaps = 16;
    // Lowering the cutoff widens the sinc, so the window grows with it: halving the rate gives
    // cutoff 0.475 and about 34 input samples on either side.
    const double reach = kTaps / cutoff;
    for (std::size_t n = 0; n < outLen; ++n) {
        const double pos = double(n) / ratio;
        const long first = long(std::ceil(pos - reach));
        const long last = long(std::floor(pos + reach));
        double sum = 0;
        for (long k = first; k <= last; ++k) {
            // Input beyond either end counts as silence.
            if (k < 0 || k >= long(in.size())) continue;
            const double x = (double(k) - pos) * cutoff;
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = 0.5 + 0.5 * std::cos(kPi * (double(k) - pos) / reach); // Hann window
            sum += in[std::size_t(k)] * sinc * w * cutoff;
        }
        out[n] = float(sum);
    }
    return out;
}

} // namespace sky::synth
