#include "app/install.hpp"

#include "app/sandbox/sandbox.hpp"

#include "engine/core/reflect.hpp"
#include "game/core/App.hpp"
#include "game/setup/setup.hpp"

namespace sky::app {

void RegisterAllComponents() {
    skylift::RegisterAllComponents();
    sandbox::RegisterSandboxComponents();
}

bool InstallSystems(Engine& engine, const RunOptions& options, const std::filesystem::path& dataFolder,
                    Platform& platform, std::string& error) {
    skylift::SetupDef def;
    def.dataFolder = dataFolder;
    def.platform = &platform;
    def.debugPhysics = options.debugPhysics;
    // A headless run never touches the sound card; the silent device keeps the same clock.
    def.audio = options.headless ? AudioOutput::Silent : AudioOutput::Speakers;
    def.language = options.lang;
    def.offline = options.offline;
    if (!skylift::InstallSystems(engine, def, error)) return false;

    // The command line may pick the store variant and the asset source for this run; what it does
    // not name stays as the build set it.
    App::BuildSettings build = App::GetBuildSettings();
    for (auto& [name, value] : SkyEnumEntries(AssetType{}))
        if (name == options.assetType) build.assetType = static_cast<AssetType>(value);
    for (auto& [name, value] : SkyEnumEntries(ExportType{}))
        if (name == options.exportType) build.exportType = static_cast<ExportType>(value);
    App::SetBuildSettings(build);
    return true;
}

} // namespace sky::app
