/*
 * Turns the authored settings of Water components into generated JSON: surface fields, a mesh, two
 * colliders and child trigger objects. BuildFile reads and parses a file, BuildAll works on a copy
 * of the data, Walk descends through the object tree, and BuildWater loads one component into a
 * real Water, builds it and writes the results back. Print then gives the text that BuildFile
 * compares with the bytes it read, to decide whether to write. The template lookup is shared
 * state: BuildAll sets it before walking, and ToolContext consults it when asked about a template.
 */
#include "tools/waterbuild/waterbuild.hpp"

#include "engine/core/data.hpp"
#include "engine/core/resources.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/water/Water.hpp"
#include "game/water/WaterDetector.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace waterbuild {
namespace {

// Whether a template exists, for the Water's _Splash.
std::function<bool(const std::string&)> g_templateExists;

// Used while a single Water is read outside a running scene. Object lookups give null, every asset
// counts as present and warnings are dropped; only template names are really checked.
class ToolContext : public sky::LoadContext {
public:
    void Defer(std::function<void()> fn) override { deferred.push_back(std::move(fn)); }
    sky::GameObject* FindObject(const std::string&) override { return nullptr; }
    bool TemplateExists(const std::string& name) override {
        if (g_templateExists) return g_templateExists(name);
        return sky::Resources::Instance().Exists(sky::DataLoader::TemplatePath(name), {".json"});
    }
    bool AssetExists(const std::string&) override { return true; }
    void Warn(const std::string&) override {}
    std::vector<std::function<void()>> deferred;
};

// Generated numbers are kept to five decimals: enough for a surface drawn in pixels, and short
// lines in the file. Whole numbers stay whole.
void Round(sky::Json& j) {
    if (j.is_number_float()) {
        // 0.1234567 becomes 12345.67, rounds to 12346 and ends as 0.12346. Integers never get
        // here, so they keep their form.
        double r = std::round(j.get<double>() * 1e5) / 1e5;
        if (r == 0) r = 0; // no "-0.0"
        j = r;
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) Round(e);
    }
}

Json ToOrdered(const sky::Json& j) { return Json::parse(j.dump()); }

Json* FindComponent(Json& components, const std::string& type) {
    for (auto& c : components)
        if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
}

// Inserts a missing component just after position `after`, or at the end if the list is shorter.
// An existing one stays where it is, with its other fields. Insertion can move the elements, so
// references taken earlier must not be used afterwards.
Json& EnsureComponent(Json& components, const std::string& type, std::size_t after) {
    if (Json* c = FindComponent(components, type)) return *c;
    Json fresh = Json::object();
    fresh["type"] = type;
    const std::size_t at = std::min(after + 1, components.size());
    components.insert(components.begin() + static_cast<long>(at), fresh);
    return components[at];
}

// Goes through the same registry that BuildWater reads with, and replaces only this one key in the
// entry. An unregistered name is a mistake in this tool, not in the file, hence the exception.
template <class C> void WriteField(Json& entry, const C& component, const char* name) {
    struct NoSave : sky::SaveContext {
        std::string PathOf(const sky::GameObject*) override { return ""; }
    } ctx;
    const sky::FieldInfo* f = sky::ComponentRegistry::TypeOf<C>().FindField(name);
    if (!f) throw std::logic_error(std::string("no field ") + name);
    sky::Json v = f->write(&component, ctx);
    Round(v);
    entry[name] = ToOrdered(v);
}

void SetEnabled(Json& entry, bool on) {
    if (on) entry.erase("enabled");
    else entry["enabled"] = false;
}

// Builds the first Water component of the object; an object without one succeeds untouched. Walk
// has already checked that `components` exists and is an array, so the lookup below doesn't add a
// key.
bool BuildWater(Json& object, const std::string& path, int& waters, std::string& error) {
    Json& components = object["components"];
    std::size_t index = 0;
    Json* entry = nullptr;
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].is_object() && components[i].value("type", std::string()) == "Water") {
            entry = &components[i];
            index = i;
            break;
        }
    if (!entry) return true;

    Water water;
    const sky::ComponentType& type = sky::ComponentRegistry::TypeOf<Water>();
    ToolContext ctx;
    for (auto it = entry->begin(); it != entry->end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        const sky::FieldInfo* f = type.FindField(it.key());
        if (!f) {
            error = path + ": Water: " + it.key() + ": no such field";
            return false;
        }
        try {
            f->read(&water, sky::Json::parse(it.value().dump()), ctx);
        } catch (const sky::FieldError& e) {
            error = path + ": Water: " + it.key() + ": " + e.what();
            return false;
        }
    }
    // Deferred work may depend on fields read later in the loop, so it waits until here, and runs
    // before the settings are checked.
    for (auto& d : ctx.deferred) d();
    auto issues = water.CheckSettings(false);
    if (!issues.empty()) {
        error = path + ": Water: " + issues.front().field + ": " + issues.front().problem;
        return false;
    }

    // Fills the water's own lists as well as returning `built`, so the WriteField calls below must
    // come after it.
    Water::BuildResult built = water.BuildSurface();
    // Everything is made first and put into the object only once all of it worked.
    Json newEntry = *entry;
    for (const char* name : {"_NodeXs", "_NodeYs", "_Velocities", "_Accelerations", "_Tops", "_Bottoms", "_Vectors",
                             "_ColliderPoints"})
        WriteField(newEntry, water, name);

    Json newComponents = components;
    // Put in before the insertions below, which go after `index`, so the Water keeps its place.
    // With a Water alone at 0, fresh mesh, box and polygon entries land at 1, 2 and 3.
    newComponents[index] = newEntry;
    {
        sky::MeshRenderer mesh;
        sky::Mesh m;
        m.vertices = water._Vectors;
        m.uv = built.uv;
        m.colors = built.colors;
        m.triangles = built.triangles;
        mesh.SetMesh(std::move(m));
        Json& e = EnsureComponent(newComponents, "MeshRenderer", index);
        for (const char* name : {"vertices", "uv", "colors", "triangles"}) WriteField(e, mesh, name);
    }
    {
        sky::BoxCollider2D box;
        box.SetTrigger(true);
        box.SetSize(built.boxSize);
        Json& e = EnsureComponent(newComponents, "BoxCollider2D", index + 1);
        // The offset is never set here, so the default of a new collider replaces whatever the
        // entry held.
        for (const char* name : {"isTrigger", "offset", "size"}) WriteField(e, box, name);
        SetEnabled(e, built.boxCollider);
    }
    {
        sky::PolygonCollider2D poly;
        poly.SetTrigger(true);
        if (built.polygonCollider) poly.SetPoints(water._ColliderPoints);
        Json& e = EnsureComponent(newComponents, "PolygonCollider2D", index + 2);
        WriteField(e, poly, "isTrigger");
        // An unused polygon stays in the list, disabled and without its old outline.
        if (built.polygonCollider) WriteField(e, poly, "points");
        else e.erase("points");
        SetEnabled(e, built.polygonCollider);
    }

    // Column triggers: the old ones go (keeping the hit factor a designer set on them), fresh ones
    // follow the object's other children.
    Json children = object.contains("children") && object["children"].is_array() ? object["children"] : Json::array();
    Json kept = Json::array();
    Json detector = Json::object();
    detector["type"] = "WaterDetector";
    bool hitTaken = false;
    for (auto& c : children) {
        // Any child with this name counts as generated, whatever its components. The first hitS
        // found among them goes to all the new triggers; later ones are dropped.
        if (c.is_object() && c.value("name", std::string()) == "Trigger") {
            if (!hitTaken && c.contains("components") && c["components"].is_array())
                if (Json* d = FindComponent(c["components"], "WaterDetector"); d && d->contains("hitS")) {
                    detector["hitS"] = (*d)["hitS"];
                    hitTaken = true;
                }
            continue;
        }
        kept.push_back(c);
    }
    for (auto& t : built.triggers) {
        Json c = Json::object();
        c["name"] = "Trigger";
        if (object.contains("layer")) c["layer"] = object["layer"];
        sky::Json pos = sky::Json::array({t.position.x, t.position.y, t.position.z});
        // The column width is stored as the x scale; the box added below carries no size.
        sky::Json scale = sky::Json::array({t.width, 1.0, 1.0});
        Round(pos);
        Round(scale);
        c["position"] = ToOrdered(pos);
        c["scale"] = ToOrdered(scale);
        Json box = Json::object();
        box["type"] = "BoxCollider2D";
        box["isTrigger"] = true;
        c["components"] = Json::array({box, detector});
        kept.push_back(c);
    }

    // Must come before the children are changed: `components` refers into `object`, and adding a
    // key to an ordered_json object can move its values.
    components = std::move(newComponents);
    if (kept.empty()) object.erase("children");
    else object["children"] = std::move(kept);
    ++waters;
    return true;
}

// An object is built before its children are visited, so the walk also passes through the triggers
// just made, which hold no Water. The path, such as "Lake/Pool", only serves error messages.
bool Walk(Json& object, const std::string& parentPath, int& waters, std::string& error) {
    if (!object.is_object()) return true;
    const std::string name = object.contains("name") && object["name"].is_string() ? object["name"].get<std::string>()
                             : object.contains("template") && object["template"].is_string() ? object["template"].get<std::string>()
                                                                                              : "?";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (object.contains("components")) {
        if (!object["components"].is_array()) {
            error = path + ": components: expected a list";
            return false;
        }
        if (!BuildWater(object, path, waters, error)) return false;
    }
    if (object.contains("children") && object["children"].is_array())
        for (auto& c : object["children"])
            if (!Walk(c, path, waters, error)) return false;
    return true;
}

void PrintValue(const Json& j, int indent, std::string& out);

// Serves both as output and as the measure of whether a value fits on one line. It recurses by
// hand to get a space after each comma and colon.
std::string Compact(const Json& j) {
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) s += ", ";
            first = false;
            s += Json(it.key()).dump() + ": " + Compact(it.value());
        }
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + Compact(j[i]);
        return s + "]";
    }
    return j.dump(-1, ' ', false, Json::error_handler_t::strict);
}

constexpr std::size_t kWidth = 110;

// [1, 2] and [[0, 1], [2, 3]] qualify; a list holding an object or a third level of nesting
// doesn't.
bool Flat(const Json& j) {
    // Lists of numbers, and lists of short lists of numbers (points), wrap like text.
    for (auto& e : j) {
        if (e.is_array()) {
            for (auto& x : e)
                if (x.is_array() || x.is_object()) return false;
        } else if (e.is_object()) {
            return false;
        }
    }
    return true;
}

void PrintValue(const Json& j, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    std::string c = Compact(j);
    // At indent 4, text of up to 106 characters stays on one line. Scalars and empty containers do
    // so at any length.
    if ((!j.is_object() && !j.is_array()) || c.size() + static_cast<std::size_t>(indent) <= kWidth || j.empty()) {
        out += c;
        return;
    }
    if (j.is_array() && Flat(j)) {
        out += "[\n" + inner;
        std::size_t col = inner.size();
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string item = Compact(j[i]) + (i + 1 < j.size() ? "," : "");
            // The 1 is the space before the item: at column 100 a 9-character item just fits, and
            // a 10-character one wraps. A row's first item skips this test, so an overlong one
            // can't leave empty rows.
            if (col > inner.size() && col + 1 + item.size() > kWidth) {
                out += "\n" + inner;
                col = inner.size();
            } else if (col > inner.size()) {
                out += " ";
                ++col;
            }
            out += item;
            col += item.size();
        }
        out += "\n" + pad + "]";
        return;
    }
    if (j.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += inner;
            PrintValue(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
        return;
    }
    out += "{\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += inner + Json(it.key()).dump() + ": ";
        PrintValue(it.value(), indent + 2, out);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
}

// The nearest matching folder wins: for res/Prefabs/Lakes/Pool.json the result is the absolute
// path of res. Without a match it's the file's own folder.
fs::path AssetsRootFor(const fs::path& file) {
    for (fs::path p = fs::absolute(file).parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (p.filename() == "Scenes" || p.filename() == "Prefabs") return p.parent_path();
    return fs::absolute(file).parent_path();
}

} // namespace

// The lookup is replaced on every call, a null one included, so an earlier caller's doesn't
// linger. After a failure `waters` may already be above zero, although `data` is unchanged.
bool BuildAll(Json& data, int& waters, std::string& error, const std::function<bool(const std::string&)>& templateExists) {
    g_templateExists = templateExists;
    Json work = data;
    waters = 0;
    if (!work.is_object()) {
        error = "expected a scene {\"objects\": [...]} or a template object";
        return false;
    }
    if (work.contains("objects")) {
        if (!work["objects"].is_array()) {
            error = "objects: expected a list";
            return false;
        }
        for (auto& o : work["objects"])
            if (!Walk(o, "", waters, error)) return false;
    } else if (!Walk(work, "", waters, error)) {
        return false;
    }
    data = std::move(work);
    return true;
}

std::string Print(const Json& data) {
    std::string out;
    PrintValue(data, 0, out);
    return out + "\n";
}

Outcome BuildFile(const std::string& path, bool checkOnly) {
    Outcome o;
    // Binary, so line endings reach the comparison with `after` unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        o.message = path + ": cannot be read";
        return o;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string before = buffer.str();
    Json data;
    try {
        data = Json::parse(before);
    } catch (const Json::parse_error& e) {
        o.message = path + ": not JSON: " + e.what();
        return o;
    }
    // Templates named by a Water's _Splash are looked for under the file's resource root (the
    // folder above its "Scenes" or "Prefabs" folder), as the game looks in its resource folder.
    const fs::path root = AssetsRootFor(path);
    // Captures `root` by value because the global lookup outlives this call. "Splash" is tried as
    // Splash.json, then as Prefabs/Splash.json; a name already starting with "Prefabs/" is tried
    // only once.
    auto exists = [root](const std::string& name) {
        return fs::exists(root / (name + ".json")) ||
               (name.rfind("Prefabs/", 0) != 0 && fs::exists(root / "Prefabs" / (name + ".json")));
    };
    std::string error;
    if (!BuildAll(data, o.waters, error, exists)) {
        o.message = path + ": " + error;
        return o;
    }
    // Returns before printing, so a file without water is never laid out anew.
    if (o.waters == 0) {
        o.ok = true;
        o.message = path + ": no Water objects; nothing written";
        return o;
    }
    const std::string after = Print(data);
    // A difference in layout alone also counts as a change.
    o.changed = after != before;
    o.ok = true;
    if (checkOnly || !o.changed) {
        o.message = path + ": " + std::to_string(o.waters) + " water(s) " + (o.changed ? "out of date" : "up to date");
        return o;
    }
    const fs::path target(path);
    // Lake.json goes to .Lake.json.waterbuild beside it; staying in one folder keeps the rename on
    // one file system.
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".waterbuild");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << after;
        // Buffered data may fail only when it's pushed out, so the flush comes before the test.
        // The end of the block then closes the stream before the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            o.ok = false;
            o.message = path + ": cannot write " + temp.string();
            return o;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        o.ok = false;
        o.message = path + ": cannot replace the file: " + ec.message();
        return o;
    }
    o.message = path + ": built " + std::to_string(o.waters) + " water(s)";
    return o;
}

} // namespace waterbuild
