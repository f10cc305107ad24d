#pragma once
// The built-in resource folder (assets/) and what overlays it: generated clips, asset archives.
// Paths are resource-relative with forward slashes ("Prefabs/Cube", "Textures/sun.svg"). A path
// without an extension is looked up with the extensions of its kind.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky {

class Resources {
public:
    /// Something that can answer for resource paths before the folders do (an open archive).
    using Provider = std::function<std::optional<std::string>(const std::string& path)>;

    static Resources& Instance();

    void SetRoot(const std::filesystem::path& root);
    const std::filesystem::path& Root() const { return root_; }
    /// A further folder searched after the root (the build's generated "Audios/"): a path that
    /// starts with `prefix` ("Audios" or "Audios/") is looked up as the rest of the path in `folder`,
    /// so AddOverlay("Audios", dir) finds "Audios/thunder.wav" as dir/thunder.wav.
    void AddOverlay(const std::string& prefix, const std::filesystem::path& folder);
    int AddProvider(Provider p);
    void RemoveProvider(int id);

    /// The file for `path` (trying `extensions` when it has none of its own), or nothing.
    std::optional<std::filesystem::path> Resolve(const std::string& path,
                                                 const std::vector<std::string>& extensions = {}) const;
    bool Exists(const std::string& path, const std::vector<std::string>& extensions = {}) const;
    /// The bytes of a resource, from a provider or a folder.
    std::optional<std::string> Read(const std::string& path, const std::vector<std::string>& extensions = {}) const;
    /// A JSON resource parsed once and cached ("Prefabs/Cube" reads Prefabs/Cube.json). On a parse
    /// error returns null and sets `error` naming the file, line and column.
    std::shared_ptr<const nlohmann::json> LoadJson(const std::string& path, std::string& error);
    void ClearCache() { jsonCache_.clear(); }

    /// Extensions tried for assets given without one.
    static const std::vector<std::string>& AssetExtensions();

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::filesystem::path>> overlays_;
    std::map<int, Provider> providers_;
    int nextProvider_ = 1;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> jsonCache_;
};

} // namespace sky
