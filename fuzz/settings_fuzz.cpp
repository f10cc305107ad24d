// The settings store over a hostile settings.json. Whatever it reads, a save followed by a fresh
// load must give back exactly what it held: the store never loses a value it read.
#include "fuzz_support.hpp"

#include "engine/settings/settings_store.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    namespace fs = std::filesystem;
    fs::path dir = fs::path(fuzz::ScratchFolder()) / "settings";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    std::string first, second;
    {
        sky::SettingsStore store(dir);
        store.SetInt("fuzz-marker", 1);
        if (!store.Save()) std::abort();
        std::ifstream in(dir / "settings.json", std::ios::binary);
        first.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        sky::SettingsStore again(dir);
        if (!again.SetAsidePath().empty() || again.GetInt("fuzz-marker") != 1) std::abort();
        again.SetInt("fuzz-marker", 1);
        if (!again.Save()) std::abort();
        std::ifstream in(dir / "settings.json", std::ios::binary);
        second.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (first != second) std::abort(); // a round trip changed the file: something was lost
    return 0;
}
