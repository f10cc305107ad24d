/*
 * Opens a zip archive, checks its manifest and sizes, and serves its entries as bytes or parsed
 * JSON. Files and in-memory bytes are opened separately but meet in Finish, which builds the
 * lookup tables before an AssetArchive exists. Loads resolve a name with Find and then go through
 * State::Read, which unpacks an entry once and keeps it. Mount registers a provider with Resources
 * that uses the same Read and holds State only weakly. Close drops the zip first and, unless
 * loaded content is kept, unmounts, empties the caches and tells the registered hooks.
 */
#include "engine/archive/asset_archive.hpp"

#include "engine/archive/streaming_assets.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <zip.h>

#include <algorithm>
#include <map>

namespace sky {

using Json = nlohmann::json;

namespace {
// Whether an entry's sizes in the zip directory stay within the limits (archive_format.hpp).
bool EntrySizeAllowed(const zip_stat_t& st, std::string& why) {
    if (st.size > kMaxArchiveEntryBytes) {
        why = "unpacks to " + std::to_string(st.size) + " bytes, more than the " +
              std::to_string(kMaxArchiveEntryBytes) + " an entry may hold";
        return false;
    }
    // The division drops the remainder, so the ratio has to reach 201 to be refused: 2097152 bytes
    // from 10000 gives 209 and fails, from 10460 gives 200 and passes. An entry of up to 1 MiB
    // skips the test, and max keeps a packed size of 0 from dividing by zero.
    if (st.size > kArchiveRatioCheckBytes && (st.valid & ZIP_STAT_COMP_SIZE) &&
        st.size / std::max<zip_uint64_t>(st.comp_size, 1) > kMaxArchiveRatio) {
        why = "unpacks to " + std::to_string(st.size) + " bytes from " + std::to_string(st.comp_size) +
              ", more than " + std::to_string(kMaxArchiveRatio) + " times its packed size";
        return false;
    }
    return true;
}
} // namespace

// Everything an archive knows, held by shared_ptr so that the Resources provider can watch it
// through a weak_ptr. It must not be copied or moved once zip is set: the destructor discards the
// handle, and libzip may be reading buffer in place.
struct AssetArchive::State {
    std::string source; // for messages: the file, or the label of the bytes
    std::string name;
    std::string mainPath;
    zip_t* zip = nullptr;
    std::string buffer; // the zip's bytes when opened from memory; libzip reads them in place
    std::vector<ArchiveEntry> entries;
    std::map<std::string, std::size_t, std::less<>> byPath;
    // Zip index by name, also for files the manifest does not list, so callers of Read look in
    // byPath first.
    std::map<std::string, zip_uint64_t, std::less<>> zipIndex;
    // Unpacked entries by full path. Callers share these strings, so one they hold outlives the
    // cache being cleared.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> bytes;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> json;
    // Set only while mounted, and doubles as the mounted flag; the Resources object must outlive
    // the mount because Unmount calls it.
    Resources* resources = nullptr;
    int providerId = 0;
    bool destroyed = false;

    ~State() { CloseZip(); }
    // The handle goes before the buffer, since libzip reads the buffer in place. Swapping with an
    // empty string gives the memory back, which clear() need not do. Calling it twice is harmless
    // because zip is null by then.
    void CloseZip() {
        if (zip) zip_discard(zip); // read-only: nothing to write back
        zip = nullptr;
        std::string().swap(buffer);
    }

    // Reads a listed entry once; later calls answer the kept copy.
    std::shared_ptr<const std::string> Read(const std::string& path, std::string& error) {
        // The cache is asked before the two state checks, so an archive closed with KeepLoaded
        // still answers for what it read earlier. destroyed is tested before zip because Close
        // clears the handle in both modes, and the other order would report a destroyed archive as
        // merely closed.
        if (auto it = bytes.find(path); it != bytes.end()) return it->second;
        if (destroyed) {
            error = source + ": the archive was closed and what was loaded from it destroyed";
            return nullptr;
        }
        if (!zip) {
            error = source + ": the archive is closed; \"" + path + "\" was not loaded before it closed";
            return nullptr;
        }
        auto idx = zipIndex.find(path);
        if (idx == zipIndex.end()) {
            error = source + ": no \"" + path + "\" in the archive";
            return nullptr;
        }
        auto data = ReadIndex(idx->second, path, error);
        if (!data) return nullptr;
        auto shared = std::make_shared<const std::string>(std::move(*data));
        bytes[path] = shared;
        return shared;
    }

    // Unpacks one entry without caching it and needs an open zip. Finish calls it directly for the
    // manifest, which is thereby held to the same size limits but is not counted as loaded by that
    // read.
    std::optional<std::string> ReadIndex(zip_uint64_t index, const std::string& path, std::string& error) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = source + ": damaged archive: cannot read the size of \"" + path + "\": " + zip_strerror(zip);
            return std::nullopt;
        }
        // The buffer is sized from the directory, so the directory's size is what is checked; a
        // stream that unpacks to more than it says fails the read below instead of growing.
        if (std::string why; !EntrySizeAllowed(st, why)) {
            error = source + ": refused archive: \"" + path + "\" " + why;
            return std::nullopt;
        }
        zip_file_t* f = zip_fopen_index(zip, index, 0);
        if (!f) {
            error = source + ": damaged archive: cannot open \"" + path + "\": " + zip_strerror(zip);
            return std::nullopt;
        }
        std::string out;
        out.resize(static_cast<std::size_t>(st.size));
        // An empty entry skips this read, yet still takes the one below, which has to answer 0:
        // that is the end of the data, and where the checksum is compared. A 1 from that read
        // means the stream is longer than the directory claims, a negative value a failure.
        zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
        // Read once more past the end: libzip checks the CRC only when a read reaches the end.
        char extra;
        zip_int64_t more = got == static_cast<zip_int64_t>(out.size()) ? zip_fread(f, &extra, 1) : 0;
        if (got != static_cast<zip_int64_t>(out.size()) || more != 0) {
            std::string why = zip_error_strerror(zip_file_get_error(f));
            zip_fclose(f);
            error = source + ": damaged archive: cannot read \"" + path + "\": " +
                    (got < 0 || more < 0 ? why : "its size does not match the directory");
            return std::nullopt;
        }
        if (zip_fclose(f) != 0) {
            error = source + ": damaged archive: \"" + path + "\": " + zip_strerror(zip);
            return std::nullopt;
        }
        return out;
    }

    std::vector<std::string> LoadedPaths() const {
        std::vector<std::string> paths;
        for (auto& [p, b] : bytes) paths.push_back(p);
        return paths;
    }
};

namespace {

// One registry for every archive, made on first use so that a hook registered during static
// start-up finds it constructed.
std::map<int, AssetArchive::DestroyedHook>& Hooks() {
    static std::map<int, AssetArchive::DestroyedHook> hooks;
    return hooks;
}
int nextHook = 1;

bool HasExtension(std::string_view path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string ZipOpenError(int code) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    std::string s = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return s;
}

// A download cut short loses the zip's directory at the end, so libzip sees "not a zip" then too.
std::string Damage(int code) {
    if (code == ZIP_ER_NOZIP) return "not a zip file, or cut off before its end";
    return "its zip directory is inconsistent (" + ZipOpenError(code) + ")";
}

} // namespace

AssetArchive::AssetArchive(std::shared_ptr<State> state) : state_(std::move(state)) {}

// Removes the provider and runs no hooks; strings and JSON already handed out stay valid through
// their own shared_ptr.
AssetArchive::~AssetArchive() { Unmount(); }

std::unique_ptr<AssetArchive> AssetArchive::OpenNamed(std::string_view name, std::string& error) {
    auto path = ArchivePath(name, error);
    if (!path) return nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        error = "no archive named \"" + std::string(name) + "\": " + path->string() + " does not exist";
        return nullptr;
    }
    return RequireName(OpenFile(*path, error), name, error);
}

std::unique_ptr<AssetArchive> AssetArchive::OpenAddress(std::string_view url, std::string& error) {
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) {
        error = "archive address \"" + std::string(url) +
                "\" is refused: only file:// addresses are opened directly (download others first)";
        return nullptr;
    }
    std::string_view rest = url.substr(scheme.size());
    if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') {
        error = "archive address \"" + std::string(url) + "\" is refused: it names no absolute file";
        return nullptr;
    }
    std::filesystem::path file{std::string(rest)};
    auto archive = OpenFile(file, error);
    // An address that names an archive file says which archive it must be.
    std::string fileName = file.filename().string();
    // "/games/ex1.skypack" must hold an archive named "ex1"; a file with another ending is opened
    // without a name check.
    if (archive && fileName.size() > kArchiveSuffix.size() &&
        fileName.substr(fileName.size() - kArchiveSuffix.size()) == kArchiveSuffix)
        return RequireName(std::move(archive), fileName.substr(0, fileName.size() - kArchiveSuffix.size()), error);
    return archive;
}

std::unique_ptr<AssetArchive> AssetArchive::RequireName(std::unique_ptr<AssetArchive> archive, std::string_view name,
                                                      std::string& error) {
    if (!archive || archive->Name() == name) return archive;
    // A file renamed or copied over another would otherwise stand in for it, with the wrong scene.
    error = archive->Source() + ": refused archive: its manifest names it \"" + SafeText(archive->Name()) +
            "\", not \"" + SafeText(name) + "\"";
    return nullptr;
}

std::unique_ptr<AssetArchive> AssetArchive::OpenFile(const std::filesystem::path& file, std::string& error) {
    auto st = std::make_shared<State>();
    st->source = file.string();
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers while
    // opening, so an inconsistent zip fails here and not in the middle of a scene.
    st->zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!st->zip) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) error = st->source + ": no such archive file";
        else if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            error = st->source + ": damaged archive: " + Damage(code);
        else error = st->source + ": cannot open the archive: " + ZipOpenError(code);
        return nullptr;
    }
    return Finish(std::move(st), error);
}

std::unique_ptr<AssetArchive> AssetArchive::OpenBytes(std::string bytes, std::string label, std::string& error) {
    auto st = std::make_shared<State>();
    st->source = std::move(label);
    // The bytes move into State before libzip gets a pointer to them: a short string keeps its
    // characters inside itself, so moving it later would leave that pointer dangling.
    st->buffer = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(st->buffer.data(), st->buffer.size(), 0, &ze);
    if (src) st->zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!st->zip) {
        // Code and text are taken before zip_error_fini; the source is freed here because only a
        // successful open takes it over.
        int code = zip_error_code_zip(&ze);
        std::string why = zip_error_strerror(&ze);
        if (src) zip_source_free(src);
        zip_error_fini(&ze);
        bool damaged = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS || st->buffer.empty();
        if (damaged) why = st->buffer.empty() ? "no bytes at all" : Damage(code);
        error = st->source + ": " + (damaged ? "damaged archive: " : "cannot open the archive: ") + why;
        return nullptr;
    }
    zip_error_fini(&ze);
    return Finish(std::move(st), error);
}

// Builds the tables from an opened zip and hands out an archive only once the checks below have
// passed. On an early return st is the last owner, so State's destructor closes the zip.
std::unique_ptr<AssetArchive> AssetArchive::Finish(std::shared_ptr<State> st, std::string& error) {
    auto damaged = [&](const std::string& why) {
        error = st->source + ": damaged archive: " + why;
        return nullptr;
    };
    auto refused = [&](const std::string& why) {
        error = st->source + ": refused archive: " + why;
        return nullptr;
    };
    zip_int64_t n = zip_get_num_entries(st->zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nm = zip_get_name(st->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (nm) st->zipIndex[nm] = static_cast<zip_uint64_t>(i);
    }
    auto mi = st->zipIndex.find(kArchiveManifest);
    if (mi == st->zipIndex.end())
        return damaged("no " + std::string(kArchiveManifest) + " (not an archive made by the packer)");
    std::string readError;
    auto text = st->ReadIndex(mi->second, std::string(kArchiveManifest), readError);
    if (!text) {
        error = readError;
        return nullptr;
    }
    std::string parseError;
    auto parsed = ParseJsonText(*text, std::string(kArchiveManifest) + " is not JSON", parseError);
    if (!parsed) return damaged(parseError);
    const Json& m = *parsed;
    if (!m.is_object()) return damaged(std::string(kArchiveManifest) + " is not an object");
    // contains comes first here and below because the const operator[] must not be given a missing
    // key.
    if (!m.contains("format") || !m["format"].is_number_integer())
        return damaged(std::string(kArchiveManifest) + " has no \"format\" number");
    // Compared as written: a huge number must not wrap round to the format we read.
    if (m["format"].is_number_unsigned() ? m["format"].get<std::uint64_t>() != std::uint64_t(kArchiveFormat)
                                         : m["format"].get<std::int64_t>() != kArchiveFormat)
        return damaged("format " + m["format"].dump() + " is not the format " + std::to_string(kArchiveFormat) +
                       " this game reads");
    if (!m.contains("name") || !m["name"].is_string() || !m.contains("main") || !m["main"].is_string() ||
        !m.contains("entries") || !m["entries"].is_array())
        return damaged(std::string(kArchiveManifest) + " needs a text \"name\", a text \"main\" and a list \"entries\"");
    st->name = m["name"].get<std::string>();
    if (std::string why; !ValidArchiveName(st->name, why)) return damaged(std::string(kArchiveManifest) + ": " + why);
    st->mainPath = m["main"].get<std::string>();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < m["entries"].size(); ++i) {
        const Json& e = m["entries"][i];
        std::string at = "entry " + std::to_string(i);
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("kind") ||
            !e["kind"].is_string())
            return damaged(at + " needs a text \"path\" and a text \"kind\"");
        ArchiveEntry entry;
        entry.path = e["path"].get<std::string>();
        if (!SafeEntryPath(entry.path)) return damaged(at + ": path \"" + entry.path + "\" is not a resource path");
        auto kind = AssetKindFromName(e["kind"].get<std::string>());
        if (!kind) return damaged(at + ": unknown kind \"" + e["kind"].get<std::string>() + "\"");
        entry.kind = *kind;
        auto zi = st->zipIndex.find(entry.path);
        if (zi == st->zipIndex.end()) return damaged("\"" + entry.path + "\" is listed but missing");
        if (st->byPath.count(entry.path)) return damaged("\"" + entry.path + "\" is listed twice");
        zip_stat_t zs;
        zip_stat_init(&zs);
        if (zip_stat_index(st->zip, zi->second, 0, &zs) == 0 && (zs.valid & ZIP_STAT_SIZE)) entry.size = zs.size;
        // Refused at opening, so a scene never half loads before its archive turns out too big.
        if (std::string why; !EntrySizeAllowed(zs, why))
            return refused("\"" + entry.path + "\" " + why);
        // Four entries of 64 MiB add up to exactly 256 MiB and pass; a fifth makes 320 and is
        // refused. The sum is tested after each entry, so it cannot grow far enough to wrap.
        total += entry.size;
        if (total > kMaxArchiveBytes)
            return refused("its entries unpack to more than the " + std::to_string(kMaxArchiveBytes) +
                           " bytes an archive may hold");
        // The 0 only marks the path as seen for the duplicate test above; the real positions are
        // known after the sort and set below.
        st->byPath[entry.path] = 0;
        st->entries.push_back(std::move(entry));
    }
    std::sort(st->entries.begin(), st->entries.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.path < b.path; });
    for (std::size_t i = 0; i < st->entries.size(); ++i) st->byPath[st->entries[i].path] = i;
    if (!st->byPath.count(st->mainPath)) return damaged("its main asset \"" + st->mainPath + "\" is not listed");
    return std::unique_ptr<AssetArchive>(new AssetArchive(std::move(st)));
}

const std::string& AssetArchive::Name() const { return state_->name; }
const std::string& AssetArchive::MainPath() const { return state_->mainPath; }
const std::string& AssetArchive::Source() const { return state_->source; }
const std::vector<ArchiveEntry>& AssetArchive::Entries() const { return state_->entries; }
bool AssetArchive::IsOpen() const { return state_->zip != nullptr; }

// Tries the name as given, then under Prefabs/ or Scenes/ as the kind allows, each first as it
// stands and then with the kind's extensions. Find("Boat", Template) tries "Boat", "Boat.json",
// "Prefabs/Boat" and "Prefabs/Boat.json". An entry of another kind is passed over and the search
// goes on. The pointer refers into entries and lasts as long as the archive.
const ArchiveEntry* AssetArchive::Find(std::string_view name, AssetKind kind) const {
    if (name.empty()) return nullptr;
    std::string n(name);
    std::vector<std::string> candidates{n};
    if (kind == AssetKind::Template || kind == AssetKind::Any) candidates.push_back("Prefabs/" + n);
    if (kind == AssetKind::Scene || kind == AssetKind::Any) candidates.push_back("Scenes/" + n);
    for (auto& c : candidates) {
        std::vector<std::string> tries{c};
        if (!HasExtension(c))
            for (auto& e : ExtensionsOf(kind)) tries.push_back(c + e);
        for (auto& t : tries) {
            auto it = state_->byPath.find(t);
            if (it == state_->byPath.end()) continue;
            const ArchiveEntry& e = state_->entries[it->second];
            if (kind == AssetKind::Any || e.kind == kind) return &e;
        }
    }
    return nullptr;
}

std::shared_ptr<const std::string> AssetArchive::LoadBytes(std::string_view name, AssetKind kind, std::string& error) {
    const ArchiveEntry* e = Find(name, kind);
    if (!e) {
        error = state_->source + ": no " + (kind == AssetKind::Any ? std::string("asset") : std::string(AssetKindName(kind))) +
                " named \"" + std::string(name) + "\" in the archive";
        return nullptr;
    }
    return state_->Read(e->path, error);
}

std::shared_ptr<const Json> AssetArchive::LoadJson(std::string_view name, AssetKind kind, std::string& error) {
    const ArchiveEntry* e = Find(name, kind);
    if (!e) {
        error = state_->source + ": no " + (kind == AssetKind::Any ? std::string("JSON asset") : std::string(AssetKindName(kind))) +
                " named \"" + std::string(name) + "\" in the archive";
        return nullptr;
    }
    // Keyed by the full path, so "Boat" and "Prefabs/Boat.json" share one parsed object. After a
    // KeepLoaded close, an entry read only as bytes can still be parsed here because Read finds
    // the kept text.
    if (auto it = state_->json.find(e->path); it != state_->json.end()) return it->second;
    if (e->kind == AssetKind::Picture || e->kind == AssetKind::Audio) {
        error = state_->source + ": \"" + e->path + "\" is " + std::string(AssetKindName(e->kind)) + ", not JSON";
        return nullptr;
    }
    auto text = state_->Read(e->path, error);
    if (!text) return nullptr;
    auto parsed = ParseJsonText(*text, state_->source + ": " + e->path, error);
    if (!parsed) return nullptr;
    auto j = std::make_shared<const Json>(std::move(*parsed));
    state_->json[e->path] = j;
    return j;
}

// Takes the full path, not the short names Find accepts.
bool AssetArchive::IsLoaded(std::string_view path) const { return state_->bytes.count(path) > 0; }

void AssetArchive::Mount() { Mount(Resources::Instance()); }

void AssetArchive::Mount(Resources& resources) {
    if (state_->resources || state_->destroyed) return;
    std::weak_ptr<State> weak = state_;
    state_->resources = &resources;
    // The lambda does not own State: with a shared_ptr, the provider list would keep the archive's
    // zip and caches alive. It answers for exact listed paths only and hands out a copy of the
    // bytes.
    state_->providerId = resources.AddProvider([weak](const std::string& path) -> std::optional<std::string> {
        auto st = weak.lock();
        if (!st || !st->byPath.count(path)) return std::nullopt;
        std::string error;
        auto data = st->Read(path, error);
        if (!data) {
            // A closed archive simply does not answer for files it never loaded; a damaged one says so.
            if (st->zip) Log::Error(error);
            return std::nullopt;
        }
        return *data;
    });
}

void AssetArchive::Unmount() {
    if (!state_->resources) return;
    state_->resources->RemoveProvider(state_->providerId);
    state_->resources = nullptr;
    state_->providerId = 0;
}

bool AssetArchive::Mounted() const { return state_->resources != nullptr; }

void AssetArchive::Close(ArchiveClose mode) {
    // KeepLoaded leaves the provider mounted, so resources that were already read keep resolving.
    // It may be followed by a second Close that destroys them.
    state_->CloseZip();
    if (mode == ArchiveClose::KeepLoaded || state_->destroyed) return;
    // The paths are collected before the caches are emptied, and destroyed is set before the hooks
    // run, so a hook that calls Close again returns at once. With nothing loaded no hook is
    // called.
    auto paths = state_->LoadedPaths();
    Unmount();
    state_->bytes.clear();
    state_->json.clear();
    state_->destroyed = true;
    if (paths.empty()) return;
    // Copy first: a hook may remove itself (or another) while it runs.
    auto hooks = Hooks();
    // A hook that throws a std::exception is logged and the rest still run. Working on the copy
    // also means that a hook removed during this loop is still called if its turn is yet to come.
    for (auto& [id, hook] : hooks) {
        try {
            hook(state_->name, paths);
        } catch (const std::exception& e) {
            Log::Error("archive " + state_->name + ": a destroyed-content hook failed: " + e.what());
        }
    }
}

int AssetArchive::OnDestroyed(DestroyedHook hook) {
    // Numbers start at 1 and are not reused, so an old id cannot remove a later hook.
    int id = nextHook++;
    Hooks()[id] = std::move(hook);
    return id;
}

void AssetArchive::RemoveDestroyedHook(int id) { Hooks().erase(id); }

} // namespace sky
