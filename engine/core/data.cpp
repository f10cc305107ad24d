/*
 * Turns JSON scenes and templates into trees of GameObjects and writes such trees back to JSON.
 * The DataLoader methods create a DataBuilder, which builds objects recursively and shares one
 * stack of template paths and one depth count across nested templates. Each file gets its own
 * FileContext; references that field readers defer are resolved after that file's objects all
 * exist. Errors travel up as exceptions to the DataLoader method, which stores and logs the text
 * and returns false or null, while the partly built tree is freed by its unique_ptrs.
 */
#include "engine/core/data.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <cstdint>
#include <set>

namespace sky {

// Worded to follow "got" in an error message. Numbers and texts include their value, so 7 becomes
// "the whole number 7"; lists and objects give only their kind, which keeps the message short.
std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "the whole number " + j.dump();
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::string: return "the text " + j.dump();
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
    }
}

void Codec<Color>::Read(const Json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The digits are checked before std::stoi sees them, because its own exceptions are not
        // FieldErrors and ReadField would not catch them. "#FF8000" gives 1, 128/255 (about
        // 0.502), 0 and, having only seven characters, alpha 1.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            auto hex = [&](int i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
            v = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
        throw FieldError("expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
    }
    // Preset to 1 so that a component ReadFloats does not fill, such as a left-out alpha, stays
    // opaque.
    float c[4] = {1, 1, 1, 1};
    ReadFloats<4>(j, c, 3);
    v = Color{c[0], c[1], c[2], c[3]};
}

namespace {

// Carries a finished message with file and place. A FieldError knows only what is wrong with the
// value, so it is turned into one of these where the place is known.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Any other key in an object stops the load, so a new key must be added here as well as read in
// DataBuilder::Object.
const std::set<std::string> kObjectKeys = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                           "scale", "components", "children", "template", "overrides"};

/// Follows a path of names (or "#n" child indexes) down from `from`.
GameObject* Walk(GameObject* from, std::string_view path) {
    GameObject* cur = from;
    // "Body//#1" goes to the child named Body, skips the empty segment and takes Body's second
    // child. An empty path returns `from` itself, and among siblings with the same name the first
    // one wins.
    while (cur && !path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg[0] == '#') {
            std::size_t idx = std::strtoul(std::string(seg.substr(1)).c_str(), nullptr, 10);
            cur = cur->Child(idx);
        } else {
            GameObject* next = nullptr;
            for (std::size_t i = 0; i < cur->ChildCount(); ++i)
                if (cur->Child(i)->Name() == seg) { next = cur->Child(i); break; }
            cur = next;
        }
    }
    return cur;
}

/// What one file (a scene or a template) needs while it is read.
class FileContext final : public LoadContext {
public:
    FileContext(Engine& e, std::string file, bool isTemplate) : engine(e), file(std::move(file)), isTemplate(isTemplate) {}

    // The place is stored with the function because `where` will have moved on to other fields by
    // the time Resolve runs.
    void Defer(std::function<void()> fn) override { deferred.push_back({where, std::move(fn)}); }
    GameObject* FindObject(const std::string& path) override {
        // SaveCtx::PathOf writes this form for objects outside the saved tree. It names a live
        // object of the engine, not a place in the file.
        if (path.rfind("id:", 0) == 0) {
            Object* o = engine.FindByInstanceId(std::strtoull(path.c_str() + 3, nullptr, 10));
            return dynamic_cast<GameObject*>(o);
        }
        // In a template paths start below the root, so the root's own name is not part of them and
        // an instance may be renamed freely.
        if (isTemplate) return roots.empty() ? nullptr : Walk(roots[0], path);
        std::string_view p = path;
        auto slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
        // In a scene the first segment picks a top-level object: "Player/Gun" finds the root
        // Player and then its child Gun, and "#2" is the third root.
        for (std::size_t i = 0; i < roots.size(); ++i) {
            bool match = first[0] == '#' ? std::to_string(i) == first.substr(1) : roots[i]->Name() == first;
            if (match) return Walk(roots[i], rest);
        }
        return nullptr;
    }
    bool TemplateExists(const std::string& name) override {
        return Resources::Instance().Exists(DataLoader::TemplatePath(name), {".json"});
    }
    bool AssetExists(const std::string& path) override {
        return Resources::Instance().Exists(path, Resources::AssetExtensions());
    }
    void Warn(const std::string& message) override { Log::Warning(file + ": " + where + ": " + message); }

    [[noreturn]] void Fail(const std::string& at, const std::string& message) const {
        throw LoadError(file + ": " + at + ": " + message);
    }
    void Resolve() {
        // A deferred function must not call Defer, since that would grow the vector being walked
        // here.
        for (auto& [at, fn] : deferred) {
            try {
                fn();
            } catch (const FieldError& e) {
                Fail(at, e.what());
            }
        }
        deferred.clear();
    }

    Engine& engine;
    std::string file;
    bool isTemplate;
    // Not owned. A template has one entry, its root; a scene has its top-level objects in file
    // order, which the "#n" form counts.
    std::vector<GameObject*> roots;
    std::vector<std::pair<std::string, std::function<void()>>> deferred;
    std::string where;
};

} // namespace

// The builder reaches into GameObject and Component; it is a friend of both through DataLoader.
class DataBuilder {
public:
    DataBuilder(Engine& e, std::vector<std::string>& stack) : engine(e), stack(stack) {}

    std::unique_ptr<GameObject> NewObject(const std::string& name) {
        return std::unique_ptr<GameObject>(new GameObject(&engine, name));
    }

    std::unique_ptr<GameObject> Template(const std::string& name, const std::string& from) {
        std::string path = DataLoader::TemplatePath(name);
        // Paths are compared after TemplatePath has resolved them, so "Enemy" and "Prefabs/Enemy"
        // count as the same template when they lead to one file. If A uses B and B uses A, the
        // message ends in "A -> B -> A".
        if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
            std::string chain;
            for (auto& s : stack) chain += s + " -> ";
            throw LoadError(from + ": template cycle: " + chain + path);
        }
        std::string error;
        auto json = Resources::Instance().LoadJson(path, error);
        if (!json) throw LoadError(from + ": " + (error.empty() ? "no template named \"" + name + "\"" : error));
        stack.push_back(path);
        auto go = TemplateData(*json, path + ".json");
        // Not reached when building throws. That does no harm, as the exception ends the whole
        // load and each load starts with a new stack.
        stack.pop_back();
        return go;
    }

    // The template's references are resolved here, before the file that uses it adds children or
    // overrides. They can therefore reach only the template's own tree or a live object by id.
    std::unique_ptr<GameObject> TemplateData(const Json& data, const std::string& file) {
        FileContext ctx(engine, file, true);
        auto go = Object(data, ctx, "", true);
        ctx.Resolve();
        return go;
    }

    void Scene(const Json& data, const std::string& file, std::vector<std::unique_ptr<GameObject>>& out) {
        FileContext ctx(engine, file, false);
        if (!data.is_object()) ctx.Fail("(file)", "expected an object with \"objects\", got " + JsonTypeName(data));
        for (auto& [k, v] : data.items())
            if (k != "objects" && k != "name") ctx.Fail("(file)", "unknown key \"" + k + "\"");
        if (!data.contains("objects") || !data["objects"].is_array())
            ctx.Fail("(file)", "expected a list \"objects\"");
        for (auto& o : data["objects"]) {
            // Ownership goes to `out` and the context keeps a plain pointer. The pointer stays
            // good when `out` grows, because only the unique_ptr moves, not the object.
            out.push_back(Object(o, ctx, "", false));
            ctx.roots.push_back(out.back().get());
        }
        ctx.Resolve();
    }

    // Builds one object and everything below it. The order matters: the template comes first so
    // that the entry's own values replace its values, the name comes before the path used in
    // messages, and overrides come last so that they can also reach children added by this entry.
    std::unique_ptr<GameObject> Object(const Json& desc, FileContext& ctx, const std::string& parentPath,
                                       bool isFileRoot) {
        std::string at = parentPath.empty() ? "(root)" : parentPath;
        // Building, activating and destroying a tree all recurse once per level; a hostile file's
        // thousands of nested children would run out of stack in one of them, so the depth is
        // checked here, before anything deep exists. Template instances count their own levels.
        if (depth >= kMaxObjectDepth)
            ctx.Fail(at, "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                             " levels (children inside children, templates inside templates)");
        // The destructor lowers the count on every way out, exceptions included. A template
        // instance takes two levels, one for the entry that names it and one for the template's
        // own root.
        struct Level {
            int& d;
            explicit Level(int& d) : d(d) { ++d; }
            ~Level() { --d; }
        } level(depth);
        if (!desc.is_object()) ctx.Fail(at, "expected an object, got " + JsonTypeName(desc));
        for (auto& [k, v] : desc.items())
            if (!kObjectKeys.count(k)) ctx.Fail(at, "unknown key \"" + k + "\"");

        std::unique_ptr<GameObject> go;
        if (desc.contains("template")) {
            if (!desc["template"].is_string()) ctx.Fail(at, "\"template\" must be a template name");
            go = Template(desc["template"].get<std::string>(), ctx.file + ": " + at);
        } else {
            go = NewObject("GameObject");
        }
        // Registered before components are read, so the root is in place for every reference
        // resolved later. Only the outermost object of a template file gets here; Scene registers
        // its own roots.
        if (isFileRoot && ctx.isTemplate) ctx.roots.push_back(go.get());
        if (desc.contains("name")) {
            if (!desc["name"].is_string()) ctx.Fail(at, "\"name\" must be a text");
            go->SetName(desc["name"].get<std::string>());
        }
        std::string path = parentPath.empty() ? go->Name() : parentPath + "/" + go->Name();
        if (desc.contains("tag")) {
            if (!desc["tag"].is_string()) ctx.Fail(path, "\"tag\" must be a text");
            go->SetTag(desc["tag"].get<std::string>());
        }
        if (desc.contains("layer")) {
            const Json& l = desc["layer"];
            // 31 passes, while 32, -1 and 5.0 are refused; the JSON library holds 5.0 as a
            // floating-point number, not an integer. is_number_integer is true for unsigned values
            // too, hence the separate unsigned test.
            if (!l.is_number_integer() || l.get<std::int64_t>() < 0 || l.get<std::int64_t>() > 31 ||
                (l.is_number_unsigned() && l.get<std::uint64_t>() > 31))
                ctx.Fail(path, "\"layer\" must be a whole number 0..31, got " + l.dump());
            go->layer_ = l.get<int>();
        }
        if (desc.contains("active")) {
            if (!desc["active"].is_boolean()) ctx.Fail(path, "\"active\" must be true or false");
            // Written straight to the field, so no activation code runs on a half-built tree.
            go->activeSelf_ = desc["active"].get<bool>();
        }
        // Returns false when the key is absent, and the transform then keeps what it has, which
        // for an instance is the template's value.
        auto readVec = [&](const char* key, Vec3& out) {
            if (!desc.contains(key)) return false;
            try {
                Codec<Vec3>::Read(desc[key], out, ctx);
            } catch (const FieldError& e) {
                ctx.Fail(path, std::string("\"") + key + "\": " + e.what());
            }
            return true;
        };
        Vec3 v;
        Transform& t = go->GetTransform();
        if (readVec("position", v)) t.SetLocalPosition(v);
        if (readVec("rotation", v)) t.SetLocalEulerAngles(v);
        if (readVec("scale", v)) t.SetLocalScale(v);

        if (desc.contains("components")) {
            const Json& comps = desc["components"];
            if (!comps.is_array()) ctx.Fail(path, "\"components\" must be a list");
            // These are added to the components a template already brought, even when the type is
            // the same. Changing an existing one takes an entry in "overrides".
            for (auto& cj : comps) Component(cj, *go, ctx, path);
        }
        if (desc.contains("children")) {
            const Json& kids = desc["children"];
            if (!kids.is_array()) ctx.Fail(path, "\"children\" must be a list");
            for (auto& kj : kids) {
                // The child is complete, components included, before it gets its parent. A field
                // reader that needs another object in the tree must therefore use Defer and not
                // look upwards at once.
                auto child = Object(kj, ctx, path, false);
                child->parent_ = go.get();
                // Children of an instance follow those from its template, so "#n" counts the
                // template's children first.
                go->children_.push_back(std::move(child));
            }
        }
        if (desc.contains("overrides")) {
            if (!desc.contains("template")) ctx.Fail(path, "\"overrides\" belong to a template instance");
            const Json& ov = desc["overrides"];
            if (!ov.is_object()) ctx.Fail(path, "\"overrides\" must be an object of \"path:Type.field\" keys");
            for (auto& [key, value] : ov.items()) Override(*go, key, value, ctx, path);
        }
        return go;
    }

    // Makes the component from its registered type, attaches it, then reads its fields. Fields the
    // data leaves out keep whatever create() gave them.
    void Component(const Json& cj, GameObject& go, FileContext& ctx, const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.Fail(path, "a component must be an object with a \"type\" text");
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (!type) ctx.Fail(path, "unknown component type \"" + typeName + "\"");
        if (!type->create) ctx.Fail(path, typeName + ": this component cannot be made from data");
        auto c = type->create();
        c->type_ = type;
        // Qualified because inside this class Component names the method. The pointer is taken
        // now, since c is empty after the move below.
        sky::Component* raw = c.get();
        c->gameObject_ = &go;
        go.components_.push_back(std::move(c));
        for (auto& [key, value] : cj.items()) {
            if (key == "type") continue;
            // Handled before the field lookup, so a component type cannot have a data field of its
            // own called "enabled" or "type".
            if (key == "enabled") {
                if (!value.is_boolean()) ctx.Fail(path + ": " + typeName, "\"enabled\" must be true or false");
                raw->enabled_ = value.get<bool>();
                continue;
            }
            ReadField(*raw, *type, key, value, ctx, path);
        }
    }

    void ReadField(sky::Component& c, const ComponentType& type, const std::string& key, const Json& value,
                   FileContext& ctx, const std::string& path) {
        const FieldInfo* f = type.FindField(key);
        std::string at = path + ": " + type.name;
        if (!f) ctx.Fail(at, "unknown field \"" + key + "\"");
        // Set before the read because Defer and Warn both use it. With the file name in front, a
        // message begins like "Scenes/Main.json: Player/Gun: Light.range: ".
        ctx.where = at + "." + key;
        try {
            f->read(&c, value, ctx);
        } catch (const FieldError& e) {
            ctx.Fail(ctx.where, e.what());
        } catch (const Json::exception& e) {
            // A codec that asked the document for a kind it does not hold: still this field's fault.
            ctx.Fail(ctx.where, SafeText(e.what()));
        }
    }

    void Override(GameObject& root, const std::string& key, const Json& value, FileContext& ctx,
                  const std::string& path) {
        auto colon = key.find(':');
        // In "Body/Arm:Light.range" the colon is at 8 and the dot at 14, so the type is the 14 - 8
        // - 1 = 5 characters "Light". Searching from the colon lets object names contain dots.
        // With nothing before the colon, the instance's root is meant.
        auto dot = key.find('.', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || dot == std::string::npos)
            ctx.Fail(path, "override \"" + key + "\" is not of the form \"path:Type.field\"");
        std::string objPath = key.substr(0, colon);
        std::string typeName = key.substr(colon + 1, dot - colon - 1);
        std::string field = key.substr(dot + 1);
        GameObject* target = Walk(&root, objPath);
        std::string at = path + (objPath.empty() ? "" : "/" + objPath);
        if (!target) ctx.Fail(path, "override \"" + key + "\": no object at \"" + objPath + "\"");
        sky::Component* c = target->GetComponent(typeName);
        if (!c) ctx.Fail(at, "override \"" + key + "\": the object has no " + typeName);
        // The context is that of the file holding the override, so a reference given as the value
        // is looked up from that file's roots, not from the template's.
        ReadField(*c, c->Type(), field, value, ctx, at);
    }

    Engine& engine;
    std::vector<std::string>& stack;
    int depth = 0;
};

} // namespace sky

namespace sky {

namespace {
// Writes object references in the form FileContext::FindObject reads for a template: relative to
// the saved root, which itself is the empty path.
class SaveCtx final : public SaveContext {
public:
    explicit SaveCtx(const GameObject* root) : root(root) {}
    std::string PathOf(const GameObject* go) override {
        if (go == root) return "";
        if (!go->IsChildOf(root)) return "id:" + std::to_string(go->InstanceId());
        std::string path;
        // Climbs from the object and puts each segment in front. The IsChildOf test above
        // guarantees that the climb meets the root before it runs out of parents.
        for (const GameObject* g = go; g != root; g = g->Parent()) {
            const GameObject* p = g->Parent();
            // A name says it only when no sibling shares it; otherwise the child's index does.
            int same = 0;
            for (std::size_t i = 0; i < p->ChildCount(); ++i)
                if (p->Child(i)->Name() == g->Name()) ++same;
            // The count includes the object itself, so 1 means the name is unique. With children
            // Body, Wheel, Wheel the second Wheel becomes "#2". Empty names and names with a
            // leading '#' or a '/' also use the index, because Walk would read them differently.
            std::string seg = same == 1 && !g->Name().empty() && g->Name()[0] != '#' && g->Name().find('/') == std::string::npos
                                  ? g->Name()
                                  : "#" + std::to_string(g->SiblingIndex());
            path = path.empty() ? seg : seg + "/" + path;
        }
        return path;
    }
    const GameObject* root;
};

// Writes the tree as it stands now: template instances come out as plain objects with no link to
// their template, and objects or components no longer alive are left out. All registered fields
// are written, even at their defaults, but "enabled" only when false. The keys used must stay
// within kObjectKeys for the result to load again.
Json SaveObject(const GameObject* go, SaveCtx& ctx) {
    const Transform& t = go->GetTransform();
    Json j;
    j["name"] = go->Name();
    j["tag"] = go->Tag();
    j["layer"] = go->Layer();
    j["active"] = go->ActiveSelf();
    j["position"] = Codec<Vec3>::Write(t.LocalPosition(), ctx);
    j["rotation"] = Codec<Vec3>::Write(t.LocalEulerAngles(), ctx);
    j["scale"] = Codec<Vec3>::Write(t.LocalScale(), ctx);
    Json comps = Json::array();
    for (auto& c : go->Components()) {
        if (!c->IsAlive()) continue;
        Json cj;
        cj["type"] = c->TypeName();
        if (!c->Enabled()) cj["enabled"] = false;
        for (auto& f : c->Type().fields) cj[f.name] = f.write(c.get(), ctx);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (std::size_t i = 0; i < go->ChildCount(); ++i)
        if (go->Child(i)->IsAlive()) kids.push_back(SaveObject(go->Child(i), ctx));
    j["children"] = std::move(kids);
    return j;
}
} // namespace

Json DataLoader::Save(const GameObject* root) {
    SaveCtx ctx(root);
    return SaveObject(root, ctx);
}

// The name as given wins over the one under "Prefabs/". If neither exists the name comes back
// unchanged, and the load that follows reports it as missing.
std::string DataLoader::TemplatePath(const std::string& name) {
    auto& r = Resources::Instance();
    if (r.Exists(name, {".json"})) return name;
    if (name.rfind("Prefabs/", 0) != 0 && r.Exists("Prefabs/" + name, {".json"})) return "Prefabs/" + name;
    return name;
}

bool DataLoader::LoadSceneByName(const std::string& name, std::vector<std::unique_ptr<GameObject>>& out) {
    std::string path = "Scenes/" + name;
    std::string error;
    auto json = Resources::Instance().LoadJson(path, error);
    if (!json) {
        // An empty error is taken to mean that no such file exists; otherwise the text says why it
        // could not be read.
        lastError_ = error.empty() ? "no scene named \"" + name + "\"" : error;
        Log::Error(lastError_);
        return false;
    }
    return LoadScene(*json, path + ".json", out);
}

bool DataLoader::LoadScene(const Json& data, const std::string& fileName,
                           std::vector<std::unique_ptr<GameObject>>& out) {
    std::vector<std::string> stack;
    DataBuilder b(engine_, stack);
    // Objects are collected here and reach `out` only after the whole scene, references included,
    // has succeeded. On failure `out` stays as the caller passed it; on success the new objects go
    // after those already in it.
    std::vector<std::unique_ptr<GameObject>> built;
    try {
        b.Scene(data, fileName, built);
    } catch (const LoadError& e) {
        lastError_ = e.what();
        Log::Error(lastError_);
        return false; // `built` is dropped: nothing of it ever joined the world
    } catch (const Json::exception& e) {
        lastError_ = fileName + ": " + SafeText(e.what());
        Log::Error(lastError_);
        return false;
    }
    for (auto& g : built) out.push_back(std::move(g));
    return true;
}

std::unique_ptr<GameObject> DataLoader::LoadTemplateByName(const std::string& name) {
    // Starts empty because Template adds the path itself. LoadTemplate below gets its data
    // directly and so has to enter its file name by hand.
    std::vector<std::string> stack;
    DataBuilder b(engine_, stack);
    try {
        return b.Template(name, "template \"" + name + "\"");
    } catch (const LoadError& e) {
        lastError_ = e.what();
        Log::Error(lastError_);
        return nullptr;
    } catch (const Json::exception& e) {
        lastError_ = "template \"" + name + "\": " + SafeText(e.what());
        Log::Error(lastError_);
        return nullptr;
    }
}

std::unique_ptr<GameObject> DataLoader::LoadTemplate(const Json& data, const std::string& fileName) {
    std::vector<std::string> stack{fileName};
    DataBuilder b(engine_, stack);
    try {
        return b.TemplateData(data, fileName);
    } catch (const LoadError& e) {
        lastError_ = e.what();
        Log::Error(lastError_);
        return nullptr;
    } catch (const Json::exception& e) {
        lastError_ = fileName + ": " + SafeText(e.what());
        Log::Error(lastError_);
        return nullptr;
    }
}

std::unique_ptr<GameObject> DataLoader::Clone(GameObject* original) {
    // References inside the tree are saved as paths and so lead to the copy's own objects, while
    // those to objects outside are saved by id and still lead to the same ones. The copy has no
    // parent, belongs to the caller and is null if loading fails.
    Json data = Save(original);
    return LoadTemplate(data, "copy of " + original->Path());
}

} // namespace sky
