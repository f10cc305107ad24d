/*
 * Samples chosen fields of live objects into a CSV file, one row per call. Open fixes the list of
 * watches and writes the header, Sample then asks Read for each field in that order, and Close
 * ends the file. The watch list, the last values and the warning flags share one index. A value
 * once seen stays available through LastValues, even after its object has gone or the file is
 * closed.
 */
#include "app/watch.hpp"

#include "engine/core/log.hpp"

namespace sky::app {

namespace {

struct PathSaver : SaveContext {
    std::string PathOf(const GameObject* go) override { return go ? go->Path() : ""; }
};

Json Vec3Json(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// The transform is not a reflected component, but it is what authors watch most.
bool ReadTransform(const Transform& t, const std::string& field, Json& out) {
    if (field == "position") out = Vec3Json(t.Position());
    else if (field == "localPosition") out = Vec3Json(t.LocalPosition());
    else if (field == "eulerAngles") out = Vec3Json(t.EulerAngles());
    else if (field == "localEulerAngles") out = Vec3Json(t.LocalEulerAngles());
    else if (field == "localScale") out = Vec3Json(t.LocalScale());
    else if (field == "lossyScale") out = Vec3Json(t.LossyScale());
    else return false;
    return true;
}

// A cell with a comma, quote or line break is wrapped in quotes and its own quotes are doubled:
// the JSON text "red", quotes included, becomes """red""".
std::string CsvCell(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

} // namespace

Json FieldWatch::Read(Engine& engine, const WatchedField& watch, std::string& why) {
    GameObject* go = engine.Find(watch.objectPath);
    if (!go) {
        why = "no active object '" + watch.objectPath + "'";
        return nullptr;
    }
    // Returns either way, so the name Transform never reaches the component lookup below.
    if (watch.componentType == "Transform") {
        Json v;
        if (ReadTransform(go->GetTransform(), watch.field, v)) return v;
        why = "Transform has no field '" + watch.field + "'";
        return nullptr;
    }
    Component* c = go->GetComponent(watch.componentType);
    if (!c) {
        why = "'" + watch.objectPath + "' has no " + watch.componentType;
        return nullptr;
    }
    const FieldInfo* f = c->Type().FindField(watch.field);
    if (!f) {
        why = watch.componentType + " has no field '" + watch.field + "'";
        return nullptr;
    }
    PathSaver saver;
    return f->write(c, saver);
}

bool FieldWatch::Open(const std::string& csvPath, const std::vector<WatchedField>& fields, std::string& error) {
    fields_ = fields;
    // Null marks a watch as not seen yet. Both lists must be as long as fields_, because Sample
    // indexes them without a check.
    last_.assign(fields.size(), nullptr);
    warned_.assign(fields.size(), false);
    out_.open(csvPath, std::ios::trunc);
    if (!out_) {
        error = "cannot write the watch file '" + csvPath + "'";
        return false;
    }
    out_ << "step,gameTime";
    for (auto& s : fields_) out_ << ',' << CsvCell(s.text);
    out_ << '\n';
    return true;
}

void FieldWatch::Sample(Engine& engine) {
    if (!out_.is_open()) return;
    out_ << Time::FixedStepCount() << ',' << Json(Time::GameTime()).dump();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        std::string why;
        Json v = Read(engine, fields_[i], why);
        // Written before the null test, so a missing value leaves an empty cell and later columns
        // stay in place.
        out_ << ',';
        if (v.is_null()) {
            if (!warned_[i]) Log::Warning("--watch " + fields_[i].text + ": " + why);
            warned_[i] = true;
            continue;
        }
        last_[i] = v;
        // Invalid UTF-8 is replaced here, where the default handler would throw and end the
        // sampling.
        out_ << CsvCell(v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    out_ << '\n';
}

void FieldWatch::Close() {
    if (out_.is_open()) out_.close();
}

Json FieldWatch::LastValues() const {
    Json j = Json::object();
    // Two watches with the same text share one key, and the later one wins.
    for (std::size_t i = 0; i < fields_.size(); ++i) j[fields_[i].text] = last_[i];
    return j;
}

} // namespace sky::app
