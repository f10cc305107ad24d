#pragma once
// Turns a template name into a live object, from the built-in resource folder ("Prefabs/" + name) or
// from the asset archive made for that template. Callers pass a source choice (normally Auto: the
// root's _AssetType decides) and get the new object through a handler: at once for the resource
// folder, on a later frame for an archive, so follow-up work belongs in the handler.
#include "engine/core/engine.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// Where a template is taken from. Any other number makes every operation do nothing.
enum class PrefabFrom { Auto = 0, Resources = 1, Bundle = 2 };
SKY_ENUM(PrefabFrom, {"Auto", 0}, {"Resources", 1}, {"Bundle", 2})

class MgrPrefab : public sky::Component {
public:
    using CreateHandler = std::function<void(sky::GameObject*)>;
    using SpriteHandler = std::function<void(const sky::AssetPath&)>;
    using AssetHandler = std::function<void(std::shared_ptr<const sky::Json>)>;

    /// The archive of a template: its name escaped as a URL component with every "%" dropped
    /// ("Lock/NumLockView" -> "Lock2FNumLockView"), as the packer names it.
    static std::string BundleName(std::string_view templateName);

    /// A copy at the parent's origin (or the world origin without a parent).
    void Create(sky::GameObject* parent, const std::string& name, CreateHandler handler, PrefabFrom from = PrefabFrom::Auto);
    /// A copy at a world position, without a parent.
    void Create(const std::string& name, const sky::Vec3& position, CreateHandler handler, PrefabFrom from = PrefabFrom::Auto);
    /// A copy under `parent` at local position `localPos`, or at world position `localPos` without one.
    /// A parent that is gone by the time an archive arrives makes nothing (with a warning).
    void Create(sky::GameObject* parent, const std::string& name, const sky::Vec3& localPos, CreateHandler handler,
                PrefabFrom from = PrefabFrom::Auto);
    /// The picture of the template's sprite renderer; no object stays in the scene. Not called when
    /// the template has no sprite renderer.
    void CreateSprite(const std::string& name, SpriteHandler handler, PrefabFrom from = PrefabFrom::Auto);
    /// The template's data itself, without a copy (null when the resource folder has none).
    void PreLoad(const std::string& name, AssetHandler handler, PrefabFrom from = PrefabFrom::Auto);
    /// Destroys `go` (at the end of the frame) and releases what nothing holds any more; after
    /// `delay` seconds of game time when it is not 0 (a scene change cancels a pending one).
    void Unload(sky::GameObject* go, float delay = 0);
    /// The same, destroying at once.
    void UnloadImmediate(sky::GameObject* go, float delay = 0);
    /// Opens the number-lock dialog ("Lock/NumLockView") under the scene's UI root and returns it;
    /// null (with an error) when the scene has no UI root or the template cannot be made.
    sky::GameObject* CreateNumLockView(std::function<void()> successfulHandle);

private:
    /// True for the archive, false for the resource folder, nothing for an unknown source.
    static std::optional<bool> FromBundle(PrefabFrom from);
    /// "Prefabs/" + name from the package itself; null with an error naming it when absent.
    static std::shared_ptr<const sky::Json> PackageTemplate(const std::string& name);
    void Release(sky::GameObject* go, float delay, bool immediate);
};
