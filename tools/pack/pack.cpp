/*
 * Starting from one scene or template, this gathers every file it reaches by reference and writes
 * them into one archive. Pack resolves the main name to a file, and Packer::Add stores its bytes
 * and, for JSON, hands the parsed tree to Walk, which calls Add again for each reference it
 * recognises. That recursion shares one set of paths already taken, one list of input files and
 * one first error. The archive is written only after the whole walk succeeds. WriteDepfile then
 * turns the input list into a make rule, so it needs the result of a successful Pack.
 */
#include "tools/pack/pack.hpp"

#include "engine/archive/archive_format.hpp"
#include "engine/archive/archive_writer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace sky::pack {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Folders of the resource folder whose paths are references even when written without an extension.
const char* const kAssetFolders[] = {"Textures/", "Audios/", "Animations/", "Jsons/"};
// Keys whose texts are names of objects, tags, component types or object paths, never files.
const char* const kPlainKeys[] = {"name", "tag", "type", "ref", "component"};

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// A dot counts only after the last slash: "v1.2/rock" has no extension, "v1.2/rock.png" has one.
bool HasExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string Extension(const std::string& path) {
    if (!HasExtension(path)) return "";
    std::string e = path.substr(path.find_last_of('.'));
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    return e;
}

bool KnownExtension(const std::string& path) {
    std::string e = Extension(path);
    if (e.empty()) return false;
    for (auto& k : ExtensionsOf(AssetKind::Any))
        if (k == e) return true;
    return false;
}

// "/objects/0/children/1/template": where in a file a reference sits.
std::string Child(const std::string& pointer, const std::string& key) {
    // JSON Pointer escaping, so a key holding a slash stays one step: "a/b" becomes "a~1b".
    std::string k;
    for (char c : key) {
        if (c == '~') k += "~0";
        else if (c == '/') k += "~1";
        else k += c;
    }
    return pointer + "/" + k;
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only a read error on the input counts as failure; an empty file comes back as an empty
    // string, not nullopt.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

struct Found {
    std::string path; // resource path, with its extension
    fs::path file;
};

class Packer {
public:
    // Keeps a reference to the options, so they must outlive the Packer.
    Packer(const PackOptions& o, std::string archiveName) : opt(o), writer(std::move(archiveName)) {}

    // The file for a resource path, trying `extensions` when it has none of its own.
    std::optional<Found> Resolve(const std::string& path, const std::vector<std::string>& extensions) const {
        if (!SafeEntryPath(path)) return std::nullopt;
        // The path as written goes first, then one candidate per extension in list order. Each
        // candidate is looked up in the assets folder and then in every overlay before the next is
        // tried, so an earlier extension in an overlay beats a later one in assets.
        std::vector<std::string> candidates{path};
        if (!HasExtension(path))
            for (auto& e : extensions) candidates.push_back(path + e);
        for (auto& c : candidates) {
            std::error_code ec;
            if (fs::is_regular_file(opt.assets / c, ec)) return Found{c, opt.assets / c};
            for (auto& [prefix, folder] : opt.overlays) {
                if (!StartsWith(c, prefix)) continue;
                fs::path q = folder / c.substr(prefix.size());
                if (fs::is_regular_file(q, ec)) return Found{c, q};
            }
        }
        return std::nullopt;
    }

    // A template name as the data loader reads it: "<name>.json", else "Prefabs/<name>.json".
    std::optional<Found> ResolveTemplate(const std::string& name) const {
        if (auto f = Resolve(name, {".json"})) return f;
        // A name that already starts with "Prefabs/" is not prefixed a second time.
        if (!StartsWith(name, "Prefabs/")) return Resolve("Prefabs/" + name, {".json"});
        return std::nullopt;
    }

    bool Add(const Found& f, AssetKind kind) {
        // The path is marked before its content is walked, so files that refer to each other in a
        // circle end here instead of recursing forever. A repeated path counts as success and
        // keeps the kind it was first added with.
        if (!seen.insert(f.path).second) return true;
        auto bytes = ReadFile(f.file);
        if (!bytes) return Fail(f.file.string() + ": cannot be read");
        inputs.push_back(fs::absolute(f.file));
        if (kind == AssetKind::Scene || kind == AssetKind::Template || Extension(f.path) == ".json") {
            Json j;
            try {
                j = Json::parse(*bytes);
            } catch (const Json::parse_error& e) {
                return Fail(f.path + ": malformed JSON: " + e.what());
            }
            std::string err;
            // The bytes are moved away here; Walk below works on the parsed tree, which holds its
            // own copies of the texts.
            if (!writer.Add(f.path, kind, std::move(*bytes), err)) return Fail(err);
            return Walk(j, f.path, "", "");
        }
        std::string err;
        if (!writer.Add(f.path, kind, std::move(*bytes), err)) return Fail(err);
        return true;
    }

    // Goes depth first and stops at the first failure. `key` is the nearest enclosing object key:
    // array elements inherit it, so both texts in "template": ["A", "B"] are treated as template
    // names.
    bool Walk(const Json& j, const std::string& file, const std::string& pointer, const std::string& key) {
        if (j.is_object()) {
            for (auto& [k, v] : j.items())
                if (!Walk(v, file, Child(pointer, k), k)) return false;
            return true;
        }
        if (j.is_array()) {
            for (std::size_t i = 0; i < j.size(); ++i)
                if (!Walk(j[i], file, Child(pointer, std::to_string(i)), key)) return false;
            return true;
        }
        if (!j.is_string()) return true;
        const std::string s = j.get<std::string>();
        // Empty texts and URLs are not files to pack.
        if (s.empty() || s.find("://") != std::string::npos) return true;
        auto missing = [&](const std::string& what) {
            return Fail(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
        };
        // Under this key a name that resolves to nothing is an error, unlike the guess at the end
        // of this function.
        if (key == "template") {
            auto t = ResolveTemplate(s);
            if (!t) return missing("no template named \"" + s + "\" (neither " + s + ".json nor Prefabs/" + s + ".json)");
            return Add(*t, AssetKind::Template);
        }
        if (std::find(std::begin(kPlainKeys), std::end(kPlainKeys), key) != std::end(kPlainKeys)) return true;
        bool inAssetFolder = false;
        for (auto* f : kAssetFolders) inAssetFolder |= StartsWith(s, f);
        // Either sign makes the text a required asset: "Textures/rock" has no extension but still
        // has to resolve through the extension list.
        if (KnownExtension(s) || inAssetFolder) {
            auto f = Resolve(s, ExtensionsOf(AssetKind::Any));
            if (!f) return missing("missing asset \"" + s + "\"");
            return Add(*f, KindFromExtension(f->path));
        }
        // Perhaps a template field ("shell": "Cube"): packed when such a template exists.
        if (!StartsWith(s, "Scenes/") && SafeEntryPath(s))
            if (auto t = ResolveTemplate(s)) return Add(*t, AssetKind::Template);
        // Text that matches nothing is taken as ordinary data and is no error.
        return true;
    }

    // Keeps only the first message and returns false, so callers can write `return Fail(...)` and
    // outer levels cannot overwrite the cause.
    bool Fail(std::string e) {
        if (error.empty()) error = std::move(e);
        return false;
    }

    const PackOptions& opt;
    ArchiveWriter writer;
    // Resource paths taken so far; being a sorted set, it also gives the result's entries a stable
    // order.
    std::set<std::string> seen;
    std::vector<fs::path> inputs;
    std::string error;
};

std::string DepEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' || c == '\\' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

} // namespace

std::string ArchiveNameFor(PackKind kind, const std::string& name) {
    return kind == PackKind::Scene ? name : ArchiveNameForTemplate(name);
}

bool Pack(const PackOptions& options, PackKind kind, const std::string& name, const fs::path& out, PackResult& result,
          std::string& error) {
    std::string archiveName = ArchiveNameFor(kind, name);
    if (!ValidArchiveName(archiveName, error)) {
        error = (kind == PackKind::Scene ? "scene \"" : "template \"") + name + "\": " + error;
        return false;
    }
    Packer p(options, archiveName);
    std::optional<Found> main = kind == PackKind::Scene ? p.Resolve("Scenes/" + name, {".json"}) : p.ResolveTemplate(name);
    if (!main) {
        error = kind == PackKind::Scene
                    ? "no scene named \"" + name + "\": no Scenes/" + name + ".json in " + options.assets.string()
                    : "no template named \"" + name + "\": neither " + name + ".json nor Prefabs/" + name +
                          ".json in " + options.assets.string();
        return false;
    }
    if (!p.Add(*main, kind == PackKind::Scene ? AssetKind::Scene : AssetKind::Template)) {
        error = p.error;
        return false;
    }
    // Uses the resolved path with its extension, the same one Add gave the writer as the entry's
    // name.
    p.writer.SetMain(main->path);
    if (!p.writer.Write(out, error)) return false;
    // The result is filled only once the archive is written, so a failed call leaves it untouched.
    result.archiveName = archiveName;
    result.entries.assign(p.seen.begin(), p.seen.end());
    result.inputs = std::move(p.inputs);
    return true;
}

// Writes "out: input input ..." with one input per continued line. The text goes to a .tmp file
// beside the target and is renamed over it, so a failed write leaves an existing depfile as it
// was.
bool WriteDepfile(const fs::path& depfile, const fs::path& out, const std::vector<fs::path>& inputs,
                  std::string& error) {
    std::string text = DepEscape(fs::absolute(out).generic_string()) + ":";
    for (auto& i : inputs) text += " \\\n  " + DepEscape(fs::absolute(i).generic_string());
    text += "\n";
    fs::path tmp = depfile;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        // Closing before the check flushes the buffer, so a full disk shows up in the stream state
        // instead of going unnoticed in the destructor.
        f.close();
        if (!f) {
            error = depfile.string() + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, depfile, ec);
    if (ec) {
        error = depfile.string() + ": cannot be written: " + ec.message();
        return false;
    }
    return true;
}

} // namespace sky::pack
