/*
 * Turns resource-relative paths into files, bytes or parsed JSON through one shared instance. A
 * lookup first checks the path's form, then asks the providers, and falls back on Resolve, which
 * tries the root and the overlays. LoadJson builds on Read and keeps its parsed documents in a
 * cache; changing the root or the providers empties it, since the same path may then lead to other
 * bytes.
 */
#include "engine/core/resources.hpp"

#include "engine/core/json_read.hpp"

#include <fstream>
#include <sstream>

namespace sky {

Resources& Resources::Instance() {
    static Resources r;
    return r;
}

void Resources::SetRoot(const std::filesystem::path& root) {
    root_ = root;
    jsonCache_.clear();
}

void Resources::AddOverlay(const std::string& prefix, const std::filesystem::path& folder) {
    overlays_.emplace_back(prefix, folder);
}

int Resources::AddProvider(Provider p) {
    // Ids count up from 1 and are not reused, so removing an old id twice cannot hit a newer
    // provider. The map is ordered by id, so providers are asked in the order they were added.
    int id = nextProvider_++;
    providers_[id] = std::move(p);
    jsonCache_.clear();
    return id;
}

void Resources::RemoveProvider(int id) {
    providers_.erase(id);
    jsonCache_.clear();
}

const std::vector<std::string>& Resources::AssetExtensions() {
    static const std::vector<std::string> ext = {".json", ".svg", ".png", ".wav", ".ogg", ".ttf"};
    return ext;
}

namespace {
// Only a dot after the last slash counts: "v1.2/Cube" has no extension and gets the extra
// candidates, while "Cube.v2" has one and is tried just as it stands.
bool HasExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
bool Safe(const std::string& path) {
    // Resource paths stay inside the resource folder.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // Whole segments are compared, so "a/../b" is refused at its second segment while "a..b/c"
    // passes.
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        std::string seg = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (seg == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}
} // namespace

std::optional<std::filesystem::path> Resources::Resolve(const std::string& path,
                                                        const std::vector<std::string>& extensions) const {
    if (!Safe(path)) return std::nullopt;
    std::vector<std::string> candidates{path};
    if (!HasExtension(path))
        for (auto& e : extensions) candidates.push_back(path + e);
    // Spelling outranks place: a candidate is looked for in the root and then in the overlays, in
    // the order added, before the next extension is tried. The error_code overload makes a failed
    // file query count as not found instead of throwing.
    for (auto& c : candidates) {
        std::error_code ec;
        auto p = root_ / c;
        if (std::filesystem::is_regular_file(p, ec)) return p;
        for (auto& [prefix, folder] : overlays_) {
            if (c.rfind(prefix, 0) != 0) continue;
            // "Audios" and "Audios/" mount the same way: the prefix ends at a folder boundary, and
            // the rest must stay relative (folder / "/x.wav" would be the absolute "/x.wav").
            std::string rest = c.substr(prefix.size());
            if (!prefix.empty() && prefix.back() != '/' && !rest.empty() && rest[0] != '/') continue;
            while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
            auto q = folder / rest;
            if (std::filesystem::is_regular_file(q, ec)) return q;
        }
    }
    return std::nullopt;
}

bool Resources::Exists(const std::string& path, const std::vector<std::string>& extensions) const {
    if (!Safe(path)) return false;
    for (auto& [id, p] : providers_) {
        if (p(path)) return true;
        if (!HasExtension(path))
            for (auto& e : extensions)
                if (p(path + e)) return true;
    }
    return Resolve(path, extensions).has_value();
}

std::optional<std::string> Resources::Read(const std::string& path, const std::vector<std::string>& extensions) const {
    if (!Safe(path)) return std::nullopt;
    for (auto& [id, p] : providers_) {
        if (auto v = p(path)) return v;
        if (!HasExtension(path))
            for (auto& e : extensions)
                if (auto v = p(path + e)) return v;
    }
    auto file = Resolve(path, extensions);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, which callers can tell apart from nullopt for a
    // missing one.
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<const nlohmann::json> Resources::LoadJson(const std::string& path, std::string& error) {
    auto it = jsonCache_.find(path);
    if (it != jsonCache_.end()) return it->second;
    auto text = Read(path, {".json"});
    if (!text) {
        // A null result with an empty error means not found. Failures are not cached, so the next
        // call reads again.
        error.clear();
        return nullptr;
    }
    auto parsed = ParseJsonText(*text, HasExtension(path) ? path : path + ".json", error);
    if (!parsed) return nullptr;
    auto j = std::make_shared<const nlohmann::json>(std::move(*parsed));
    // The key is the path as given, so "Prefabs/Cube" and "Prefabs/Cube.json" are cached
    // separately.
    jsonCache_[path] = j;
    return j;
}

} // namespace sky
