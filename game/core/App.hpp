#pragma once
// The application root: one component on one persistent object that owns every manager of the game,
// carries the build's store settings and outlives every scene.
//
// Nobody has to put it in a scene: the first accessor that finds no root builds it from the template
// "App" at the top of the resource folder. Everything else reaches a manager through the accessors
// (App::MgrTool(), App::MgrAudio() ...), never by searching the scene.
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

class MgrData;
class MgrTool;
class MgrResource;
class MgrBundle;
class MgrAudio;
class MgrPrefab;
class MgrLevel;

/// The store variant of a build: picks rating pages, the ad server and whether store links sit
/// behind the number lock.
enum class ExportType { GoogleFree = 0, GooglePaid = 1, AmazonFree = 2, AmazonPaid = 3, HuaWeiFree = 4, HuaWeiPaid = 5, ApplePay = 6 };
SKY_ENUM(ExportType, {"GoogleFree", 0}, {"GooglePaid", 1}, {"AmazonFree", 2}, {"AmazonPaid", 3}, {"HuaWeiFree", 4},
         {"HuaWeiPaid", 5}, {"ApplePay", 6})

/// Where templates and levels come from: the built-in resource folder, or asset archives.
enum class AssetType { Resource = 0, Bundle = 1 };
SKY_ENUM(AssetType, {"Resource", 0}, {"Bundle", 1})

class App : public sky::Component {
public:
    // Authored on the "App" template -------------------------------------------------------------
    /// Root of the gesture recognizer, made once at start-up when set.
    sky::TemplateRef _GestureRoot;
    ExportType _ExportType = ExportType::GoogleFree;
    AssetType _AssetType = AssetType::Resource;
    /// This app's own number in the cross-promotion list.
    std::int32_t _AppID = 0;
    /// Store pages the rating prompts open, one per store variant.
    std::string _RateUrlApplePay, _RateUrlGoogleFree, _RateUrlAmazonFree, _RateUrlHuaWeiFree, _RateUrlGooglePaid,
        _RateUrlAmazonPaid, _RateUrlHuaWeiPaid;

    // Shared ------------------------------------------------------------------------------------
    /// True when this launch is the first one since installation (the store had no "FirstRun").
    static bool FirstRun;
    static sky::Ref<App> m_App;
    static sky::Ref<::MgrTool> m_MgrTool;
    static sky::Ref<::MgrData> m_MgrData;
    static sky::Ref<::MgrResource> m_MgrResource;
    static sky::Ref<::MgrBundle> m_MgrBundle;
    static sky::Ref<::MgrAudio> m_MgrAudio;
    static sky::Ref<::MgrPrefab> m_MgrPrefab;
    static sky::Ref<::MgrLevel> m_MgrLevel;

    // Accessors: each makes sure the root exists first. Null only when the root cannot be built
    // (no running engine, or no "App" template), which has already been logged as an error.
    static App* MgrConfig();
    static ::MgrTool* MgrTool();
    static ::MgrData* MgrData();
    static ::MgrResource* MgrResource();
    static ::MgrBundle* MgrBundle();
    static ::MgrAudio* MgrAudio();
    static ::MgrPrefab* MgrPrefab();
    static ::MgrLevel* MgrLevel();
    /// Builds the root if needed; whether it exists now.
    static bool CheckPreExist();

    /// Any value to the engine's log at information, error and warning level.
    template <class T> static void Log(const T& message) { sky::Log::Info(Text(message)); }
    template <class T> static void LogError(const T& message) { sky::Log::Error(Text(message)); }
    template <class T> static void LogWarning(const T& message) { sky::Log::Warning(Text(message)); }
    /// For the host platform to write into our log.
    static void HWDebug(const std::string& log);
    /// Asks the host activity for the store's own update check, for HuaWeiFree builds only.
    static void HWCheckUpdate();

    /// What a build says about its own store variant and asset source. When set, these win over
    /// the values authored on the template; the game library takes its defaults from the CMake cache
    /// (SKYLIFT_EXPORT_TYPE, SKYLIFT_ASSET_TYPE) and the app may set others from its command line
    /// before the root is built.
    struct BuildSettings {
        std::optional<ExportType> exportType;
        std::optional<AssetType> assetType;
    };
    static void SetBuildSettings(const BuildSettings& settings);
    static const BuildSettings& GetBuildSettings();

    static void Reflect(sky::FieldList<App>& f);

    /// Start-up of a root (when its object is created): registers it, keeps it across scene loads,
    /// makes the gesture root and the managers, checks the first run and the store update.
    void Awake() override;

private:
    template <class T> static std::string Text(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(v));
        else {
            std::ostringstream s;
            s << std::boolalpha << v;
            return s.str();
        }
    }
    void InitPlugins();
    void InitMgr();
    void InitFPS();
    void CheckFirstRun();
    void RunUpdateCheck() const;
    /// The manager of kind T on the root's object or any child of it, else a new child named `name`
    /// carrying a new one.
    template <class T> T* CreateMgr(sky::GameObject* parent, const char* name);
};
