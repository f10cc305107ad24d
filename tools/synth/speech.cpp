/*
 * Turns a voice clip's text into mono samples at the rate asked for. Speak first tries the
 * external program: RunEspeak has it write a WAV file into the scratch folder, ReadMono folds that
 * to one channel, and Resample brings it to the wanted rate. When one of those steps fails, or no
 * program is set, Babble builds vowel-like syllables from the letters instead. Both ways then go
 * through Trim, the fit to the room and Clean, in that order, so the fit measures trimmed words
 * and the fades land on the final ends.
 */
#include "tools/synth/speech.hpp"

#include "tools/synth/dsp.hpp"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace sky::synth {
namespace {

/// Runs espeak-ng into a WAV file; false with `why` when it cannot.
bool RunEspeak(const std::string& program, const Speech& s, const std::filesystem::path& out, std::string& why) {
    // A light female voice raised further by the pitch setting reads as friendly to small children.
    const std::string voice = s.lang == "zh" ? "cmn+f4" : "en-us+f4";
    const std::string pitch = std::to_string(s.pitch);
    const std::string speed = std::to_string(s.speed);
    const std::string file = out.string();
    std::vector<std::string> args = {program, "-v", voice, "-p", pitch, "-s", speed, "-w", file, s.text};
    // The spawn call wants a null-terminated array of mutable pointers. These point into the
    // strings of `args`, so `args` must stay alive and unchanged until the child has started. No
    // shell is involved, so spaces and quotes in the text arrive as they are.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, which is why `err` goes to
    // strerror.
    if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); err != 0) {
        why = "cannot start " + program + ": " + std::strerror(err);
        return false;
    }
    int status = 0;
    // WEXITSTATUS means something only after WIFEXITED, so a child ended by a signal is reported
    // as -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = program + " failed (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        return false;
    }
    return true;
}

bool ReadMono(const std::filesystem::path& file, std::vector<float>& out, int& rate, std::string& why) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        why = "cannot read espeak's output: " + std::string(sf_strerror(nullptr));
        return false;
    }
    std::vector<float> all(std::size_t(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    // Sized by the frames actually read, not by the header's count, so a short file gets no false
    // silence at its end.
    out.assign(std::size_t(got), 0.0f);
    for (sf_count_t i = 0; i < got; ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += all[std::size_t(i) * info.channels + c];
        out[std::size_t(i)] = sum / float(info.channels);
    }
    rate = info.samplerate;
    // A readable but empty file counts as a failure, so Speak adds a note and falls back to
    // Babble.
    if (out.empty()) {
        why = "espeak-ng produced no sound";
        return false;
    }
    return true;
}

/// Cuts the quiet before the first word and after the last, keeping a few milliseconds of air.
void Trim(std::vector<float>& x, int rate) {
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::abs(v));
    // One hundredth of the peak, 40 dB down, so quiet and loud recordings are cut alike. In a
    // fully silent buffer the floor is 0, nothing lies below it, and nothing is cut.
    const float floor = peak * 0.01f;
    std::size_t a = 0, b = x.size();
    while (a < b && std::abs(x[a]) < floor) ++a;
    while (b > a && std::abs(x[b - 1]) < floor) --b;
    const auto pad = std::size_t(0.01 * rate);
    a = a > pad ? a - pad : 0;
    b = std::min(x.size(), b + pad);
    x = std::vector<float>(x.begin() + long(a), x.begin() + long(b));
}

/// Speech recorded at a low rate has a rumble below and hiss above what a voice needs.
void Clean(std::vector<float>& x, int rate) {
    Svf hp, lp;
    hp.Set(90, 0.707, rate);
    lp.Set(9000, 0.707, rate);
    for (float& v : x) v = float(lp.Process(hp.Process(v, FilterType::Highpass), FilterType::Lowpass));
    // Five milliseconds, about 220 samples at 44100 Hz, but at most half the sound, so the two
    // fades never overlap.
    const auto fade = std::min(x.size() / 2, std::size_t(0.005 * rate));
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = float(0.5 - 0.5 * std::cos(kPi * double(i) / double(fade)));
        x[i] *= g;
        x[x.size() - 1 - i] *= g;
    }
}

// Centre frequencies in Hz of the three band-pass filters that Babble runs side by side.
struct Vowel {
    double f1, f2, f3;
};

Vowel VowelOf(char c) {
    switch (c) {
    case 'a': return {850, 1400, 2900};
    case 'e': return {550, 2000, 2900};
    case 'i': case 'y': return {350, 2500, 3200};
    case 'o': return {550, 950, 2700};
    default: return {400, 1000, 2600}; // u
    }
}

bool IsVowel(char c) { return std::strchr("aeiouy", c) != nullptr; }

} // namespace

std::vector<float> Babble(const Speech& s, int rate, std::uint64_t seed) {
    // Syllables: each run of vowels in a word is one (with the consonant before it as a puff of
    // breath); each Chinese character is one.
    struct Syllable {
        char vowel;
        bool consonant;
        bool wordEnd;
    };
    std::vector<Syllable> syl;
    const std::string& t = s.text;
    // "Hello" gives two syllables, 'e' and 'o', both with a puff: the h and the ll each set this
    // flag before the vowel that follows.
    bool prevConsonant = false;
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0xE0) { // a three-byte character: Chinese
            // The vowel depends only on how many syllables came before, so a text opening with two
            // such characters gives 'a', then 'o'.
            static const char cycle[] = {'a', 'o', 'i', 'e', 'u'};
            syl.push_back({cycle[syl.size() % 5], true, true});
            i += 3;
            continue;
        }
        const char l = char(std::tolower(c));
        if (IsVowel(l)) {
            syl.push_back({l, prevConsonant, false});
            while (i < t.size() && IsVowel(char(std::tolower(static_cast<unsigned char>(t[i]))))) ++i;
            prevConsonant = false;
            continue;
        }
        if (std::isalpha(c)) prevConsonant = true;
        else {
            // A space, digit or punctuation mark ends the word and clears the flag, so the t of
            // "cat is" puts no puff before the i.
            if (!syl.empty()) syl.back().wordEnd = true;
            prevConsonant = false;
        }
        ++i;
    }
    // A text with no vowels, such as "Hmm", still sounds once, and back() below needs at least one
    // element.
    if (syl.empty()) syl.push_back({'a', false, true});
    syl.back().wordEnd = true;

    // Speed 150 gives 1; speed 300 gives 0.5, which halves syllables, puffs and gaps. The speed
    // must not be zero.
    const double pace = 150.0 / s.speed;
    const double sylSeconds = 0.17 * pace;
    const double f0 = 200 + 2.2 * s.pitch; // pitch 70: about 350 Hz, a child's voice
    std::vector<float> out;
    Noise noise(seed);
    // One oscillator serves all syllables, so its phase carries over from one to the next.
    Oscillator glottis;
    for (std::size_t k = 0; k < syl.size(); ++k) {
        const Syllable& y = syl[k];
        const Vowel v = VowelOf(y.vowel);
        // New filters for each syllable, so the ringing of one vowel does not leak into the next.
        Svf b1, b2, b3, breath;
        b1.Set(v.f1, 6, rate);
        b2.Set(v.f2, 8, rate);
        b3.Set(v.f3, 10, rate);
        breath.Set(4000, 1.5, rate);
        const double puff = y.consonant ? 0.03 * pace : 0.0;
        const auto nPuff = std::size_t(puff * rate);
        for (std::size_t i = 0; i < nPuff; ++i) {
            const double e = std::sin(kPi * double(i) / double(nPuff));
            out.push_back(float(0.25 * e * breath.Process(noise.White(), FilterType::Bandpass)));
        }
        const auto n = std::size_t(sylSeconds * rate);
        const Envelope env{0.015, 0, 0.08, 0.8, 0.04};
        // The last syllable glides from 8% above f0 to about 12% below: at pitch 70, f0 is 354 Hz
        // and falls from 382 to about 312. The others rise up to 6% and sink back, every second
        // one set 5% higher.
        const bool last = k + 1 == syl.size();
        for (std::size_t i = 0; i < n; ++i) {
            const double u = double(i) / double(n);
            // A sing-song contour: each syllable lifts a little, the last one falls.
            const double contour = last ? 1.08 - 0.2 * u : 1.0 + 0.06 * std::sin(kPi * u) + (k % 2 ? 0.05 : 0.0);
            const double src = glottis.Next(Wave::Saw, f0 * contour, rate) + 0.05 * noise.White();
            const double voiced = b1.Process(src, FilterType::Bandpass) + 0.6 * b2.Process(src, FilterType::Bandpass) +
                                  0.25 * b3.Process(src, FilterType::Bandpass);
            out.push_back(float(voiced * EnvelopeAt(env, double(i) / rate, double(n) / rate)));
        }
        const double gap = y.wordEnd ? 0.08 : 0.025;
        out.insert(out.end(), std::size_t(gap * pace * rate), 0.0f);
    }
    return out;
}

std::vector<float> Speak(const Speech& s, int rate, double room, const SpeechSetup& setup, const std::string& clipName,
                         std::vector<std::string>& notes) {
    std::vector<float> words;
    if (!setup.espeak.empty()) {
        // Clips are rendered on several threads sharing one scratch folder, so the file name comes
        // from the clip's name.
        const auto tmp = setup.scratch / (".say-" + std::to_string(Hash(clipName)) + ".wav");
        std::string why;
        std::vector<float> raw;
        int rawRate = 0;
        if (RunEspeak(setup.espeak, s, tmp, why) && ReadMono(tmp, raw, rawRate, why)) {
            words = Resample(raw, rawRate, rate);
        } else {
            notes.push_back("'" + clipName + "': " + why + "; using the built-in voice");
        }
        // The error code keeps remove from throwing, whatever state a failed run left the file in.
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
    }
    if (words.empty()) words = Babble(s, rate, Hash(clipName, 7));
    Trim(words, rate);
    const double seconds = double(words.size()) / rate;
    if (room > 0 && seconds > room) {
        // Faster and a little higher is still friendly; cutting a word off is not.
        notes.push_back("'" + clipName + "': the words last " + std::to_string(seconds) + " s, more than the " +
                        std::to_string(room) + " s the clip leaves; sped up to fit");
        // Overstating the source rate makes Resample shorten the sound. For 3 s of words in 2 s of
        // room at 44100 Hz it is told about 66216 Hz, giving just under 2 s; the extra 0.1% keeps
        // rounding from spilling over.
        words = Resample(words, rate * (seconds / room) * 1.001, rate);
    }
    Clean(words, rate);
    return words;
}

} // namespace sky::synth
