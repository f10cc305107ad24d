#include "tools/synth/render.hpp"

#include "tools/synth/dsp.hpp"
#include "tools/synth/speech.hpp"

#include <algorithm>
#include <cmath>

namespace sky::synth {
namespace {

double Db(double db) { return std::pow(10.0, db / 20.0); }

/// One sounding of a layer: the layer itself, a repeat of it, or one note of its pattern.
struct Instance {
    double start = 0;  // seconds into the clip
    double length = 0; // seconds, release included
    std::vector<double> scales{1.0}; // chord: each voice's pitch against the layer's own
    double transpose = 0;            // semitones
    double gainDb = 0;
    bool bed = false;     // lasts the whole loop; its ends are crossfaded over the seam
    double seam = 0;      // seconds of that crossfade
    double loopSeconds = 0;
    std::uint64_t seed = 0;
};

/// A whole-loop layer repeats exactly only if its pitch and wobbles fit the loop a whole number of
/// times; nudging them there (by far less than anyone hears) makes the crossfade over the seam
/// meet the same wave it left.
double FitToLoop(double hz, double loopSeconds) {
    return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

void RenderInstance(const Layer& l, const Instance& in, int rate, std::vector<double>& buf) {
    const auto n0 = std::size_t(std::llround(in.start * rate));
    const auto len = std::size_t(std::llround(in.length * rate));
    if (len == 0) return;
    if (buf.size() < n0 + len) buf.resize(n0 + len, 0.0);

    Envelope env = l.env;
    bool equalPower = false;
    std::vector<double> freq = l.freq;
    Lfo vibrato = l.vibrato, tremolo = l.tremolo;
    if (in.bed) {
        env = Envelope{in.seam, 0, 0, 1, in.seam};
        equalPower = IsNoise(l.wave);
        if (freq.size() == 1) freq[0] = FitToLoop(freq[0], in.loopSeconds);
        if (vibrato.rate > 0) vibrato.rate = FitToLoop(vibrato.rate, in.loopSeconds);
        if (tremolo.rate > 0) tremolo.rate = FitToLoop(tremolo.rate, in.loopSeconds);
    }
    const double transpose = std::pow(2.0, in.transpose / 12.0);
    const double detune = std::pow(2.0, l.detune / 1200.0);
    const double gain = Db(in.gainDb) / std::sqrt(double(in.scales.size()));
    double harmonicSum = 0;
    for (double a : l.harmonics) harmonicSum += std::abs(a);

    Noise noise(in.seed);
    std::vector<Oscillator> osc, osc2;
    std::vector<double> carrier(in.scales.size(), 0.0), modulator(in.scales.size(), 0.0);
    for (std::size_t v = 0; v < in.scales.size(); ++v) {
        osc.emplace_back(0.0);
        osc2.emplace_back(0.25); // the detuned twin starts apart, so the two do not begin in unison
    }
    Svf filter;
    const bool filtered = l.filter.type != FilterType::None;
    const double seconds = double(len) / rate;

    for (std::size_t i = 0; i < len; ++i) {
        const double t = double(i) / rate;
        const double u = double(i) / double(len);
        double vib = 1;
        if (vibrato.rate > 0 && vibrato.depth > 0)
            vib = std::pow(2.0, vibrato.depth / 12.0 * std::sin(2 * kPi * vibrato.rate * t));
        const double base = Glide(freq, u) * transpose * vib;

        double s = 0;
        if (IsNoise(l.wave)) {
            s = l.wave == Wave::Noise ? noise.White() : l.wave == Wave::Pink ? noise.Pink() : noise.Brown();
        } else {
            for (std::size_t v = 0; v < in.scales.size(); ++v) {
                const double f = base * in.scales[v];
                double x;
                if (l.fm.index > 0) {
                    const double index = l.fm.decay > 0 ? l.fm.index * std::pow(0.5, t / l.fm.decay) : l.fm.index;
                    x = std::sin(2 * kPi * carrier[v] + index * std::sin(2 * kPi * modulator[v]));
                    carrier[v] += f / rate;
                    carrier[v] -= std::floor(carrier[v]);
                    modulator[v] += l.fm.ratio * f / rate;
                    modulator[v] -= std::floor(modulator[v]);
                } else if (!l.harmonics.empty()) {
                    x = 0;
                    const double ph = osc[v].Phase();
                    for (std::size_t k = 0; k < l.harmonics.size(); ++k)
                        if (f * double(k + 1) < 0.45 * rate) x += l.harmonics[k] * std::sin(2 * kPi * double(k + 1) * ph);
                    x /= std::max(harmonicSum, 1e-9);
                    osc[v].Advance(f, rate);
                } else {
                    x = osc[v].Next(l.wave, f, rate);
                }
                if (l.detune != 0) x = 0.5 * (x + osc2[v].Next(l.wave, f * detune, rate));
                s += x;
            }
        }
        if (filtered) {
            if (i % 8 == 0) filter.Set(Glide(l.filter.cutoff, u), l.filter.q, rate);
            s = filter.Process(s, l.filter.type);
        }
        double amp = EnvelopeAt(env, t, seconds, equalPower) * gain;
        if (tremolo.rate > 0 && tremolo.depth > 0)
            amp *= 1.0 - tremolo.depth * (0.5 - 0.5 * std::cos(2 * kPi * tremolo.rate * t));
        buf[n0 + i] += s * amp;
    }
}

std::vector<Instance> InstancesOf(const Clip& clip, const Layer& l, std::size_t layerIndex) {
    std::vector<Instance> out;
    const bool bed = clip.loop && !l.sequenced && l.at == 0 && !l.seconds && l.repeat.count == 1;
    for (int r = 0; r < l.repeat.count; ++r) {
        const double shift = r * l.repeat.every;
        const double transpose = r * l.repeat.transpose;
        const double gainDb = l.gain + r * l.repeat.gain;
        if (l.sequenced) {
            for (const Note& n : l.notes) {
                Instance in;
                in.start = l.at + n.start + shift;
                in.length = n.length + l.env.release;
                in.transpose = transpose;
                in.gainDb = gainDb;
                if (!n.freqs.empty()) {
                    in.scales.clear();
                    for (double f : n.freqs) in.scales.push_back(f / l.freq[0]);
                }
                out.push_back(in);
            }
        } else {
            Instance in;
            in.start = l.at + shift;
            in.length = l.seconds ? *l.seconds : clip.seconds - l.at;
            in.transpose = transpose;
            in.gainDb = gainDb;
            if (bed) {
                in.bed = true;
                in.seam = std::min(0.5, clip.seconds / 4);
                in.loopSeconds = clip.seconds;
                in.length = clip.seconds + in.seam;
            }
            out.push_back(in);
        }
    }
    for (std::size_t k = 0; k < out.size(); ++k) out[k].seed = Hash(clip.name, layerIndex * 100003 + k + 1);
    return out;
}

/// A feedback echo. A loop runs it twice round, keeping the second, so the echoes of its end are
/// already sounding at its start.
void ApplyEcho(std::vector<double>& x, const Echo& e, int rate, bool loop) {
    if (e.delay <= 0 || e.mix <= 0) return;
    const auto d = std::size_t(std::max(1L, std::lround(e.delay * rate)));
    std::vector<double> line(d, 0.0);
    std::size_t idx = 0;
    std::vector<double> out(x.size());
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double delayed = line[idx];
            out[i] = x[i] + e.mix * delayed;
            line[idx] = x[i] + e.feedback * delayed;
            idx = (idx + 1) % d;
        }
    x.swap(out);
}

/// Takes away any constant offset (brown noise and lopsided waves leave one), which would
/// otherwise thump at the start and end of a sound.
void RemoveDc(std::vector<double>& x, int rate, bool loop) {
    const double r = 1.0 - 2 * kPi * 15.0 / rate;
    double x1 = 0, y1 = 0;
    std::vector<double> out(x.size());
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass)
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double y = x[i] - x1 + r * y1;
            x1 = x[i];
            y1 = y;
            out[i] = y;
        }
    x.swap(out);
}

} // namespace

Rendered RenderClip(const Clip& clip, int rate, const SpeechSetup& speech) {
    Rendered result;
    const auto n = std::size_t(std::llround(clip.seconds * rate));
    std::vector<double> mix(n, 0.0);
    for (std::size_t li = 0; li < clip.layers.size(); ++li)
        for (const Instance& in : InstancesOf(clip, clip.layers[li], li)) RenderInstance(clip.layers[li], in, rate, mix);

    if (clip.say) {
        const double room = clip.seconds - clip.say->at - 0.03;
        std::vector<float> words = Speak(*clip.say, rate, room, speech, clip.name, result.notes);
        const auto start = std::size_t(std::llround(clip.say->at * rate));
        float peak = 0;
        for (float v : words) peak = std::max(peak, std::abs(v));
        // Spoken words sit at the same height as a full layer; `gain` moves them against the rest.
        const double g = peak > 0 ? Db(clip.say->gain) * 0.5 / peak : 0;
        if (mix.size() < start + words.size()) mix.resize(start + words.size(), 0.0);
        for (std::size_t i = 0; i < words.size(); ++i) mix[start + i] += words[i] * g;
    }

    // Whatever rings past the end of a loop comes round again at its start; a one-shot ends.
    if (clip.loop) {
        for (std::size_t i = n; i < mix.size(); ++i) mix[i % n] += mix[i];
    }
    mix.resize(n);

    ApplyEcho(mix, clip.echo, rate, clip.loop);
    RemoveDc(mix, rate, clip.loop);

    double sum = 0, peak = 0;
    for (double v : mix) {
        sum += v * v;
        peak = std::max(peak, std::abs(v));
    }
    const double rms = std::sqrt(sum / double(n));
    if (peak < 1e-9) throw RecipeError("clips.\"" + clip.name + "\": renders as silence");
    // Loudness by the kind of sound, but never a peak above the ceiling: a sharp sound ends up a
    // little quieter rather than clipped.
    const double target = clip.level ? *clip.level : KindLevel(clip.kind);
    const double g = std::min(Db(target) / rms, Db(kPeakCeilingDb) / peak);

    result.samples.resize(n);
    const auto fadeIn = std::size_t(clip.fadeIn * rate);
    const auto fadeOut = std::size_t(clip.fadeOut * rate);
    for (std::size_t i = 0; i < n; ++i) {
        double v = mix[i] * g;
        if (!clip.loop) {
            if (i < fadeIn) v *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(fadeIn));
            const std::size_t fromEnd = n - 1 - i;
            if (fromEnd < fadeOut) v *= 0.5 - 0.5 * std::cos(kPi * double(fromEnd) / double(fadeOut));
        }
        result.samples[i] = float(v);
    }
    double s2 = 0, p2 = 0;
    for (float v : result.samples) {
        s2 += double(v) * v;
        p2 = std::max(p2, double(std::abs(v)));
    }
    result.peakDb = 20 * std::log10(std::max(p2, 1e-12));
    result.rmsDb = 20 * std::log10(std::max(std::sqrt(s2 / double(n)), 1e-12));
    return result;
}

} // namespace sky::synth
