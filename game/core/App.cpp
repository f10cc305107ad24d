/*
 * Builds the persistent root object on demand and fills the static references through which the
 * rest of the game reaches its managers. An accessor goes through CheckPreExist to MgrConfig,
 * which instantiates the template when no root is registered. Awake then settles the build values,
 * registers the root, creates the managers and ends with the first-run and update checks. Its
 * steps depend on that order, and the build settings must be in place before it reads them.
 */
#include "game/core/App.hpp"

#include "game/audio/MgrAudio.hpp"
#include "game/content/MgrBundle.hpp"
#include "game/content/MgrLevel.hpp"
#include "game/content/MgrPrefab.hpp"
#include "game/core/MgrData.hpp"
#include "game/core/MgrResource.hpp"
#include "game/core/MgrTool.hpp"

#include "engine/host/host_system.hpp"
#include "engine/settings/settings_system.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#ifndef SKYLIFT_BUILD_EXPORT_TYPE
#define SKYLIFT_BUILD_EXPORT_TYPE ""
#endif
#ifndef SKYLIFT_BUILD_ASSET_TYPE
#define SKYLIFT_BUILD_ASSET_TYPE ""
#endif

bool App::FirstRun = false;
sky::Ref<App> App::m_App;
sky::Ref<MgrTool> App::m_MgrTool;
sky::Ref<MgrData> App::m_MgrData;
sky::Ref<MgrResource> App::m_MgrResource;
sky::Ref<MgrBundle> App::m_MgrBundle;
sky::Ref<MgrAudio> App::m_MgrAudio;
sky::Ref<MgrPrefab> App::m_MgrPrefab;
sky::Ref<MgrLevel> App::m_MgrLevel;

namespace {

// Phones pace themselves at 30 frames a second unless asked; desktops follow the display.
#if defined(__ANDROID__)
constexpr bool kPhone = true;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
constexpr bool kPhone = true;
#else
constexpr bool kPhone = false;
#endif

// Compares the name exactly, case included, with the entries SKY_ENUM lists for E. "Bundle" gives
// AssetType::Bundle, while "bundle" matches nothing and gives nullopt, which leaves the template's
// value in force.
template <class E> std::optional<E> EnumByName(std::string_view name) {
    for (auto& [n, v] : SkyEnumEntries(E{}))
        if (n == name) return static_cast<E>(v);
    return std::nullopt;
}

App::BuildSettings BuildDefaults() {
    // The CMake cache values (checked at configure time); empty means "as the template says".
    App::BuildSettings s;
    s.exportType = EnumByName<ExportType>(SKYLIFT_BUILD_EXPORT_TYPE);
    s.assetType = EnumByName<AssetType>(SKYLIFT_BUILD_ASSET_TYPE);
    return s;
}

// Initialised on first call, so code running during static initialisation also gets the configured
// defaults.
App::BuildSettings& Build() {
    static App::BuildSettings s = BuildDefaults();
    return s;
}

bool g_creating = false; // the "App" template is being made (a failing template must not recurse)

} // namespace

// Replaces both fields together: passing only an assetType also discards the configured
// exportType. To change one, start from a copy of GetBuildSettings(). A root whose Awake has
// already run keeps the values it took.
void App::SetBuildSettings(const BuildSettings& settings) { Build() = settings; }
const App::BuildSettings& App::GetBuildSettings() { return Build(); }

void App::Reflect(sky::FieldList<App>& f) {
    f.Field("_GestureRoot", &App::_GestureRoot)
        .Field("_ExportType", &App::_ExportType)
        .Field("_AssetType", &App::_AssetType)
        .Field("_AppID", &App::_AppID)
        .Field("_RateUrlApplePay", &App::_RateUrlApplePay)
        .Field("_RateUrlGoogleFree", &App::_RateUrlGoogleFree)
        .Field("_RateUrlAmazonFree", &App::_RateUrlAmazonFree)
        .Field("_RateUrlHuaWeiFree", &App::_RateUrlHuaWeiFree)
        .Field("_RateUrlGooglePaid", &App::_RateUrlGooglePaid)
        .Field("_RateUrlAmazonPaid", &App::_RateUrlAmazonPaid)
        .Field("_RateUrlHuaWeiPaid", &App::_RateUrlHuaWeiPaid);
}

// ---- the root on first use ------------------------------------------------------------------------

App* App::MgrConfig() {
    if (App* app = m_App.Get()) return app;
    sky::Engine* engine = sky::Engine::Current();
    if (!engine) {
        sky::Log::Error("App: no engine is running, so the application root cannot be made");
        return nullptr;
    }
    // Reached only while no root is registered. A component of the template that calls an accessor
    // before App::Awake gets null here instead of starting a second instantiation; after Awake has
    // set m_App, the early return above answers.
    if (g_creating) return nullptr;
    g_creating = true;
    sky::GameObject* go = engine->Instantiate("App");
    g_creating = false;
    if (!go) {
        sky::Log::Error("App: the template \"App\" could not be made from the resource folder; the game cannot run without it");
        return nullptr;
    }
    go->SetName("App");
    App* app = go->GetComponent<App>();
    if (!app) {
        sky::Log::Error("App: the template \"App\" carries no App component");
        // m_App stays empty on this path, so the next accessor tries again; without this, every
        // attempt would leave another useless object behind.
        engine->DestroyImmediate(go);
        return nullptr;
    }
    m_App = app;
    return app;
}

// Accessors call this before reading their reference, because building the root is what fills it.
bool App::CheckPreExist() { return MgrConfig() != nullptr; }

::MgrTool* App::MgrTool() { return CheckPreExist() ? m_MgrTool.Get() : nullptr; }
::MgrData* App::MgrData() { return CheckPreExist() ? m_MgrData.Get() : nullptr; }
::MgrResource* App::MgrResource() { return CheckPreExist() ? m_MgrResource.Get() : nullptr; }
::MgrBundle* App::MgrBundle() { return CheckPreExist() ? m_MgrBundle.Get() : nullptr; }
::MgrAudio* App::MgrAudio() { return CheckPreExist() ? m_MgrAudio.Get() : nullptr; }
::MgrPrefab* App::MgrPrefab() { return CheckPreExist() ? m_MgrPrefab.Get() : nullptr; }
::MgrLevel* App::MgrLevel() { return CheckPreExist() ? m_MgrLevel.Get() : nullptr; }

void App::HWDebug(const std::string& log) { sky::Log::Info("HWDebug : " + log); }

void App::HWCheckUpdate() {
    if (App* app = MgrConfig()) app->RunUpdateCheck();
}

// Reads the final _ExportType, so in Awake it has to come after the build override.
void App::RunUpdateCheck() const {
    if (_ExportType != ExportType::HuaWeiFree) return;
    if (sky::Host* host = sky::HostSystem::Current()) host->CallActivityMethod("HWCheckUpdate");
    else sky::Log::Warning("App: no host in this run; the store's update check was not asked for");
}

// ---- start-up -------------------------------------------------------------------------------------

void App::Awake() {
    // Applied first so that managers created below already see the final values. A build set to
    // HuaWeiFree over a template authored as GoogleFree therefore gets the update check.
    const BuildSettings& build = Build();
    if (build.exportType) _ExportType = *build.exportType;
    if (build.assetType) _AssetType = *build.assetType;

    // Must precede InitMgr: a manager that asks for App while being created has to find this root,
    // otherwise MgrConfig would return null or begin building another one.
    if (!m_App) m_App = this;
    GetEngine().DontDestroyOnLoad(GetGameObject());
    InitPlugins();
    InitMgr();
    InitFPS();
    CheckFirstRun();
    RunUpdateCheck();
}

void App::InitPlugins() {
    if (_GestureRoot.Empty()) return;
    // Made once for the whole run, so it must not go with the first scene.
    if (sky::GameObject* g = GetEngine().Instantiate(_GestureRoot.name)) GetEngine().DontDestroyOnLoad(g);
}

// Preferring an existing component keeps the values authored on it and avoids a second manager of
// the same kind; the name matters only when one is made.
template <class T> T* App::CreateMgr(sky::GameObject* parent, const char* name) {
    if (T* found = parent->GetComponentInChildren<T>(true)) return found;
    sky::GameObject* go = GetEngine().CreateGameObject(name, parent);
    return go->AddComponent<T>();
}

void App::InitMgr() {
    sky::GameObject* root = GetGameObject();
    sky::GameObject* dataGo = root->Find("MgrData");
    ::MgrData* data = dataGo ? dataGo->GetComponent<::MgrData>() : nullptr;
    if (!data) {
        // The template should carry it; a root without session data would fail every screen.
        sky::Log::Warning("App: the template \"App\" has no \"MgrData\" child with MgrData; one is made with the defaults");
        data = CreateMgr<::MgrData>(root, "MgrData");
    }
    // Each reference is filled only once its manager exists, so the order here counts: while the
    // first root creates MgrTool, App::MgrData() already answers but App::MgrAudio() is still
    // null.
    m_MgrData = data;
    m_MgrTool = CreateMgr<::MgrTool>(root, "MgrTool");
    m_MgrResource = CreateMgr<::MgrResource>(root, "MgrResource");
    m_MgrBundle = CreateMgr<::MgrBundle>(root, "MgrBundle");
    m_MgrAudio = CreateMgr<::MgrAudio>(root, "MgrAudio");
    m_MgrPrefab = CreateMgr<::MgrPrefab>(root, "MgrPrefab");
    m_MgrLevel = CreateMgr<::MgrLevel>(root, "MgrLevel");
}

void App::InitFPS() {
    if constexpr (kPhone) {
        if (sky::Host* host = sky::HostSystem::Current()) host->SetTargetFrameRate(60);
    }
}

// The key's presence decides, not its stored text: the first launch finds none, sets FirstRun and
// writes it, and the second finds it and reports false. Runs after InitMgr, so a manager must not
// rely on FirstRun while it is being created.
void App::CheckFirstRun() {
    auto* settings = GetEngine().GetSystem<sky::SettingsSystem>();
    if (!settings) {
        sky::Log::Warning("App: no settings store in this run; FirstRun is taken as false");
        FirstRun = false;
        return;
    }
    sky::SettingsStore& store = settings->Store();
    if (store.Has("FirstRun")) {
        FirstRun = false;
        return;
    }
    FirstRun = true;
    store.SetString("FirstRun", "false");
    // Written at once: a phone may kill the game without a word, and the next launch must not count
    // as a first one again.
    store.Save();
}
