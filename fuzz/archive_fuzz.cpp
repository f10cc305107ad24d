// Asset archives as downloaded bytes: opened, every listed entry read, JSON entries parsed, and
// the archive mounted and a scene loaded through it. Bad bytes are one named error.
#include "fuzz_support.hpp"

#include "engine/archive/asset_archive.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sky::Engine* engine = [] {
        fuzz::Init();
        return new sky::Engine();
    }();
    std::string error;
    auto archive = sky::AssetArchive::OpenBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (!archive) return 0;
    for (const sky::ArchiveEntry& e : archive->Entries()) {
        archive->LoadBytes(e.path, e.kind, error);
        if (e.kind == sky::AssetKind::Scene || e.kind == sky::AssetKind::Template || e.kind == sky::AssetKind::Data)
            archive->LoadJson(e.path, e.kind, error);
    }
    archive->Mount();
    std::string main = archive->MainPath();
    if (main.rfind("Scenes/", 0) == 0 && main.size() > 12 && main.substr(main.size() - 5) == ".json")
        engine->LoadSceneNow(main.substr(7, main.size() - 12));
    archive->Close(sky::ArchiveClose::DestroyLoaded);
    sky::Resources::Instance().ClearCache();
    return 0;
}
