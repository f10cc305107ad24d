#pragma once
// The recipe book: what every clip of the game is made of, read from sounds.json.
//
// The whole book is read and checked before anything is rendered; a mistake anywhere stops the run
// with one message naming the clip and the field ("clips.\"press\".layers[1].env.attack: ...").
// The file format is described in README.md beside this file.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sky::synth {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass };
/// What a clip is for; sets its loudness (music and ambience sit under the effects).
enum class Kind { Effect, Voice, Music, Ambience };

const char* KindName(Kind k);
bool IsNoise(Wave w);

/// Times in seconds, sustain 0..1. A layer's length includes its release; a note's release rings on
/// after the note.
struct Envelope {
    double attack = 0.01;
    double hold = 0;
    double decay = 0;
    double sustain = 1;
    double release = 0.05;
};

struct Filter {
    FilterType type = FilterType::None;
    std::vector<double> cutoff; // Hz, breakpoints spread evenly over the sound (one = fixed)
    double q = 0.707;
};

/// A slow wobble: rate in Hz, depth in semitones (vibrato) or 0..1 (tremolo).
struct Lfo {
    double rate = 0;
    double depth = 0;
};

/// Phase modulation of a sine by a sine `ratio` × its frequency; `index` in radians, falling by
/// half every `decay` seconds (0: constant). Bells, glass, soft electric pianos.
struct Fm {
    double ratio = 0;
    double index = 0;
    double decay = 0;
};

/// The same sound again `count` times in all, `every` seconds apart, each `transpose` semitones
/// and `gain` dB from the one before.
struct Repeat {
    int count = 1;
    double every = 0;
    double transpose = 0;
    double gain = 0;
};

/// One note of a pattern: seconds from the layer's start, seconds held (before the release), and
/// its pitches in Hz (empty: the layer's own pitch, for drums and hits).
struct Note {
    double start = 0;
    double length = 0;
    std::vector<double> freqs;
};

struct Layer {
    Wave wave = Wave::Sine;
    double at = 0;
    std::optional<double> seconds; // none: to the end of the clip
    std::vector<double> freq{440}; // Hz breakpoints over the layer (glides are exponential)
    double detune = 0;             // cents; a second oscillator this far up, for warmth
    std::vector<double> harmonics; // amplitudes of harmonics 1, 2, 3 ... (sine only)
    Lfo vibrato;
    Lfo tremolo;
    Fm fm;
    double gain = 0; // dB
    Envelope env;
    Filter filter;
    Repeat repeat;
    bool sequenced = false; // plays `notes` instead of one sound
    std::vector<Note> notes;
};

/// Words spoken by espeak-ng (or, without it, by the synthesiser's own babbling voice).
struct Speech {
    std::string text;
    std::string lang = "en"; // "en" or "zh"
    int pitch = 70;          // espeak's 0..99
    int speed = 150;         // words a minute
    double at = 0.02;        // seconds of quiet before the first word
    double gain = 0;         // dB, against the layers
};

struct Echo {
    double delay = 0; // seconds
    double feedback = 0;
    double mix = 0;
};

struct Clip {
    std::string name;
    double seconds = 0;
    Kind kind = Kind::Effect;
    bool loop = false;
    std::optional<double> level; // RMS in dBFS; none: the kind's own
    std::vector<Layer> layers;
    std::optional<Speech> say;
    Echo echo;
    // Edge fades of a one-shot, so it starts and ends on silence (loops have none).
    double fadeIn = 0.002;
    double fadeOut = 0.01;
};

struct RecipeBook {
    int sampleRate = 44100;
    std::vector<Clip> clips;
    const Clip* Find(const std::string& name) const;
};

/// Reads and checks a whole book; throws RecipeError naming the place of the first mistake.
RecipeBook ParseRecipes(const nlohmann::json& book);
/// The frequency of a note name ("A4" = 440, "C#5", "Bb3"); throws RecipeError on anything else.
double NoteFrequency(const std::string& name);
/// Loudest peak any clip may have, in dBFS.
constexpr double kPeakCeilingDb = -3.5;
/// The loudness a kind is brought to, RMS in dBFS.
double KindLevel(Kind k);

} // namespace sky::synth
