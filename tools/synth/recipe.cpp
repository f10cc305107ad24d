/*
 * Turns the JSON recipe book into checked Clip values, or throws a RecipeError that names the
 * place in the book. ParseRecipes gathers the instruments first, then ReadClip reads the clips and
 * hands their layers and music tracks to ReadLayer, which merges in an instrument and has
 * ParsePattern turn patterns into timed notes. Objects are read through Obj, which remembers the
 * keys asked for; Finish rejects the others, so a reader must ask for its optional keys before
 * calling it. Reading stops at the first error.
 */
#include "tools/synth/recipe.hpp"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace sky::synth {

using nlohmann::json;

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Effect: return "effect";
    case Kind::Voice: return "voice";
    case Kind::Music: return "music";
    case Kind::Ambience: return "ambience";
    }
    return "?";
}

bool IsNoise(Wave w) { return w == Wave::Noise || w == Wave::Pink || w == Wave::Brown; }

double KindLevel(Kind k) {
    // Effects and voices carry the game; music and the sea, wind and rain sit well under them.
    switch (k) {
    case Kind::Effect: return -17;
    case Kind::Voice: return -17;
    case Kind::Music: return -25;
    case Kind::Ambience: return -27;
    }
    return -20;
}

// The name must match exactly, capitals included. The result points into the book, so it must not
// outlive it; null means no such clip.
const Clip* RecipeBook::Find(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// A stream prints six significant digits without trailing zeros, so messages say 0.1 where
// std::to_string would say 0.100000.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string TypeOf(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true/false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
    }
}

// Being noreturn lets callers such as Choice end with it and return no value, and lets checks be
// followed by code that relies on them.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw RecipeError(path + ": " + what); }

/// An object being read: every key must be asked for, so a misspelt key is an error, not a
/// silently ignored setting.
class Obj {
public:
    // Only a reference to the JSON is kept, so the value must outlive this object. The message
    // uses path_ because the parameter has already been moved from.
    Obj(const json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j.is_object()) Fail(path_, "expected an object, got " + TypeOf(j));
    }
    const std::string& Path() const { return path_; }
    std::string At(const std::string& key) const { return path_ + "." + key; }
    // Does not mark the key as seen: a key tested here must still be read through Get or one of
    // the typed readers, or Finish will reject it.
    bool Has(const std::string& key) const { return j_.contains(key); }
    // The key is marked even when absent. A key present with the value null gives a pointer to a
    // JSON null, not a null pointer, so the typed readers report it as a wrong type instead of
    // using the default.
    const json* Get(const std::string& key) {
        seen_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // Both bounds are allowed values. They apply to a number found in the book; the default is
    // returned unchecked.
    double Number(const std::string& key, double def, double lo, double hi) {
        const json* v = Get(key);
        if (!v) return def;
        if (!v->is_number()) Fail(At(key), "expected a number, got " + TypeOf(*v));
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(At(key), Num(d) + " is outside " + Num(lo) + ".." + Num(hi));
        return d;
    }
    double Required(const std::string& key, double lo, double hi) {
        if (!Has(key)) Fail(At(key), "is required");
        // The 0 is a filler that cannot be returned, since the key is known to be present.
        return Number(key, 0, lo, hi);
    }
    bool Bool(const std::string& key, bool def) {
        const json* v = Get(key);
        if (!v) return def;
        if (!v->is_boolean()) Fail(At(key), "expected true or false, got " + TypeOf(*v));
        return v->get<bool>();
    }
    std::string Text(const std::string& key, const std::string& def) {
        const json* v = Get(key);
        if (!v) return def;
        if (!v->is_string()) Fail(At(key), "expected a text, got " + TypeOf(*v));
        return v->get<std::string>();
    }
    // A value of the wrong type and an unknown name end in the same message, which lists the
    // allowed names in the map's alphabetical order.
    template <class E> E Choice(const std::string& key, E def, const std::map<std::string, E>& names) {
        const json* v = Get(key);
        if (!v) return def;
        if (v->is_string()) {
            auto it = names.find(v->get<std::string>());
            if (it != names.end()) return it->second;
        }
        std::string list;
        for (auto& [n, e] : names) list += (list.empty() ? "" : ", ") + n;
        Fail(At(key), "expected one of " + list + ", got " + v->dump());
    }
    // Call it last. A key counts as known only if the path taken through the reader asked for it:
    // "at" is fine in a plain layer but is rejected in a music track, where ReadLayer does not
    // read it.
    void Finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key())) Fail(At(it.key()), "unknown setting (a misspelling?)");
    }

private:
    const json& j_;
    std::string path_;
    std::set<std::string> seen_;
};

double FreqValue(const json& v, const std::string& path) {
    double f = 0;
    if (v.is_number()) f = v.get<double>();
    else if (v.is_string()) {
        try {
            // NoteFrequency knows nothing of where the name stood, so its error is caught and
            // thrown again with the path in front.
            f = NoteFrequency(v.get<std::string>());
        } catch (const RecipeError& e) {
            Fail(path, e.what());
        }
    } else Fail(path, "expected Hz or a note name, got " + TypeOf(v));
    // Written as a negated range so that a NaN, which fails both comparisons, is rejected too. C0
    // at about 16.35 Hz just passes.
    if (!(f >= 16 && f <= 20000)) Fail(path, Num(f) + " Hz is outside 16..20000");
    return f;
}

// A single value becomes a list of one. The result is never empty and its values are at least 16,
// which meets what Glide in dsp.cpp needs.
std::vector<double> Breakpoints(const json& v, const std::string& path) {
    std::vector<double> out;
    if (v.is_array()) {
        if (v.empty()) Fail(path, "expected at least one value");
        for (std::size_t i = 0; i < v.size(); ++i) out.push_back(FreqValue(v[i], path + "[" + std::to_string(i) + "]"));
    } else {
        out.push_back(FreqValue(v, path));
    }
    return out;
}

// Empty pieces are kept, so "C4+" gives "C4" and "", and NoteFrequency then rejects the empty name
// instead of the stray plus being ignored.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

/// Notes of one pattern. Bars are split at "|"; with `barSeconds` each bar's tokens share the bar
/// evenly (music), otherwise each token lasts `step` seconds. Tokens: a note ("C5", "F#3"), a chord
/// ("C4+E4+G4"), "x" (a hit at the layer's own pitch), "." (rest), "-" (hold the note before).
std::vector<Note> ParsePattern(const std::string& pattern, double barSeconds, double step, int repeatBars,
                               double transpose, const std::string& path) {
    std::vector<std::vector<std::string>> bars;
    for (auto& b : Split(pattern, '|')) {
        auto w = Words(b);
        // Empty bars are dropped, so bar lines at the start or end, as in "| C4 E4 |", add no
        // silence. ReadLayer counts bars by the same rule; the two must stay in step.
        if (!w.empty()) bars.push_back(std::move(w));
    }
    if (bars.empty()) Fail(path, "the pattern has no notes");
    // Twelve semitones double the frequency: a transpose of 12 gives 2, and -12 gives 0.5.
    const double factor = std::pow(2.0, transpose / 12.0);
    std::vector<Note> notes;
    double t = 0;
    int bar = 0;
    bool open = false; // the last token was a note that "-" may extend
    // ReadLayer has already checked that the division leaves no remainder: an 8-bar clip with a
    // 2-bar pattern makes 4 passes. Without bar timing the pattern runs once and repeatBars is not
    // used.
    const int passes = barSeconds > 0 ? repeatBars / int(bars.size()) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (auto& tokens : bars) {
            // A 2 s bar with four tokens gives 0.5 s to each, while a bar with three tokens gives
            // each a third of the same 2 s.
            const double dt = barSeconds > 0 ? barSeconds / double(tokens.size()) : step;
            for (auto& tok : tokens) {
                if (tok == ".") {
                    open = false;
                } else if (tok == "-") {
                    // The flag is not reset at bar lines or between passes, so a "-" opening a bar
                    // extends the last note of the bar before. After a rest there is nothing to
                    // hold. Bars are counted from 1 in the message, without the empty ones.
                    if (!open) Fail(path, "bar " + std::to_string(bar + 1) + ": '-' holds nothing (no note before it)");
                    notes.back().length += dt;
                } else {
                    Note n;
                    n.start = t;
                    n.length = dt;
                    // For "x" the frequency list stays empty, which is what marks a hit at the
                    // layer's own pitch.
                    if (tok != "x") {
                        // A single note is a chord of one, so both take the same route. One bad
                        // name rejects the whole token.
                        for (auto& part : Split(tok, '+')) {
                            try {
                                n.freqs.push_back(NoteFrequency(part) * factor);
                            } catch (const RecipeError& e) {
                                Fail(path, "bar " + std::to_string(bar + 1) + ": '" + tok + "': " + e.what());
                            }
                        }
                    }
                    notes.push_back(std::move(n));
                    open = true;
                }
                t += dt;
            }
            ++bar;
            if (barSeconds > 0) t = bar * barSeconds; // no drift over long loops
        }
    }
    return notes;
}

// Settings left out keep the values that Envelope starts with.
Envelope ReadEnvelope(const json& j, const std::string& path) {
    Obj o(j, path);
    Envelope e;
    // A click is the harshest thing a small ear can hear: every sound takes at least a millisecond
    // to rise.
    e.attack = o.Number("attack", e.attack, 0.001, 10);
    e.hold = o.Number("hold", e.hold, 0, 60);
    e.decay = o.Number("decay", e.decay, 0, 60);
    e.sustain = o.Number("sustain", e.sustain, 0, 1);
    e.release = o.Number("release", e.release, 0.002, 30);
    o.Finish();
    // With no decay EnvelopeAt would drop from full level to the sustain in a single step, an
    // audible click.
    if (e.sustain < 1 && e.decay <= 0) Fail(path + ".decay", "a sustain below 1 needs a decay to fall to it");
    return e;
}

// What a layer must know about its clip. The instruments are borrowed, so the map must outlive the
// context. ReadClip fills in the bar fields after the plain layers are read and before the tracks.
struct Context {
    const std::map<std::string, json>* instruments;
    double clipSeconds;
    bool loop;
    // Set for music tracks: the bar length and the number of bars of the clip.
    double barSeconds = 0;
    int bars = 0;
};

// Reads a plain layer, or a music track when `track` is set. The sound settings are shared; the
// two differ in timing, which is handled at the end, and in the keys they accept.
Layer ReadLayer(const json& raw, const std::string& path, const Context& ctx, bool track) {
    // A copy, because an instrument may be merged into it. It must stay alive and unchanged while
    // `o` refers to it.
    json merged = raw;
    std::string where = path;
    if (raw.is_object() && raw.contains("instrument")) {
        const json& name = raw["instrument"];
        if (!name.is_string()) Fail(path + ".instrument", "expected an instrument name, got " + TypeOf(name));
        auto it = ctx.instruments->find(name.get<std::string>());
        if (it == ctx.instruments->end()) Fail(path + ".instrument", "no instrument named \"" + name.get<std::string>() + "\"");
        merged = it->second;
        json own = raw;
        // The name has done its work here; left in, it would be rejected by Finish as an unknown
        // setting.
        own.erase("instrument");
        // The layer's own settings win, and nested objects merge key by key: an instrument env of
        // attack 0.01 and release 0.2 with a layer env of release 1 gives attack 0.01 and release
        // 1. Lists are replaced whole, and a null removes the instrument's setting.
        merged.merge_patch(own);
        where = path + " (instrument \"" + name.get<std::string>() + "\")";
    }
    Obj o(merged, where);
    Layer l;
    // Read first, since the checks on harmonics and fm below depend on the wave.
    l.wave = o.Choice<Wave>("wave", Wave::Sine,
                            {{"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                             {"saw", Wave::Saw}, {"noise", Wave::Noise}, {"pink", Wave::Pink}, {"brown", Wave::Brown}});
    if (const json* f = o.Get("freq")) l.freq = Breakpoints(*f, o.At("freq"));
    l.detune = o.Number("detune", 0, -100, 100);
    if (const json* h = o.Get("harmonics")) {
        if (!h->is_array() || h->empty()) Fail(o.At("harmonics"), "expected a list of amplitudes");
        for (std::size_t i = 0; i < h->size(); ++i) {
            if (!(*h)[i].is_number()) Fail(o.At("harmonics") + "[" + std::to_string(i) + "]", "expected a number");
            l.harmonics.push_back((*h)[i].get<double>());
        }
        if (l.wave != Wave::Sine) Fail(o.At("harmonics"), "only a sine wave takes harmonics");
    }
    // An empty object is enough to get the defaults given here, rate 5 and depth 0.2. Without the
    // key the layer keeps its initial vibrato; tremolo and fm work the same way.
    if (const json* v = o.Get("vibrato")) {
        Obj vo(*v, o.At("vibrato"));
        l.vibrato.rate = vo.Number("rate", 5, 0.01, 40);
        l.vibrato.depth = vo.Number("depth", 0.2, 0, 24);
        vo.Finish();
    }
    if (const json* v = o.Get("tremolo")) {
        Obj vo(*v, o.At("tremolo"));
        l.tremolo.rate = vo.Number("rate", 5, 0.01, 40);
        l.tremolo.depth = vo.Number("depth", 0.5, 0, 1);
        vo.Finish();
    }
    if (const json* v = o.Get("fm")) {
        Obj vo(*v, o.At("fm"));
        l.fm.ratio = vo.Number("ratio", 2, 0.01, 32);
        l.fm.index = vo.Number("index", 1, 0, 20);
        l.fm.decay = vo.Number("decay", 0, 0, 30);
        vo.Finish();
        if (l.wave != Wave::Sine) Fail(o.At("fm"), "only a sine wave takes fm");
    }
    l.gain = o.Number("gain", 0, -60, 24);
    if (const json* e = o.Get("env")) l.env = ReadEnvelope(*e, o.At("env"));
    if (const json* f = o.Get("filter")) {
        Obj fo(*f, o.At("filter"));
        l.filter.type = fo.Choice<FilterType>(
            "type", FilterType::Lowpass,
            {{"lowpass", FilterType::Lowpass}, {"highpass", FilterType::Highpass}, {"bandpass", FilterType::Bandpass}});
        if (!fo.Has("cutoff")) Fail(fo.At("cutoff"), "is required");
        // The check above makes this Get non-null. A cutoff takes the same forms as a pitch: Hz, a
        // note name or a list of either.
        l.filter.cutoff = Breakpoints(*fo.Get("cutoff"), fo.At("cutoff"));
        l.filter.q = fo.Number("q", 0.707, 0.3, 30);
        fo.Finish();
    }
    if (const json* r = o.Get("repeat")) {
        Obj ro(*r, o.At("repeat"));
        // The fraction is cut off, so 3.7 counts as 3.
        l.repeat.count = int(ro.Required("count", 1, 64));
        l.repeat.every = ro.Required("every", 0.001, 60);
        l.repeat.transpose = ro.Number("transpose", 0, -24, 24);
        l.repeat.gain = ro.Number("gain", 0, -40, 12);
        ro.Finish();
    }

    // Read for both sorts of layer. With a pattern it shifts the named notes inside ParsePattern;
    // without one it scales the layer's own frequencies further down.
    const double transpose = o.Number("transpose", 0, -48, 48);
    if (track) {
        // A music track: timed by the clip's bars; no start or length of its own.
        if (!o.Has("pattern")) Fail(o.At("pattern"), "a track needs a pattern");
        const std::string pattern = o.Text("pattern", "");
        int patternBars = 0;
        for (auto& b : Split(pattern, '|'))
            if (!Words(b).empty()) ++patternBars;
        // The zero test must come first, since the remainder by zero is undefined. In an 8-bar
        // clip a 2-bar pattern fits four times, while a 3-bar one is refused because its last pass
        // would be cut short.
        if (patternBars == 0 || ctx.bars % patternBars != 0)
            Fail(o.At("pattern"), "has " + std::to_string(patternBars) + " bars, which do not divide the clip's " +
                                       std::to_string(ctx.bars));
        l.notes = ParsePattern(pattern, ctx.barSeconds, 0, ctx.bars, transpose, o.At("pattern"));
        // Kept as a flag of its own because a pattern made of rests alone yields no notes, yet is
        // still a pattern.
        l.sequenced = true;
    } else {
        l.at = o.Number("at", 0, 0, 600);
        // Left unset when the key is missing, which later means the rest of the clip.
        if (o.Has("seconds")) l.seconds = o.Number("seconds", 0, 0.001, 600);
        if (o.Has("pattern")) {
            if (!o.Has("step")) Fail(o.At("step"), "a pattern outside music needs a step (seconds per token)");
            const double step = o.Number("step", 0, 0.005, 10);
            l.notes = ParsePattern(o.Text("pattern", ""), 0, step, 1, transpose, o.At("pattern"));
            l.sequenced = true;
            if (l.seconds) Fail(o.At("seconds"), "a pattern is as long as its notes; leave seconds out");
        } else if (transpose != 0) {
            for (double& f : l.freq) f *= std::pow(2.0, transpose / 12.0);
        }
        if (!ctx.loop && l.at >= ctx.clipSeconds)
            Fail(o.At("at"), "starts at " + Num(l.at) + " s, after the clip's end (" + Num(ctx.clipSeconds) + " s)");
        // A 2 s clip with a layer at 1.5 leaves 0.5 s, so an attack of 0.1 with a release of 0.5
        // is refused. The small tolerance forgives rounding: 0.1 + 0.2 comes out slightly above
        // 0.3. Sequenced layers skip the check, as their lengths belong to the notes.
        const double length = l.seconds ? *l.seconds : ctx.clipSeconds - l.at;
        if (!l.sequenced && l.env.attack + l.env.release > length + 1e-9)
            Fail(where + ".env", "attack and release (" + Num(l.env.attack + l.env.release) +
                                     " s) are longer than the layer (" + Num(length) + " s)");
    }
    // Runs after both branches, so a key that belongs to the other sort of layer is reported here.
    o.Finish();
    return l;
}

// Reads one clip. Its length and loop flag come before the parts that depend on them: the fades,
// the speech start and the layers.
Clip ReadClip(const std::string& name, const json& j, const std::map<std::string, json>& instruments) {
    const std::string path = "clips.\"" + name + "\"";
    // Emptiness is tested first because front() and back() must not be called on an empty string.
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        Fail(path, "a clip name must not be empty or start or end with a space");
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-'))
            Fail(path, std::string("a clip name may hold letters, digits, spaces, '_' and '-', not '") + c + "'");
    Obj o(j, path);
    Clip c;
    c.name = name;
    c.seconds = o.Required("seconds", 0.01, 120);
    c.kind = o.Choice<Kind>("kind", Kind::Effect,
                            {{"effect", Kind::Effect}, {"voice", Kind::Voice}, {"music", Kind::Music}, {"ambience", Kind::Ambience}});
    c.loop = o.Bool("loop", false);
    // Stays unset without the key, so a clip that gives no level can be told from one that does.
    if (o.Has("level")) c.level = o.Number("level", 0, -40, -10);
    if (const json* f = o.Get("fade")) {
        Obj fo(*f, o.At("fade"));
        // Each fade may take up to half the clip, 0.5 s of a 1 s clip, so two fades set here
        // cannot overlap.
        c.fadeIn = fo.Number("in", c.fadeIn, 0.001, c.seconds / 2);
        c.fadeOut = fo.Number("out", c.fadeOut, 0.001, c.seconds / 2);
        fo.Finish();
        if (c.loop) Fail(o.At("fade"), "a loop has no ends to fade");
    }
    if (const json* e = o.Get("echo")) {
        Obj eo(*e, o.At("echo"));
        c.echo.delay = eo.Required("delay", 0.01, 2);
        c.echo.feedback = eo.Number("feedback", 0.3, 0, 0.9);
        c.echo.mix = eo.Number("mix", 0.3, 0, 1);
        eo.Finish();
    }
    if (const json* s = o.Get("say")) {
        Obj so(*s, o.At("say"));
        Speech sp;
        sp.text = so.Text("text", "");
        // A missing text and an empty one both end here, since the default is empty.
        if (sp.text.empty()) Fail(so.At("text"), "is required");
        sp.lang = so.Text("lang", "en");
        if (sp.lang != "en" && sp.lang != "zh") Fail(so.At("lang"), "expected \"en\" or \"zh\", got \"" + sp.lang + "\"");
        sp.pitch = int(so.Number("pitch", sp.pitch, 0, 99));
        sp.speed = int(so.Number("speed", sp.speed, 80, 450));
        sp.at = so.Number("at", sp.at, 0, c.seconds);
        sp.gain = so.Number("gain", 0, -40, 12);
        so.Finish();
        // Set only once the whole block has been read; without the key `say` stays empty, which
        // the check for a silent clip relies on.
        c.say = sp;
    }
    // The length and loop flag are copied here, so both must already be read. The bar fields stay
    // 0 for the plain layers.
    Context ctx{&instruments, c.seconds, c.loop};
    if (const json* layers = o.Get("layers")) {
        if (!layers->is_array()) Fail(o.At("layers"), "expected a list of layers, got " + TypeOf(*layers));
        for (std::size_t i = 0; i < layers->size(); ++i)
            c.layers.push_back(ReadLayer((*layers)[i], o.At("layers") + "[" + std::to_string(i) + "]", ctx, false));
    }
    if (const json* m = o.Get("music")) {
        Obj mo(*m, o.At("music"));
        const double bpm = mo.Required("bpm", 30, 300);
        const int beats = int(mo.Number("beatsPerBar", 4, 1, 16));
        // Four beats at 120 bpm last 2 s, so an 8 s clip has 4 bars.
        const double barSeconds = beats * 60.0 / bpm;
        const double bars = c.seconds / barSeconds;
        // The tolerance allows for tempos whose bar length has no exact binary form. A 7 s clip at
        // 120 bpm is 3.5 bars and fails, with 8 s suggested. The second test keeps the bar count
        // from being zero.
        if (std::abs(bars - std::round(bars)) > 1e-6 || std::round(bars) < 1)
            Fail(mo.At("bpm"), "the clip's " + Num(c.seconds) + " s is " + Num(bars) + " bars at " + Num(bpm) +
                                   " bpm; a music loop must be a whole number of bars (" +
                                   Num(std::max(1.0, std::round(bars)) * barSeconds) + " s would be)");
        // Must be set before the tracks are read, as ReadLayer takes their note timing from it.
        // Tracks join the same list as the plain layers, after them.
        ctx.barSeconds = barSeconds;
        ctx.bars = int(std::round(bars));
        const json* tracks = mo.Get("tracks");
        if (!tracks || !tracks->is_array() || tracks->empty()) Fail(mo.At("tracks"), "expected a list of tracks");
        for (std::size_t i = 0; i < tracks->size(); ++i)
            c.layers.push_back(ReadLayer((*tracks)[i], mo.At("tracks") + "[" + std::to_string(i) + "]", ctx, true));
        mo.Finish();
    }
    // An empty "layers" list passes the earlier type check and is caught here.
    if (c.layers.empty() && !c.say) Fail(path, "has nothing to sound: give it layers, music or say");
    o.Get("note"); // free text for the people reading the book
    o.Finish();
    return c;
}

} // namespace

double NoteFrequency(const std::string& name) {
    // Semitones above C, not above A, because octave numbers change at C: B3 is followed by C4.
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2) throw RecipeError("'" + name + "' is not a note (like C4, F#3 or Bb5)");
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw RecipeError("'" + name + "' is not a note (like C4, F#3 or Bb5)");
    // Capitals do not matter in the letter, but the flat sign must be a small b, so "bb4" reads as
    // B flat 4.
    int semi = kSemis[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++semi; ++i; }
    else if (name[i] == 'b') { --semi; ++i; }
    // Exactly one digit must remain, which limits octaves to 0..9 and refuses "C10", "C-1" and a
    // bare "F#". The length is compared first, so the digit is looked at only when it exists.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        throw RecipeError("'" + name + "' is not a note (like C4, F#3 or Bb5)");
    const int octave = name[i] - '0';
    // C4 gives 12 * 5 + 0 = 60 and A4 gives 60 + 9 = 69, the reference at 440 Hz. Cb4 has semitone
    // -1 and lands on 59, the same pitch as B3.
    const int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads the whole book: the instruments, then the clips that may use them, then a check of the
// instruments by themselves.
RecipeBook ParseRecipes(const json& j) {
    Obj top(j, "recipes");
    RecipeBook book;
    book.sampleRate = int(top.Number("sampleRate", 44100, 8000, 96000));
    std::map<std::string, json> instruments;
    if (const json* ins = top.Get("instruments")) {
        if (!ins->is_object()) Fail("instruments", "expected an object of named instruments");
        for (auto it = ins->begin(); it != ins->end(); ++it) {
            if (!it->is_object()) Fail("instruments.\"" + it.key() + "\"", "expected an object");
            // Keeping instruments one level deep means ReadLayer merges once, and no chain or
            // circle of instruments can arise.
            if (it->contains("instrument")) Fail("instruments.\"" + it.key() + "\"", "an instrument cannot start from another");
            instruments[it.key()] = *it;
        }
    }
    const json* clips = top.Get("clips");
    if (!clips || !clips->is_object() || clips->empty()) Fail("clips", "expected an object of named clips");
    // Asked for so that Finish accepts the key; the value is dropped.
    top.Get("note");
    // Called before the clips are read, so a misspelt top-level key is reported ahead of errors
    // inside a clip.
    top.Finish();
    std::set<std::string> lower;
    for (auto it = clips->begin(); it != clips->end(); ++it) {
        // Two names that differ only in case would be one file on some file systems.
        std::string low = it.key();
        for (char& ch : low) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // insert reports false when the lowered name is already there, so "Boat" and "boat" clash.
        if (!lower.insert(low).second) Fail("clips.\"" + it.key() + "\"", "another clip has the same name but for capitals");
        book.clips.push_back(ReadClip(it.key(), *it, instruments));
    }
    // Instruments are checked even when no clip uses them, so a broken one is found at once.
    for (auto& [name, data] : instruments) {
        // The huge length and the loop flag keep the checks against a clip's end from failing, as
        // an instrument has no clip of its own.
        Context ctx{&instruments, 1e6, true};
        // The smallest layer that uses the instrument, so it goes through the same merge and
        // checks as a real one.
        json probe = {{"instrument", name}};
        if (data.contains("pattern")) Fail("instruments.\"" + name + "\"", "an instrument has no pattern of its own");
        // The layer itself is thrown away; what matters is whether reading it fails.
        ReadLayer(probe, "instruments.\"" + name + "\"", ctx, false);
    }
    return book;
}

} // namespace sky::synth
