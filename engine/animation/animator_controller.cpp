/*
 * Turns controller JSON into an AnimatorController and hands it out as const through one shared
 * cache. LoadAnimatorController gives the cache ParseAnimatorController as its parser, which wraps
 * the document in an Entry and reads parameters, then states, then transitions into a single
 * controller. That order matters, because transitions and their conditions store indexes that are
 * looked up by name in the lists already read. Bad input is reported through Fail, and the code
 * after a Fail relies on it not returning. The EntryError that results is rethrown as an
 * AnimatorControllerError, so a half-built controller never leaves the parser.
 */
#include "engine/animation/animator_controller.hpp"

#include "engine/animation/json_entry.hpp"
#include "engine/animation/parsed_file_cache.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <map>

namespace sky {

// The words match the ones ReadParameters accepts in "type", so a new parameter type needs an
// entry in both places.
const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    }
    // Reached only by a value outside the enum. Without a default label in the switch, compilers
    // can still warn about a missing case.
    return "?";
}

// Exact, case-sensitive scan from the front, giving -1 when nothing matches. ReadStates refuses
// duplicates, so the first match is the only one. The index stays valid because states are only
// ever appended while parsing.
int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// Works like FindState and likewise gives -1 for an unknown name. ReadParameters uses it to refuse
// duplicates, ReadCondition to turn a name into an index.
int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

using anim::Entry;

// Fills c.parameters in file order; a file without the key simply has none. Conditions refer to
// parameters by their position in this list, so the order must not change once transitions are
// read.
void ReadParameters(const Entry& top, AnimatorController& c) {
    if (!top.Has("parameters")) return;
    Entry list = top.At("parameters");
    list.ExpectArray();
    for (std::size_t i = 0; i < list.Json().size(); ++i) {
        Entry p = list.Item(i);
        p.AllowKeys({"name", "type", "default"});
        AnimatorParameter ap;
        ap.name = p.RequiredString("name");
        // The new parameter is not in the list yet, so a hit here can only be an earlier one with
        // the same name.
        if (c.FindParameter(ap.name) >= 0) p.Fail("a second parameter named \"" + ap.name + "\"");
        std::string type = p.RequiredString("type");
        if (type == "trigger") ap.type = AnimatorParameterType::Trigger;
        else if (type == "bool") ap.type = AnimatorParameterType::Bool;
        else if (type == "float") ap.type = AnimatorParameterType::Float;
        else if (type == "int") ap.type = AnimatorParameterType::Int;
        else p.At("type").Fail("expected \"trigger\", \"bool\", \"float\" or \"int\", got \"" + type + "\"");
        // Every type shares one double: true becomes 1, false 0, and an int is held exactly.
        // Without "default" the value stays 0. The trigger case has no break because Fail does not
        // return.
        if (p.Has("default")) {
            switch (ap.type) {
            case AnimatorParameterType::Trigger: p.At("default").Fail("a trigger has no default (it starts unset)");
            case AnimatorParameterType::Bool: ap.defaultValue = p.Bool("default", false) ? 1 : 0; break;
            case AnimatorParameterType::Float: ap.defaultValue = p.Number("default", 0); break;
            case AnimatorParameterType::Int: ap.defaultValue = p.Integer("default", 0); break;
            }
        }
        c.parameters.push_back(std::move(ap));
    }
}

// Reads one keyed channel of a transform clip. The timeline's arrays run in parallel: each key
// adds one entry to times, curves and bezierStart and three to values, so the numbers of key 2
// start at values[6]. A push left out for one of them would shift all later keys.
Timeline ReadVec3Keys(const Entry& list) {
    list.ExpectArray();
    if (list.Json().empty()) list.Fail("a timeline needs at least one key");
    Timeline tl;
    tl.width = 3;
    float prev = 0;
    for (std::size_t i = 0; i < list.Json().size(); ++i) {
        Entry key = list.At(i);
        key.AllowKeys({"time", "value", "curve"});
        float t = key.RequiredNumber("time");
        if (t < 0) key.At("time").Fail("time must not be negative");
        // Equal times pass, so two keys may share a moment, as in 0, 0.5, 0.5, 1. Only a step
        // backwards is refused.
        if (t < prev) key.At("time").Fail("keys must be in time order (this one is before the previous key)");
        prev = t;
        if (!key.Has("value")) key.Fail("missing \"value\"");
        Entry v = key.At("value");
        const auto& j = v.Json();
        if (!j.is_array() || j.size() < 2 || j.size() > 3) v.Fail("expected [x, y] or [x, y, z]");
        float xyz[3] = {0, 0, 0};
        for (std::size_t k = 0; k < j.size(); ++k) {
            if (!j[k].is_number()) v.At(k).Fail("expected a number");
            xyz[k] = j[k].get<float>();
        }
        tl.times.push_back(t);
        tl.values.insert(tl.values.end(), xyz, xyz + 3);
        // Each key starts out linear with no Bezier data (-1); the block below changes that only
        // when the key names another curve. This is why its "linear" branch is empty.
        tl.curves.push_back(Timeline::Curve::Linear);
        tl.bezierStart.push_back(-1);
        if (key.Has("curve")) {
            Entry cv = key.At("curve");
            const auto& cj = cv.Json();
            if (cj.is_string() && cj.get<std::string>() == "stepped") tl.curves.back() = Timeline::Curve::Stepped;
            else if (cj.is_string() && cj.get<std::string>() == "linear") {
            } else if (cj.is_array() && cj.size() == 4 && std::all_of(cj.begin(), cj.end(), [](auto& x) { return x.is_number(); })) {
                float cx1 = cj[0].get<float>(), cx2 = cj[2].get<float>();
                // Keeping both control times within 0..1 stops the curve from turning back in
                // time, so each moment has a single value. The second and fourth numbers are left
                // free, which lets a curve overshoot.
                if (cx1 < 0 || cx1 > 1 || cx2 < 0 || cx2 > 1)
                    cv.Fail("the control points' times (first and third numbers) must lie in 0..1");
                tl.curves.back() = Timeline::Curve::Bezier;
                tl.AddBezier(cx1, cj[1].get<float>(), cx2, cj[3].get<float>());
            } else {
                cv.Fail("expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
            }
        }
    }
    return tl;
}

// Fills the state's clip from whichever of the three kinds is present. A state with none is
// accepted and keeps Kind::None, and it can still carry events, since those are read separately at
// the end.
void ReadClip(const Entry& s, AnimatorState& st) {
    // Each Has counts as 0 or 1, so the sum is the number of kinds given.
    int kinds = s.Has("skeleton") + s.Has("sprite") + s.Has("transform");
    if (kinds > 1) s.Fail("a state plays one of \"skeleton\", \"sprite\" or \"transform\", not several");
    AnimatorClip& clip = st.clip;
    if (s.Has("skeleton")) {
        Entry e = s.At("skeleton");
        e.AllowKeys({"animation", "loop", "track"});
        clip.kind = AnimatorClip::Kind::Skeleton;
        clip.animation = e.RequiredString("animation");
        clip.loop = e.Bool("loop", true);
        clip.track = e.Integer("track", 0);
        if (clip.track < 0 || clip.track > 15) e.At("track").Fail("tracks are numbered 0 to 15");
    } else if (s.Has("sprite")) {
        Entry e = s.At("sprite");
        e.AllowKeys({"frames", "frameRate", "loop"});
        clip.kind = AnimatorClip::Kind::Sprite;
        if (!e.Has("frames")) e.Fail("missing \"frames\"");
        Entry frames = e.At("frames");
        frames.ExpectArray();
        if (frames.Json().empty()) frames.Fail("a sprite clip needs at least one frame");
        for (std::size_t i = 0; i < frames.Json().size(); ++i) {
            const auto& f = frames.Json()[i];
            // null is a frame with no picture: a burst that ends in nothing.
            if (f.is_null()) {
                // An empty path stands for the blank frame. Empty strings in the file are refused
                // below, so null is the only way to write one.
                clip.frames.emplace_back();
                continue;
            }
            if (!f.is_string() || f.get<std::string>().empty()) frames.At(i).Fail("expected a picture path or null");
            clip.frames.push_back(f.get<std::string>());
        }
        clip.frameRate = e.Number("frameRate", 12);
        if (clip.frameRate <= 0) e.At("frameRate").Fail("must be greater than 0");
        clip.loop = e.Bool("loop", true);
        // The frame rate was checked to be above 0 first, so the division is sound. Six frames at
        // 12 per second last 0.5 seconds, and null frames count like the others.
        clip.length = static_cast<float>(clip.frames.size()) / clip.frameRate;
    } else if (s.Has("transform")) {
        Entry e = s.At("transform");
        e.AllowKeys({"position", "rotation", "scale", "length", "loop"});
        clip.kind = AnimatorClip::Kind::Transform;
        if (!e.Has("position") && !e.Has("rotation") && !e.Has("scale"))
            e.Fail("a transform clip keys at least one of \"position\", \"rotation\" or \"scale\"");
        // Finds the latest key over all three channels; an absent channel has no times and is
        // skipped. Keys ending at 0.4 and 0.8 give 0.8, which becomes the length unless the file
        // sets one. An explicit "length" of 1 is then accepted, while 0.5 would cut off keys and
        // fails.
        float last = 0;
        if (e.Has("position")) clip.position = ReadVec3Keys(e.At("position"));
        if (e.Has("rotation")) clip.rotation = ReadVec3Keys(e.At("rotation"));
        if (e.Has("scale")) clip.scale = ReadVec3Keys(e.At("scale"));
        for (const Timeline* tl : {&clip.position, &clip.rotation, &clip.scale})
            if (!tl->times.empty()) last = std::max(last, tl->times.back());
        clip.length = last;
        if (e.Has("length")) {
            clip.length = e.Number("length", 0);
            if (clip.length < last) e.At("length").Fail("shorter than the clip's last key");
        }
        clip.loop = e.Bool("loop", true);
    }
    // Event times must not decrease, which keeps the list sorted as AnimatorClip promises; several
    // events may share a time. They are not compared with the clip's length, which for a skeleton
    // clip is not known here.
    if (s.Has("events")) {
        Entry list = s.At("events");
        list.ExpectArray();
        float prev = 0;
        for (std::size_t i = 0; i < list.Json().size(); ++i) {
            Entry ev = list.Item(i);
            ev.AllowKeys({"time", "name", "int", "float", "string"});
            float t = ev.RequiredNumber("time");
            if (t < 0) ev.At("time").Fail("time must not be negative");
            if (t < prev) ev.At("time").Fail("events must be in time order");
            prev = t;
            clip.events.push_back(AnimatorClip::Event{t, ev.RequiredString("name"), ev.Integer("int", 0),
                                                      ev.Number("float", 0), ev.String("string", "")});
        }
    }
}

// Reads the states in file order, each complete with its clip but with an empty transitions list,
// which ReadTransitions fills later.
void ReadStates(const Entry& top, AnimatorController& c) {
    if (!top.Has("states")) top.Fail("missing \"states\"");
    Entry list = top.At("states");
    list.ExpectArray();
    if (list.Json().empty()) list.Fail("a controller needs at least one state");
    for (std::size_t i = 0; i < list.Json().size(); ++i) {
        Entry s = list.Item(i);
        s.AllowKeys({"name", "tag", "speed", "skeleton", "sprite", "transform", "events"});
        AnimatorState st;
        st.name = s.RequiredString("name");
        // ReadTransitions takes "*" in "from" as any state, so a state of that name could never be
        // named as a source.
        if (st.name == "*") s.At("name").Fail("\"*\" stands for any state and cannot name one");
        if (c.FindState(st.name) >= 0) s.Fail("a second state named \"" + st.name + "\"");
        st.tag = s.String("tag", "");
        st.speed = s.Number("speed", 1);
        if (st.speed < 0) s.At("speed").Fail("must not be negative");
        ReadClip(s, st);
        if (st.clip.kind == AnimatorClip::Kind::Transform) c.animatesTransform = true;
        c.states.push_back(std::move(st));
    }
    // Looked up after the loop so that it may name any state in the file. Without the key the
    // index stays 0, the first state, which exists because an empty list was refused.
    if (top.Has("defaultState")) {
        std::string d = top.RequiredString("defaultState");
        c.defaultState = c.FindState(d);
        if (c.defaultState < 0) top.At("defaultState").Fail("no state named \"" + d + "\"");
    }
}

// Resolves the parameter's name to an index and checks that the test suits its type, so a mismatch
// shows up at load time rather than as a transition that never fires.
AnimatorCondition ReadCondition(const Entry& e, const AnimatorController& c) {
    e.AllowKeys({"parameter", "equals", "notEquals", "greater", "less"});
    std::string name = e.RequiredString("parameter");
    AnimatorCondition cond;
    cond.parameter = c.FindParameter(name);
    if (cond.parameter < 0) e.At("parameter").Fail("no parameter named \"" + name + "\"");
    const AnimatorParameter& p = c.parameters[static_cast<std::size_t>(cond.parameter)];
    int tests = e.Has("equals") + e.Has("notEquals") + e.Has("greater") + e.Has("less");
    if (tests > 1) e.Fail("a condition makes one test: \"equals\", \"notEquals\", \"greater\" or \"less\"");
    switch (p.type) {
    case AnimatorParameterType::Trigger:
        // A trigger's condition is only whether it is set, so even a single comparison key is an
        // error.
        if (tests) e.Fail("\"" + name + "\" is a trigger: its condition is just {\"parameter\": \"" + name + "\"}");
        cond.kind = AnimatorCondition::Kind::Trigger;
        break;
    case AnimatorParameterType::Bool:
        if (!e.Has("equals") || tests != 1)
            e.Fail("\"" + name + "\" is a bool: test it with \"equals\": true or false");
        cond.kind = AnimatorCondition::Kind::Equals;
        // Stored as 1 or 0, the same form ReadParameters gives a bool's default.
        cond.value = e.Bool("equals", false) ? 1 : 0;
        break;
    case AnimatorParameterType::Float:
        // Floats get their own check and then share the int code. Having passed it, a float has
        // exactly one of "greater" or "less", so the int message below is never shown for one.
        if (tests != 1 || e.Has("equals") || e.Has("notEquals"))
            e.Fail("\"" + name + "\" is a float: test it with \"greater\" or \"less\"");
        [[fallthrough]];
    case AnimatorParameterType::Int:
        if (tests != 1) e.Fail("\"" + name + "\" is an int: test it with \"equals\", \"notEquals\", \"greater\" or \"less\"");
        if (e.Has("greater")) {
            cond.kind = AnimatorCondition::Kind::Greater;
            // Read as a number even for an int, so an int can be tested against 2.5. "equals" and
            // "notEquals" are read as integers.
            cond.value = e.Number("greater", 0);
        } else if (e.Has("less")) {
            cond.kind = AnimatorCondition::Kind::Less;
            cond.value = e.Number("less", 0);
        } else if (e.Has("equals")) {
            cond.kind = AnimatorCondition::Kind::Equals;
            cond.value = e.Integer("equals", 0);
        } else {
            cond.kind = AnimatorCondition::Kind::NotEquals;
            cond.value = e.Integer("notEquals", 0);
        }
        break;
    }
    return cond;
}

void ReadTransitions(const Entry& top, AnimatorController& c) {
    if (!top.Has("transitions")) return;
    Entry list = top.At("transitions");
    list.ExpectArray();
    for (std::size_t i = 0; i < list.Json().size(); ++i) {
        Entry t = list.At(i);
        t.AllowKeys({"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration",
                     "canTransitionToSelf"});
        AnimatorTransition tr;
        std::string from = t.RequiredString("from");
        std::string to = t.RequiredString("to");
        // With "*" the index keeps its initial -1, which further down files the transition under
        // anyStateTransitions.
        if (from != "*") {
            tr.from = c.FindState(from);
            if (tr.from < 0) t.At("from").Fail("no state named \"" + from + "\"");
        }
        tr.to = c.FindState(to);
        if (tr.to < 0) t.At("to").Fail("no state named \"" + to + "\"");
        if (t.Has("conditions")) {
            Entry conds = t.At("conditions");
            conds.ExpectArray();
            for (std::size_t k = 0; k < conds.Json().size(); ++k) tr.conditions.push_back(ReadCondition(conds.At(k), c));
        }
        // Giving "exitTime" alone turns the wait on, and "hasExitTime": true alone waits for the
        // default of 1, one full cycle. An explicit false wins over a given "exitTime", and the
        // transition then needs conditions.
        tr.hasExitTime = t.Bool("hasExitTime", t.Has("exitTime"));
        tr.exitTime = t.Number("exitTime", 1);
        if (tr.exitTime < 0) t.At("exitTime").Fail("must not be negative");
        tr.duration = t.Number("duration", 0);
        if (tr.duration < 0) t.At("duration").Fail("must not be negative");
        tr.fixedDuration = t.Bool("fixedDuration", true);
        tr.canTransitionToSelf = t.Bool("canTransitionToSelf", false);
        if (!tr.hasExitTime && tr.conditions.empty())
            t.Fail("a transition with neither conditions nor an exit time would be taken every frame");
        // The index is taken before the push, so it is the slot the transition is about to get.
        // Appending while walking the file leaves both kinds of list in file order, which is the
        // order of priority.
        int index = static_cast<int>(c.transitions.size());
        if (tr.from < 0) c.anyStateTransitions.push_back(index);
        else c.states[static_cast<std::size_t>(tr.from)].transitions.push_back(index);
        c.transitions.push_back(std::move(tr));
    }
}

} // namespace

// Only EntryError is converted; any other exception passes through unchanged. On a throw the
// shared pointer frees whatever had been built so far.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& j, const std::string& file) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    try {
        Entry top(j, file, "");
        top.AllowKeys({"parameters", "states", "transitions", "defaultState"});
        ReadParameters(top, *c);
        ReadStates(top, *c);
        ReadTransitions(top, *c);
    } catch (const anim::EntryError& e) {
        throw AnimatorControllerError(e.what());
    }
    return c;
}

namespace {
// A function-local static is built on first use, so it is ready even if called during another
// file's static initialisation. Loading and clearing both go through this one instance.
ParsedFileCache<AnimatorController, AnimatorControllerError>& Cache() {
    static ParsedFileCache<AnimatorController, AnimatorControllerError> cache;
    return cache;
}
} // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path, std::string& error) {
    return Cache().Load(path, "animator controller", &ParseAnimatorController, error);
}

// An Animator that still holds a controller keeps it alive through its shared pointer, so clearing
// does not pull it away mid-use.
void ClearAnimatorControllerCache() { Cache().Clear(); }

} // namespace sky
