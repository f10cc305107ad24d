/*
 * Writes a played run to a JSON file and reads it back for a replay. Recorder takes the run's
 * settings in Begin, gathers frame times and input events in Frame, and puts them on disk in
 * Write. ReadRecording checks such a file and fills a Recording, whose settings ApplyRecordedRun
 * then copies over the options. The key names and event type names are the contract between both
 * halves, so a change on one side needs the same change on the other.
 */
#include "app/record.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace sky::app {

using nlohmann::json;

namespace {

// Written into each file and compared for equality on reading, so raising it makes ReadRecording
// refuse the recordings made before.
constexpr int kFormat = 1;

// These names are the ones ReadRecording compares against; a name it does not know makes the whole
// recording fail.
const char* TypeName(InputEvent::Type t) {
    switch (t) {
    case InputEvent::Type::Down: return "down";
    case InputEvent::Type::Move: return "move";
    case InputEvent::Type::Up: return "up";
    case InputEvent::Type::Key: return "key";
    }
    return "key";
}

bool ReadText(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

// The scene and size are passed apart from the options because they are what the run really used:
// the options' scene may be empty, and the surface has its own size. A new setting must also be
// added to ReadRecording's checks and to ApplyRecordedRun.
void Recorder::Begin(const RunOptions& o, const std::string& scene, int width, int height) {
    run_ = {{"scene", scene},         {"seed", o.seed},       {"width", width},
            {"height", height},         {"helicopter", o.helicopter}, {"lang", o.lang},
            {"assetType", o.assetType}, {"exportType", o.exportType}, {"offline", o.offline}};
    frameTimes_.clear();
    // An empty array rather than null, so that a run without any input still writes a list, which
    // ReadRecording insists on.
    events_ = json::array();
}

// The frame time is kept even when no input came, because a replay ends after as many frames as
// there are times. Events go into one flat list and are not tied to a frame index; their own time
// "t" places them.
void Recorder::Frame(float dt, const std::vector<InputEvent>& delivered) {
    frameTimes_.push_back(dt);
    for (const InputEvent& e : delivered) {
        json j = {{"t", e.time}, {"type", TypeName(e.type)}};
        if (e.type == InputEvent::Type::Key) {
            j["key"] = e.key;
        } else {
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            j["finger"] = e.finger;
        }
        events_.push_back(std::move(j));
    }
}

bool Recorder::Write(const std::string& file, std::string& error) const {
    // Frame times are floats: written as such (shortest text that reads back to the same float), so
    // the replay's clock adds up to the bit.
    json times = json::array();
    for (float dt : frameTimes_) times.push_back(dt);
    json doc = {{"recording", kFormat}, {"run", run_}, {"frameTimes", std::move(times)}, {"events", events_}};
    // The text goes to a neighbour file first, so an earlier recording under this name stays in
    // place while the new one is written. Being in the same folder, it can be renamed without
    // crossing file systems.
    const std::string tmp = file + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        if (!out) {
            error = "--record: cannot write '" + file + "'";
            return false;
        }
        // Bytes that are not UTF-8 are replaced, since dump would otherwise throw on them.
        out << doc.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        if (!out.good()) {
            error = "--record: writing '" + file + "' failed";
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::remove(tmp.c_str());
        error = "--record: cannot write '" + file + "': " + ec.message();
        return false;
    }
    return true;
}

// Only the presence of "recording" counts here, not its value. A file with another format number
// is thus still taken for a recording and gets ReadRecording's message about it, instead of being
// loaded as an input script. An unreadable file counts as no recording.
bool IsRecordingFile(const std::string& file) {
    std::string text;
    if (!ReadText(file, text)) return false;
    json j = json::parse(text, nullptr, false);
    return j.is_object() && j.contains("recording");
}

bool ReadRecording(const std::string& file, Recording& out, std::string& error) {
    std::string text;
    if (!ReadText(file, text)) {
        error = file + ": cannot read the recording";
        return false;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file + ": not a recording (malformed JSON)";
        return false;
    }
    // The type is tested before the value is fetched, because get throws on a wrong type; the
    // checks further down keep the same order.
    if (!j.contains("recording") || !j["recording"].is_number_integer() || j["recording"].get<long long>() != kFormat) {
        error = file + ": \"recording\" must be " + std::to_string(kFormat) + " (a recording made by another version?)";
        return false;
    }
    if (!j.contains("run") || !j["run"].is_object()) {
        error = file + ": needs the object \"run\"";
        return false;
    }
    // The object is const, so looking up a missing key with [] is not allowed; contains has to
    // come first.
    const json& run = j["run"];
    auto text_of = [&](const char* k) { return run.contains(k) && run[k].is_string(); };
    for (const char* k : {"scene", "helicopter", "lang", "assetType", "exportType"})
        if (!text_of(k)) {
            error = file + ": run: \"" + std::string(k) + "\" must be a text";
            return false;
        }
    for (const char* k : {"width", "height"})
        if (!run.contains(k) || !run[k].is_number_integer() || run[k].get<long long>() < 64 || run[k].get<long long>() > 16384) {
            error = file + ": run: \"" + std::string(k) + "\" must be a whole number of pixels from 64 to 16384";
            return false;
        }
    // The parser marks whole numbers without a minus sign as unsigned, so 7 passes while -7 and
    // 7.5 are refused.
    if (!run.contains("seed") || !run["seed"].is_number_unsigned()) {
        error = file + ": run: \"seed\" must be a whole number";
        return false;
    }
    if (!run.contains("offline") || !run["offline"].is_boolean()) {
        error = file + ": run: \"offline\" must be true or false";
        return false;
    }
    if (!j.contains("frameTimes") || !j["frameTimes"].is_array()) {
        error = file + ": needs the list \"frameTimes\"";
        return false;
    }
    // Up to here a failure leaves the caller's recording untouched; from here on it may be left
    // half filled, so it is of use only after a true result.
    out = {};
    out.run = run;
    const json& times = j["frameTimes"];
    for (std::size_t i = 0; i < times.size(); ++i) {
        const json& t = times[i];
        // Anything but a number becomes -1 and fails the range check; 0 and 60 themselves are
        // accepted.
        double v = t.is_number() ? t.get<double>() : -1;
        if (!t.is_number() || !std::isfinite(v) || v < 0 || v > 60) {
            error = file + ": frameTimes " + std::to_string(i) + ": expected seconds from 0 to 60, not " + t.dump();
            return false;
        }
        // Each time was a float when recorded, so narrowing the double gives that same float back.
        out.frameTimes.push_back(static_cast<float>(v));
    }
    if (!j.contains("events") || !j["events"].is_array()) {
        error = file + ": needs the list \"events\"";
        return false;
    }
    const json& events = j["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const json& ev = events[i];
        std::string at = file + ": events " + std::to_string(i) + ": ";
        if (!ev.is_object() || !ev.contains("t") || !ev["t"].is_number() || !std::isfinite(ev["t"].get<double>()) ||
            !ev.contains("type") || !ev["type"].is_string()) {
            error = at + "needs a number \"t\" and a text \"type\"";
            return false;
        }
        InputEvent e;
        e.time = ev["t"].get<double>();
        std::string type = ev["type"].get<std::string>();
        if (type == "down") e.type = InputEvent::Type::Down;
        else if (type == "move") e.type = InputEvent::Type::Move;
        else if (type == "up") e.type = InputEvent::Type::Up;
        else if (type == "key") e.type = InputEvent::Type::Key;
        else {
            error = at + "unknown type \"" + type + "\" (down, move, up or key)";
            return false;
        }
        if (e.type == InputEvent::Type::Key) {
            if (!ev.contains("key") || !ev["key"].is_string()) {
                error = at + "a key event needs a text \"key\"";
                return false;
            }
            e.key = ev["key"].get<std::string>();
        } else {
            // The finger is tested as a long long, so a huge number is refused here rather than
            // cut down to fit the int below.
            if (!ev.contains("x") || !ev["x"].is_number() || !ev.contains("y") || !ev["y"].is_number() ||
                !ev.contains("finger") || !ev["finger"].is_number_integer() || ev["finger"].get<long long>() < 0 ||
                ev["finger"].get<long long>() > 1000) {
                error = at + "a finger event needs numbers \"x\", \"y\" and a \"finger\" from 0 to 1000";
                return false;
            }
            e.position = Vec2(ev["x"].get<float>(), ev["y"].get<float>());
            e.finger = ev["finger"].get<int>();
        }
        out.events.push_back(std::move(e));
    }
    return true;
}

// Fetches without checking, so the recording must come from a ReadRecording that returned true.
// Options it does not name, such as the report file or headless, stay as the command line gave
// them.
void ApplyRecordedRun(const Recording& rec, RunOptions& o) {
    const json& r = rec.run;
    o.scene = r["scene"].get<std::string>();
    o.seed = r["seed"].get<std::uint64_t>();
    o.width = r["width"].get<int>();
    o.height = r["height"].get<int>();
    o.helicopter = r["helicopter"].get<std::string>();
    o.lang = r["lang"].get<std::string>();
    o.assetType = r["assetType"].get<std::string>();
    o.exportType = r["exportType"].get<std::string>();
    o.offline = r["offline"].get<bool>();
}

} // namespace sky::app
