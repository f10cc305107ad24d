/*
 * The create and preload operations first settle the source with FromBundle, then take one of two
 * branches. The resource branch does all its work inside the call. The archive branch packs the
 * remaining work into a callback and starts MgrBundle's IE_LoadAsset as a routine on this
 * component; the callback may run after the caller has returned, so it copies what it needs and
 * checks again for a parent that has gone. Destroying copies and opening the number lock use
 * neither branch.
 */
#include "game/content/MgrPrefab.hpp"

#include "game/content/INumLockView.hpp"
#include "game/content/MgrBundle.hpp"
#include "game/core/App.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/archive/archive_format.hpp"
#include "engine/core/data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_root.hpp"

namespace {

// The position is set after attaching, so it is measured from the new parent: (0, 0, 0) lands on
// the parent's origin. Without a parent the same vector is a world position.
void Place(sky::GameObject* copy, sky::GameObject* parent, const sky::Vec3& localPos) {
    if (parent) {
        copy->SetParent(parent, true);
        copy->GetTransform().SetLocalPosition(localPos);
    } else {
        copy->GetTransform().SetPosition(localPos);
    }
}

// Returns the path by value, so it outlives the temporary object it was read from.
std::optional<sky::AssetPath> SpriteOf(const sky::GameObject& go) {
    auto* sprite = go.GetComponent<sky::SpriteRenderer>();
    if (!sprite) return std::nullopt;
    return sprite->sprite;
}

} // namespace

std::shared_ptr<const sky::Json> MgrPrefab::PackageTemplate(const std::string& name) {
    const std::string path = *MgrResource::PathOf(name, ResourceRoot::PrefabRoot);
    if (!sky::Resources::Instance().Resolve(path, {".json"})) {
        sky::Log::Error("MgrPrefab: there is no template \"" + path + "\" in the resource folder");
        return nullptr;
    }
    ::MgrResource* resources = App::MgrResource();
    return resources ? resources->LoadTemplate(name, ResourceRoot::PrefabRoot) : nullptr; // damage is logged there
}

std::string MgrPrefab::BundleName(std::string_view templateName) { return sky::ArchiveNameForTemplate(templateName); }

// A number outside the enumeration matches no case and falls through to nullopt, on which callers
// return without calling their handler. Auto without an App means the resource folder.
std::optional<bool> MgrPrefab::FromBundle(PrefabFrom from) {
    switch (from) {
    case PrefabFrom::Bundle: return true;
    case PrefabFrom::Resources: return false;
    case PrefabFrom::Auto: {
        App* app = App::MgrConfig();
        return app && app->_AssetType == AssetType::Bundle;
    }
    }
    return std::nullopt;
}

void MgrPrefab::Create(sky::GameObject* parent, const std::string& name, CreateHandler handler, PrefabFrom from) {
    Create(parent, name, sky::Vec3(0, 0, 0), std::move(handler), from);
}

void MgrPrefab::Create(const std::string& name, const sky::Vec3& position, CreateHandler handler, PrefabFrom from) {
    Create(nullptr, name, position, std::move(handler), from);
}

void MgrPrefab::Create(sky::GameObject* parent, const std::string& name, const sky::Vec3& localPos,
                       CreateHandler handler, PrefabFrom from) {
    auto bundle = FromBundle(from);
    if (!bundle) return;
    if (!*bundle) {
        auto data = PackageTemplate(name);
        if (!data) return;
        sky::GameObject* copy = GetEngine().InstantiateJson(*data, *MgrResource::PathOf(name, ResourceRoot::PrefabRoot));
        if (!copy) return; // bad data: the engine has said what was wrong
        Place(copy, parent, localPos);
        if (handler) handler(copy);
        return;
    }
    sky::Ref<sky::GameObject> parentRef(parent);
    // An empty parentRef alone could mean either that no parent was asked for or that it has since
    // been destroyed. This flag tells them apart: the first still makes a copy, the second makes
    // none.
    const bool hadParent = parent != nullptr;
    sky::Engine* engine = &GetEngine();
    auto made = [engine, parentRef, hadParent, localPos, handler, name](const MgrBundle::Asset& asset) {
        if (!asset.json) return;
        if (hadParent && !parentRef) {
            sky::Log::Warning("MgrPrefab: the parent of \"" + name + "\" was destroyed before the archive arrived; nothing was made");
            return;
        }
        sky::GameObject* copy = engine->InstantiateJson(*asset.json, asset.path);
        if (!copy) return;
        Place(copy, parentRef.Get(), localPos);
        if (handler) handler(copy);
    };
    // The `true` closes the archive, without force, once the asset is handed over, so pictures the
    // new copy took from it stay served.
    StartRoutine(App::MgrBundle()->IE_LoadAsset(BundleName(name), name, made, true, sky::AssetKind::Template));
}

void MgrPrefab::CreateSprite(const std::string& name, SpriteHandler handler, PrefabFrom from) {
    auto bundle = FromBundle(from);
    if (!bundle) return;
    sky::Engine* engine = &GetEngine();
    if (!*bundle) {
        // Built apart from the world: none of its behaviour ever starts and nothing stays behind.
        auto data = PackageTemplate(name);
        if (!data) return;
        sky::DataLoader loader(*engine);
        auto copy = loader.LoadTemplate(*data, *MgrResource::PathOf(name, ResourceRoot::PrefabRoot));
        if (!copy) return;
        // The handler runs while `copy` is still alive; the object is released on return and never
        // enters the scene.
        if (auto picture = SpriteOf(*copy); picture && handler) handler(*picture);
        return;
    }
    auto made = [engine, handler](const MgrBundle::Asset& asset) {
        if (!asset.json) return;
        // Read while the archive is still mounted, so the picture is loaded and stays served after
        // the archive closes.
        sky::DataLoader loader(*engine);
        auto copy = loader.LoadTemplate(*asset.json, asset.path);
        if (!copy) return;
        if (auto picture = SpriteOf(*copy); picture && handler) handler(*picture);
    };
    StartRoutine(App::MgrBundle()->IE_LoadAsset(BundleName(name), name, made, true, sky::AssetKind::Template));
}

// Unlike Create, passes the data on without testing it, so the handler must cope with null. The
// data is shared and const: callers read it but do not change it.
void MgrPrefab::PreLoad(const std::string& name, AssetHandler handler, PrefabFrom from) {
    auto bundle = FromBundle(from);
    if (!bundle) return;
    if (!*bundle) {
        auto json = App::MgrResource()->LoadTemplate(name, ResourceRoot::PrefabRoot);
        if (handler) handler(json);
        return;
    }
    auto loaded = [handler](const MgrBundle::Asset& asset) {
        if (handler) handler(asset.json);
    };
    StartRoutine(App::MgrBundle()->IE_LoadAsset(BundleName(name), name, loaded, true, sky::AssetKind::Template));
}

void MgrPrefab::Release(sky::GameObject* go, float delay, bool immediate) {
    sky::Ref<sky::GameObject> ref(go);
    // Captures no `this` and takes the engine from the object itself. The Ref covers an object
    // destroyed during the delay: the destroy step is then skipped, but unused assets are still
    // released.
    auto release = [ref, immediate] {
        if (sky::GameObject* g = ref.Get()) {
            if (immediate) g->GetEngine().DestroyImmediate(g);
            else g->GetEngine().Destroy(g);
        }
        MgrResource::UnloadUnusedAssets();
    };
    // Zero runs the release inside this call; any other value goes through the tool's timer.
    if (delay == 0) release();
    else App::MgrTool()->YieldMethod(delay, release);
}

void MgrPrefab::Unload(sky::GameObject* go, float delay) { Release(go, delay, false); }

void MgrPrefab::UnloadImmediate(sky::GameObject* go, float delay) { Release(go, delay, true); }

sky::GameObject* MgrPrefab::CreateNumLockView(std::function<void()> successfulHandle) {
    sky::UIRoot* ui = sky::UIRoot::Find(GetEngine());
    if (!ui) {
        sky::Log::Error("MgrPrefab: the number lock needs a UI root in the scene, and this one has none");
        return nullptr;
    }
    sky::GameObject* view = GetEngine().Instantiate("Lock/NumLockView", ui->GetGameObject());
    if (!view) return nullptr;
    view->SetLayer(ui->Go().Layer());
    // Overrides whatever placement the template carries, so the dialog sits at the UI root's
    // origin at scale 1.
    sky::Transform& t = view->GetTransform();
    t.SetLocalPosition(sky::Vec3(0, 0, 0));
    t.SetLocalRotation(sky::Quat(1, 0, 0, 0));
    t.SetLocalScale(sky::Vec3(1, 1, 1));
    for (auto& c : view->Components()) {
        if (!c->IsAlive()) continue;
        // INumLockView is found by cast among the live components. The first match takes the
        // handler, and the immediate return keeps the moved-from function from being used again.
        if (auto* lock = dynamic_cast<INumLockView*>(c.get())) {
            lock->Init(std::move(successfulHandle));
            return view;
        }
    }
    // The view is still returned here, so a non-null result does not prove that successfulHandle
    // was attached.
    sky::Log::Error("MgrPrefab: \"Lock/NumLockView\" carries no number-lock component");
    return view;
}
