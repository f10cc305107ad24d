#include "app/install.hpp"

#include "engine/net/net_system.hpp"
#include "engine/settings/settings_system.hpp"

namespace sky::app {

void RegisterAllComponents() {}

bool InstallSystems(Engine& engine, const RunOptions& options, const std::filesystem::path& dataFolder,
                    std::string& error) {
    WebClientDef web;
    web.cacheFolder = dataFolder / "WebCache";
    engine.AddSystem(std::make_unique<NetSystem>(web));
    engine.AddSystem(std::make_unique<SettingsSystem>(dataFolder));
    return true;
}

} // namespace sky::app
