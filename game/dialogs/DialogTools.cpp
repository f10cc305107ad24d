/*
 * Gives dialogs their shared access to language, settings, store pages, the host and the UI root.
 * The functions keep no state: each looks up the engine, app or host it needs when called, and a
 * missing one leads to a fallback, an empty string, false or null instead of a crash. Counters
 * written by SetInt are read back by GetInt through the same Store lookup.
 */
#include "game/dialogs/DialogTools.hpp"

#include "game/core/App.hpp"
#include "game/core/GameLanguage.hpp"

#include "engine/core/log.hpp"
#include "engine/host/host_system.hpp"
#include "engine/settings/settings_system.hpp"
#include "engine/ui/ui_root.hpp"

namespace dialogs {

TextVariant DeviceVariant(bool withTraditional) {
    if (ShowsSimplifiedChinese()) return TextVariant::Chinese;
    // A caller that passes false gets English for a Traditional Chinese device, unless the check
    // above has already chosen Chinese.
    if (withTraditional && GameLanguage() == sky::Language::ChineseTraditional) return TextVariant::ChineseTraditional;
    return TextVariant::English;
}

namespace {
sky::SettingsStore* Store() {
    sky::Engine* engine = sky::Engine::Current();
    auto* settings = engine ? engine->GetSystem<sky::SettingsSystem>() : nullptr;
    return settings ? &settings->Store() : nullptr;
}
} // namespace

int GetInt(std::string_view key, int fallback) {
    sky::SettingsStore* store = Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void SetInt(std::string_view key, int value) {
    sky::SettingsStore* store = Store();
    // The value is dropped, so a later GetInt returns its fallback again. CenterRate would then
    // read 0 on every start and, with a `_Num` of 2, never show.
    if (!store) {
        sky::Log::Warning("dialogs: no settings store in this run; \"" + std::string(key) + "\" was not kept");
        return;
    }
    store->SetInt(key, value);
    store->Save();
}

// Each type maps to its own address, paid and free apart; a caller that wants them to share a
// page, as CenterRate::PageFor does, must pass the free type.
std::string RatePage(ExportType type) {
    App* app = App::MgrConfig();
    if (!app) return {};
    switch (type) {
    case ExportType::GoogleFree: return app->_RateUrlGoogleFree;
    case ExportType::GooglePaid: return app->_RateUrlGooglePaid;
    case ExportType::AmazonFree: return app->_RateUrlAmazonFree;
    case ExportType::AmazonPaid: return app->_RateUrlAmazonPaid;
    case ExportType::HuaWeiFree: return app->_RateUrlHuaWeiFree;
    case ExportType::HuaWeiPaid: return app->_RateUrlHuaWeiPaid;
    case ExportType::ApplePay: return app->_RateUrlApplePay;
    }
    return {};
}

bool OpenPage(const std::string& url) {
    sky::Host* host = sky::HostSystem::Current();
    if (!host) {
        sky::Log::Warning("dialogs: no host in this run; the page \"" + url + "\" was not opened");
        return false;
    }
    return host->OpenUrl(url);
}

void SetActive(const std::vector<sky::Ref<sky::GameObject>>& objects, bool active) {
    for (auto& o : objects) SetActive(o, active);
}

sky::GameObject* OpenUnderUiRoot(sky::Engine& engine, const std::string& name) {
    sky::UIRoot* ui = sky::UIRoot::Find(engine);
    if (!ui) {
        sky::Log::Error("dialogs: \"" + name + "\" opens under the scene's UI root, and this scene has none");
        return nullptr;
    }
    sky::GameObject* view = engine.Instantiate(name, ui->GetGameObject());
    if (!view) return nullptr; // the engine has said what was wrong with the template
    view->SetLayer(ui->Go().Layer());
    // Overrides the placement saved in the template, so the view sits at the root's origin
    // wherever it was authored. The quaternion takes w first, making (1, 0, 0, 0) the identity.
    sky::Transform& t = view->GetTransform();
    t.SetLocalPosition(sky::Vec3(0, 0, 0));
    t.SetLocalRotation(sky::Quat(1, 0, 0, 0));
    t.SetLocalScale(sky::Vec3(1, 1, 1));
    return view;
}

} // namespace dialogs
