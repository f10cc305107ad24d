// An archive's manifest: the input becomes skylift-archive.json inside an otherwise sound zip
// (holding a scene and a picture), so the fuzzer spends its time on the manifest, not on libzip.
#include "fuzz_support.hpp"

#include "engine/archive/archive_format.hpp"
#include "engine/archive/asset_archive.hpp"

#include <zip.h>

#include <cstdlib>

namespace {
// Builds the zip in memory. libzip writes into src, which starts as an empty growable buffer, and
// the finished bytes are copied out of it after the close.
std::string ZipWith(const std::string& manifest) {
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    if (!z) std::abort();
    // zip_close drops the archive's own reference to src. This extra one keeps the buffer alive
    // for reading the result, and zip_source_free below gives it back.
    zip_source_keep(src);
    static const std::string scene = R"({"objects": [{"name": "A"}]})";
    static const std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";
    // The final 0 means libzip borrows the bytes and never frees them. They are read only during
    // zip_close, so scene, picture and manifest must live until then.
    zip_file_add(z, "Scenes/a.json", zip_source_buffer(z, scene.data(), scene.size(), 0), 0);
    zip_file_add(z, "Textures/a.svg", zip_source_buffer(z, picture.data(), picture.size(), 0), 0);
    zip_file_add(z, std::string(sky::kArchiveManifest).c_str(), zip_source_buffer(z, manifest.data(), manifest.size(), 0), 0);
    if (zip_close(z) != 0) std::abort();
    std::string out;
    zip_stat_t st;
    if (zip_source_stat(src, &st) == 0 && zip_source_open(src) == 0) {
        out.resize(st.size);
        zip_source_read(src, out.data(), st.size);
        zip_source_close(src);
    }
    zip_source_free(src);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    std::string error;
    auto archive = sky::AssetArchive::OpenBytes(ZipWith(std::string(reinterpret_cast<const char*>(data), size)), "fuzz", error);
    if (!archive) return 0;
    // Opening alone need not touch an entry's content, so each listed entry is also read.
    for (const sky::ArchiveEntry& e : archive->Entries()) archive->LoadBytes(e.path, e.kind, error);
    archive = sky::AssetArchive::RequireName(std::move(archive), "a", error);
    return 0;
}
