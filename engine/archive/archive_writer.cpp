/*
 * Collects files in memory and writes them out as one zip with a generated manifest. Add fills a
 * map keyed by path, and Write walks that map twice, first for the manifest's entry list and then
 * for the contents, so both hold the same files in the same sorted order. SetMain and the matching
 * Add may come in either order, but both must precede Write. Write changes nothing in the writer,
 * so it can be called again.
 */
#include "engine/archive/archive_writer.hpp"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <cctype>
#include <ctime>

namespace sky {

namespace {
// 2000-01-01 00:00 UTC: any fixed time will do, as long as repacking gives the same bytes.
constexpr time_t kFixedTime = 946684800;

// Pictures in PNG and JPEG are compressed already; deflating them again costs time for nothing.
bool Compressed(const std::string& path) {
    // Compares in lower case, so "SUN.PNG" is stored undeflated too; a path without a dot is
    // deflated.
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".ogg";
}
} // namespace

bool ArchiveWriter::Add(const std::string& path, AssetKind kind, std::string bytes, std::string& error) {
    // The manifest's own name is refused because Write generates that entry itself.
    if (!SafeEntryPath(path) || path == kArchiveManifest) {
        error = "\"" + path + "\" cannot go into an archive: it is not a resource path";
        return false;
    }
    if (kind == AssetKind::Any) {
        error = "\"" + path + "\" needs a kind to go into an archive";
        return false;
    }
    if (files_.count(path)) {
        error = "\"" + path + "\" is already in the archive";
        return false;
    }
    files_[path] = File{kind, std::move(bytes)};
    return true;
}

bool ArchiveWriter::Write(const std::filesystem::path& file, std::string& error) const {
    if (main_.empty() || !files_.count(main_)) {
        error = file.string() + ": the archive's main asset \"" + main_ + "\" was not added";
        return false;
    }
    nlohmann::json manifest = {{"format", kArchiveFormat}, {"name", name_}, {"main", main_}};
    nlohmann::json entries = nlohmann::json::array();
    for (auto& [path, f] : files_) entries.push_back({{"path", path}, {"kind", AssetKindName(f.kind)}});
    manifest["entries"] = std::move(entries);
    const std::string manifestText = manifest.dump(1) + "\n";

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = file.string() + ": cannot make its folder: " + ec.message();
        return false;
    }
    int code = 0;
    // ZIP_TRUNCATE ignores whatever an archive already at this path holds, so entries from an
    // earlier pack do not linger in the new one.
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = file.string() + ": cannot write the archive: " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    auto add = [&](const std::string& path, const std::string& bytes) {
        // The buffers live in this writer (and manifestText) until zip_close below has read them.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        if (!src) return false;
        // On success the zip owns the source; on failure it is still ours and has to be freed.
        zip_int64_t idx = zip_file_add(za, path.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            return false;
        }
        auto i = static_cast<zip_uint64_t>(idx);
        return zip_set_file_compression(za, i, Compressed(path) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) == 0 &&
               zip_file_set_mtime(za, i, kFixedTime, 0) == 0;
    };
    bool ok = add(std::string(kArchiveManifest), manifestText);
    // The loop stops at the first failure so that zip_strerror below still describes it.
    for (auto it = files_.begin(); ok && it != files_.end(); ++it) ok = add(it->first, it->second.bytes);
    if (!ok) {
        error = file.string() + ": cannot write the archive: " + zip_strerror(za);
        zip_discard(za);
        return false;
    }
    // The data is read, compressed and written in zip_close, so a full disk shows up here. A
    // failed close leaves the handle open, hence the discard.
    if (zip_close(za) != 0) {
        error = file.string() + ": cannot write the archive: " + zip_strerror(za);
        zip_discard(za);
        return false;
    }
    return true;
}

} // namespace sky
