// StoreSettings.json, read from the resources as the game's setup reads it.
#include "fuzz_support.hpp"

#include "engine/core/resources.hpp"
#include "engine/host/store_settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    fuzz::ServeAs file(sky::StoreSettings::kFileName, std::string(reinterpret_cast<const char*>(data), size));
    sky::StoreSettings s;
    std::string error;
    sky::StoreSettings::Load(sky::Resources::Instance(), s, error);
    return 0;
}
