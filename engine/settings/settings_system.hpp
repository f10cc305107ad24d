#pragma once
// The player's settings store as part of the run: written when the application is paused (a phone
// may kill a paused game without another word) and when the run ends. Reach it with
// Engine::Current()->GetSystem<SettingsSystem>()->Store().
#include "engine/core/engine.hpp"
#include "engine/settings/settings_store.hpp"

namespace sky {

class SettingsSystem final : public EngineSystem {
public:
    explicit SettingsSystem(std::filesystem::path dataFolder) : folder_(dataFolder), store_(std::move(dataFolder)) {}
    ~SettingsSystem() override {
        if (store_.Dirty()) store_.Save();
    }
    SettingsStore& Store() { return store_; }
    const std::filesystem::path& DataFolder() const { return folder_; }
    void OnPause(bool paused) override {
        if (paused && store_.Dirty()) store_.Save();
    }

private:
    std::filesystem::path folder_;
    SettingsStore store_;
};

} // namespace sky
